// The save participants' registry and the scrambled save files with their backup.
#include "data/SaveGameManager.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <system_error>

#include "core/Utilities.h"
#include "data/JsonFields.h"
#include "platform/crypto/Base64.h"
#include "platform/log/Log.h"
#include "platform/storage/Files.h"
#include "platform/storage/KeptAside.h"
#include "platform/storage/Preferences.h"

namespace quorble {
namespace {

namespace fs = std::filesystem;

// The error_code overload keeps a failing lookup from throwing; such a path counts as not
// existing.
bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

// Applying the same key twice restores the data, so one function both scrambles and unscrambles:
// byte 0x41 with key byte 0x6B gives 0x2A, and 0x2A with 0x6B gives 0x41 again. The key repeats
// along the data and must not be empty, since the index is taken modulo its length; both callers
// check that first.
void XorWith(std::string& data, const std::string& key) {
    const std::size_t keyLength = key.size();
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(data[i] ^ key[i % keyLength]);
}

// One save file as found on disk.
struct FileRead {
    // Damaged: it reads as a save file, but a participant's record is missing from it or not intact.
    enum class Outcome { Missing, Unusable, Damaged, Intact } outcome = Outcome::Missing;
    // Why the file is not intact, for the log; empty when the file is missing or intact.
    std::string reason;
    // Filled only when the file could be parsed, that is for Intact and Damaged.
    SaveGameManager::LoadGameDictionary dictionary;
};

// Judges the file as a whole: it can be read, unscrambled and parsed. Intact here is provisional,
// because the records inside are checked afterwards by `judge` in ReadSaveFiles, which may lower
// it to Damaged.
FileRead ReadOneSaveFile(const fs::path& path, const std::string& key) {
    FileRead read;
    std::error_code statusError;
    // symlink_status does not follow links, so a link to nowhere counts as present and unusable
    // rather than missing. A status that cannot be determined also goes on, and the read below
    // supplies the reason.
    if (fs::symlink_status(path, statusError).type() == fs::file_type::not_found) return read;
    // Set before the checks so that each early return below reports an unusable file.
    read.outcome = FileRead::Outcome::Unusable;
    std::error_code ec;
    std::uintmax_t size = fs::file_size(path, ec);
    // Tested before reading, so an oversized file is never loaded into memory. If the size cannot
    // be found, ReadAll decides.
    if (!ec && size > SaveGameManager::MaxSaveFileBytes) {
        read.reason = qb::Format("{0} bytes, far more than a save file holds", size);
        return read;
    }
    qb::Result<std::string> bytes = qb::files::ReadAll(path);
    if (!bytes) {
        read.reason = bytes.ErrorMessage();
        return read;
    }
    std::string text = std::move(bytes).Value();
    // With another key this yields noise rather than an error; the failure shows only when the
    // text does not parse as a dictionary.
    XorWith(text, key);
    std::optional<SaveGameManager::LoadGameDictionary> dictionary = SaveGameManager::ReadDictionary(text);
    if (!dictionary) {
        read.reason = "it does not read as a save file (damaged, or written with another device identifier)";
        return read;
    }
    read.outcome = FileRead::Outcome::Intact;
    read.dictionary = std::move(*dictionary);
    return read;
}

// The text a dictionary holds for `name` (a later duplicate wins), or null.
const std::string* TextOf(const SaveGameManager::LoadGameDictionary& dictionary, std::string_view name) {
    const std::string* text = nullptr;
    // A name listed with no value gives null just like an absent name, so callers treat both as a
    // missing record.
    for (const auto& [key, value] : dictionary)
        if (key == name) text = value ? &*value : nullptr;
    return text;
}

// Moves a file that cannot be used out of the way, so the rotation of the next save cannot drop a good
// backup for it and nothing of it is lost. The name of the copy, or none (logged).
std::optional<std::string> KeepAside(const fs::path& path, std::string_view what, const std::string& reason) {
    // If the move fails, the error is logged here and the empty result makes the caller skip its
    // own warning.
    qb::Result<fs::path> kept = qb::KeptAside::Move(path);
    if (!kept) {
        qb::Log::Error("{0} cannot be used ({1}) nor kept aside: {2}", what, reason, kept.ErrorMessage());
        return std::nullopt;
    }
    return kept.Value().filename().string();
}

}  // namespace

// --- Registry ---

void SaveGameManager::Register(SaveGameDictionary& registry, std::string_view name, ISaveData& data) {
    // Only the address of `data` is kept. An object that is not a component must therefore outlive
    // its registration, as nothing here can notice its end.
    Participant participant{std::string(name), &data, {}};
    // The owner handle lets Live() detect a destroyed component before its data pointer is used.
    if (auto* component = dynamic_cast<qb::Component*>(&data)) participant.owner = component;
    // Registering a name again replaces the earlier participant in place, so each name occurs once
    // and the order of records in the file does not change.
    for (Participant& existing : registry) {
        if (existing.name == name) {
            existing = std::move(participant);
            return;
        }
    }
    registry.push_back(std::move(participant));
}

void SaveGameManager::RegisterMandatoryData(std::string_view name, ISaveData& data) {
    Register(mMandatory, name, data);
}

void SaveGameManager::RegisterOptionalData(std::string_view name, ISaveData& data) { Register(mOptional, name, data); }

// Returns pointers to the registry's own elements, leaving out components that are gone. Their
// entries stay registered but are neither saved, loaded nor notified.
std::vector<SaveGameManager::Participant*> SaveGameManager::Live(SaveGameDictionary& registry) {
    std::vector<Participant*> live;
    for (Participant& p : registry) {
        // A null id means the participant was never a component; it has no lifetime to check and
        // always counts as live.
        bool isComponent = !p.owner.Id().IsNull();
        if (isComponent && !p.owner.IsValid()) continue;  // destroyed since it registered
        live.push_back(&p);
    }
    return live;
}

// --- Saving ---

bool SaveGameManager::SaveRegistry(SaveGameDictionary& registry, std::string_view fileName, bool hasBackup,
                                   bool toServer) {
    bool written = true;
    try {
        // The same list serves the change check, the writing and the sending to the server, so all
        // three see the same participants.
        std::vector<Participant*> participants = Live(registry);
        bool anyChanged = false;
        for (Participant* p : participants) anyChanged = p->data->DataChanged() || anyChanged;  // ask every one
        // Nothing to write counts as success. This also covers an empty registry, so no empty save
        // file is created.
        if (!anyChanged) return true;

        LoadGameDictionary dictionary;
        // One changed participant is enough to write every live one, because the file is replaced
        // whole and a record left out would be missing at the next load.
        for (Participant* p : participants) {
            dictionary.emplace_back(p->name, p->data->GetData().ToJsonText());
            p->data->SetDataChanged(false);
        }
        if (!dictionary.empty()) {
            std::string bytes = WriteDictionary(dictionary);
            // SaveToFile scrambles `bytes` in place, so it no longer holds readable text
            // afterwards.
            written = SaveToFile(fileName, bytes, hasBackup);
            // Every live participant is called, whether or not its own data changed and whatever
            // the local write returned.
            if (toServer)
                for (Participant* p : participants) p->data->SaveToServer();
        }
    } catch (const std::exception& e) {
        qb::Log::Error("Saving {0} failed: {1}", fileName, e.what());
    }
    return written;
}

bool SaveGameManager::Save(bool mandatory, bool optional, bool hasBackup) {
    bool result = true;
    if (mandatory) result = SaveRegistry(mMandatory, MANDATORY_SAVE_NAME, hasBackup, true);
    // SaveRegistry stands left of && so that the optional file is written even when the mandatory
    // one failed; the result is true only if both succeeded.
    if (optional) result = SaveRegistry(mOptional, OPTIONAL_SAVE_NAME, hasBackup, true) && result;
    return result;
}

// With a file A and a backup B, saving C deletes B, renames A to the backup's name and writes C as
// the file. `data` is scrambled in place.
bool SaveGameManager::SaveToFile(std::string_view fileName, std::string& data, bool hasBackup) {
    const fs::path file = PathOf(fileName);
    const fs::path backup = BackupPathOf(fileName);
    // Done before any file is touched, so a missing device identifier leaves both the file and its
    // backup as they were.
    if (!SimpleEncrypt(data)) {
        qb::Log::Error("Save file {0} not written", fileName);
        return false;
    }
    // Only a file that exists replaces the backup: with the file missing (a crash after an earlier rotation)
    // the backup is the last good save and stays. The new save is written whatever happens to the backup.
    if (hasBackup && Exists(file)) {
        bool rotate = true;
        if (qb::Result<void> removed = qb::files::Remove(backup); !removed) {
            // Something that is no save file holds the backup's place (a folder, say): it goes aside.
            qb::Result<fs::path> kept = qb::KeptAside::Move(backup);
            if (kept) {
                qb::Log::Warning("Save file backup _{0} cannot be replaced ({1}); kept aside as {2}", fileName,
                                 removed.ErrorMessage(), kept.Value().filename().string());
            } else {
                // Without a free place for the backup the rename is skipped, and the current file
                // is simply replaced by the new save below.
                rotate = false;
                qb::Log::Error(
                    "Save file backup _{0} cannot be replaced ({1}) nor kept aside ({2}); the save is "
                    "written without a new backup",
                    fileName, removed.ErrorMessage(), kept.ErrorMessage());
            }
        }
        if (rotate) {
            if (qb::Result<void> renamed = qb::files::Rename(file, backup); !renamed)
                qb::Log::Error("{0}; the save is written without a new backup", renamed.ErrorMessage());
        }
    }
    // After a rotation the file's place is empty until this succeeds; a failure here leaves the
    // last good save under the backup's name, where ReadSaveFiles finds it.
    if (qb::Result<void> written = qb::files::WriteAllAtomic(file, data); !written) {
        qb::Log::Error("{0}", written.ErrorMessage());
        return false;
    }
    return true;
}

// --- Loading ---

std::optional<std::string> SaveGameManager::LoadFromFile(std::string_view fileName, bool /*hasBackup*/) {
    const fs::path file = PathOf(fileName);
    const fs::path backup = BackupPathOf(fileName);
    fs::path source;
    if (Exists(file))
        source = file;
    else if (Exists(backup))
        source = backup;
    else
        return std::nullopt;
    qb::Result<std::string> bytes = qb::files::ReadAll(source);
    if (!bytes) {
        qb::Log::Error("{0}", bytes.ErrorMessage());
        return std::nullopt;
    }
    std::string data = std::move(bytes).Value();
    // The second application of the key, which turns the stored bytes back into text.
    if (!SimpleEncrypt(data)) return std::nullopt;
    return data;
}

// Picks the dictionary to load and clears the way for the next save. None means there is no key or
// neither file could be read as a dictionary.
std::optional<SaveGameManager::LoadGameDictionary> SaveGameManager::ReadSaveFiles(
    std::string_view fileName, const std::vector<Participant*>& participants) {
    const std::string key = Utilities::GetUDID();
    if (key.empty()) {
        // Not the files' fault: leave them alone.
        qb::Log::Error("Save file {0} not read: there is no device identifier", fileName);
        return std::nullopt;
    }
    const fs::path file = PathOf(fileName);
    const fs::path backup = BackupPathOf(fileName);
    using Outcome = FileRead::Outcome;
    // A file that reads as a save file is damaged when a participant's record is missing or not intact.
    auto judge = [&participants](FileRead& read) {
        // Only a file that parsed is examined further; Missing and Unusable keep their outcome and
        // reason.
        if (read.outcome != Outcome::Intact) return;
        // The first missing or damaged record settles the matter, and the reason names that one. A
        // file saved before a participant was registered holds no record for it and so counts as
        // damaged too. Records in the file that belong to no participant are not checked.
        for (Participant* p : participants) {
            const std::string* text = TextOf(read.dictionary, p->name);
            const std::string damage = text ? p->data->DamageOf(*text) : std::string();
            if (!text || !damage.empty()) {
                read.outcome = Outcome::Damaged;
                read.reason = text ? qb::Format("its record \"{0}\" is damaged: {1}", p->name, damage)
                                   : qb::Format("it holds no record \"{0}\"", p->name);
                return;
            }
        }
    };
    FileRead main = ReadOneSaveFile(file, key);
    judge(main);
    // The backup is not even opened when the main file is intact, so a bad backup stays in place
    // until the next rotation.
    if (main.outcome == Outcome::Intact) return std::move(main.dictionary);
    FileRead second = ReadOneSaveFile(backup, key);
    judge(second);

    // The newest intact copy; with none, the newest that reads, its damaged records as far as they go.
    // Whatever is not intact is kept aside, so nothing intact is ever rotated away for it.
    std::optional<LoadGameDictionary> chosen;
    // The end of the main file's warning. It stays empty when only a damaged backup is left, as
    // the backup's own warning then says so.
    std::string_view how;
    // An intact backup beats a damaged newer file; between two damaged ones the main file wins.
    // Main damaged and backup intact loads the backup, main unusable and backup damaged loads the
    // damaged backup.
    if (second.outcome == Outcome::Intact) {
        chosen = std::move(second.dictionary);
        how = "; its backup is read";
    } else if (main.outcome == Outcome::Damaged) {
        chosen = std::move(main.dictionary);
        how = "; no intact copy, so what of it reads is used";
    } else if (second.outcome == Outcome::Damaged) {
        chosen = std::move(second.dictionary);
    }
    // The dictionary is already in memory, so moving its file away loses nothing for this load.
    // With the main file gone, the next save finds nothing to rotate and the backup survives it.
    if (main.outcome != Outcome::Missing) {
        const std::string what = qb::Format("Save file {0}", fileName);
        if (auto kept = KeepAside(file, what, main.reason))
            qb::Log::Warning("{0} cannot be used ({1}); kept aside as {2}{3}", what, main.reason, *kept, how);
    } else if (second.outcome == Outcome::Intact) {
        qb::Log::Info("Save file {0}: read its backup", fileName);
    }
    // An intact backup is never moved: it may be the only good copy on disk.
    if (second.outcome != Outcome::Missing && second.outcome != Outcome::Intact) {
        const std::string what = qb::Format("Save file backup _{0}", fileName);
        std::string_view used = main.outcome != Outcome::Damaged && second.outcome == Outcome::Damaged
                                    ? "; no intact copy, so what of it reads is used"
                                    : "";
        if (auto kept = KeepAside(backup, what, second.reason))
            qb::Log::Warning("{0} cannot be used ({1}); kept aside as {2}{3}", what, second.reason, *kept, used);
    }
    return chosen;
}

// Every live participant gets exactly one SetData call; an empty text tells it that there is no
// record for it, be it a first start or a lost file.
void SaveGameManager::LoadRegistry(SaveGameDictionary& registry, std::string_view fileName) {
    std::vector<Participant*> participants = Live(registry);
    std::optional<LoadGameDictionary> dictionary = ReadSaveFiles(fileName, participants);
    for (Participant* p : participants) {
        const std::string* text = dictionary ? TextOf(*dictionary, p->name) : nullptr;
        p->data->SetData(text ? *text : std::string());
    }
}

void SaveGameManager::Load(bool mandatory, bool optional, bool notification) {
    if (mandatory) LoadRegistry(mMandatory, MANDATORY_SAVE_NAME);
    if (optional) LoadRegistry(mOptional, OPTIONAL_SAVE_NAME);
    // Notifications wait until both registries are loaded, so a participant can rely on data of
    // the others, optional ones included. Live() is asked again because a component may have been
    // destroyed while data was being set.
    if (!notification) return;
    if (mandatory)
        for (Participant* p : Live(mMandatory)) p->data->OnAllDataLoaded();
    if (optional)
        for (Participant* p : Live(mOptional)) p->data->OnAllDataLoaded();
}

// --- The format ---

bool SaveGameManager::SimpleEncrypt(std::string& data) {
    const std::string key = Utilities::GetUDID();  // fetched at each call
    if (key.empty()) {
        qb::Log::Error("Save data cannot be scrambled: there is no device identifier");
        return false;
    }
    XorWith(data, key);
    return true;
}

// Two parallel lists in which equal indexes belong together: a = "x" and b without a value become
// {"_keys":["a","b"],"_values":["x",null]}. The records are JSON texts themselves and are stored
// as strings, not as nested objects.
std::string SaveGameManager::WriteDictionary(const LoadGameDictionary& dictionary) {
    Json keys = Json::array();
    Json values = Json::array();
    for (const auto& [name, value] : dictionary) {
        keys.push_back(name);
        values.push_back(value ? Json(*value) : Json(nullptr));
    }
    Json json = Json::object();
    json["_keys"] = std::move(keys);
    json["_values"] = std::move(values);
    return JsonFields::Dump(json);
}

std::optional<SaveGameManager::LoadGameDictionary> SaveGameManager::ReadDictionary(std::string_view text) {
    qb::Result<Json> parsed = JsonFields::Parse(text);
    if (!parsed || !parsed.Value().is_object()) return std::nullopt;
    const Json& json = parsed.Value();
    LoadGameDictionary dictionary;
    auto keys = json.find("_keys");
    auto values = json.find("_values");
    // Every file this game writes has both lists; one without them holds no record at all.
    if (keys == json.end() || values == json.end() || !keys->is_array() || !values->is_array()) return std::nullopt;
    // Keys and values are paired by index, so a skipped key skips its value and the later pairs
    // stay aligned.
    for (std::size_t i = 0; i < keys->size(); ++i) {
        if (!(*keys)[i].is_string()) {
            qb::Log::Warning("Save file: key {0} is not a text; skipped", i);
            continue;
        }
        std::string name = (*keys)[i].get<std::string>();
        std::optional<std::string> value;
        // A value list that is too short, or a value that is not a text, leaves the name with no
        // value; TextOf then reports the record as missing.
        if (i < values->size() && (*values)[i].is_string()) value = (*values)[i].get<std::string>();
        // Keys ["a","b","a"] with values ["1","2","3"] give a = "3", b = "2": the later value wins
        // in the first place, even when that later value is none.
        auto same = std::find_if(dictionary.begin(), dictionary.end(), [&](const auto& e) { return e.first == name; });
        if (same != dictionary.end())
            same->second = std::move(value);
        else
            dictionary.emplace_back(std::move(name), std::move(value));
    }
    return dictionary;
}

// Plain joining of texts: the save path has to end with its own separator.
std::string SaveGameManager::PathOf(std::string_view fileName) {
    return Utilities::GetSavePath() + std::string(fileName);
}

// The backup lies beside its file under the same name with a leading underscore.
std::string SaveGameManager::BackupPathOf(std::string_view fileName) {
    return Utilities::GetSavePath() + "_" + std::string(fileName);
}

// --- Twins nothing calls ---

qb::Task<bool> SaveGameManager::SaveAsync(bool mandatory, bool optional, bool hasBackup) {
    bool result = true;
    if (mandatory) result = SaveRegistry(mMandatory, MANDATORY_SAVE_NAME, hasBackup, false);
    if (optional) result = SaveRegistry(mOptional, OPTIONAL_SAVE_NAME, hasBackup, false) && result;
    co_return result;
}

qb::Task<void> SaveGameManager::LoadAsync(bool mandatory, bool optional, bool notification) {
    Load(mandatory, optional, notification);
    co_return;
}

// The texts are taken by value so that the coroutine's frame owns them; a view could outlive the
// caller's string. The scrambling then changes this copy only.
qb::Task<bool> SaveGameManager::SaveToFileAsync(std::string fileName, std::string data, bool hasBackup) {
    co_return SaveToFile(fileName, data, hasBackup);
}

qb::Task<std::optional<std::string>> SaveGameManager::LoadFromFileAsync(std::string fileName, bool hasBackup) {
    co_return LoadFromFile(fileName, hasBackup);
}

// `data` is a copy, so the caller's text stays readable. Scrambled bytes can have any value, zero
// included, hence Base64 before they are stored as a text.
bool SaveGameManager::SaveToPreferences(std::string_view fileName, std::string data, bool /*hasBackup*/) {
    if (!SimpleEncrypt(data)) return false;
    qb::Preferences::SetString(fileName, qb::Base64::Encode(data));
    return true;
}

std::optional<std::string> SaveGameManager::LoadFromPreferences(std::string_view fileName, bool /*hasBackup*/) {
    std::string stored = qb::Preferences::GetString(fileName, "");
    // An empty preference stands for nothing saved, so an empty text that was saved also comes
    // back as none.
    if (stored.empty()) return std::nullopt;
    qb::Result<std::string> bytes = qb::Base64::Decode(stored);
    if (!bytes) {
        qb::Log::Error("Preference {0}: {1}", fileName, bytes.ErrorMessage());
        return std::nullopt;
    }
    std::string data = std::move(bytes).Value();
    if (!SimpleEncrypt(data)) return std::nullopt;
    return data;
}

// Returns "" when there is no device identifier, the same as for an empty text.
std::string SaveGameManager::StringToEncryptBase64(std::string_view text) {
    std::string data(text);
    if (!SimpleEncrypt(data)) return "";
    return qb::Base64::Encode(data);
}

// Reverses StringToEncryptBase64, given the same device identifier. Invalid Base64 and a missing
// identifier both give "", which a caller cannot tell from an empty text.
std::string SaveGameManager::EncryptBase64ToString(std::string_view text) {
    qb::Result<std::string> bytes = qb::Base64::Decode(text);
    if (!bytes) {
        qb::Log::Error("{0}", bytes.ErrorMessage());
        return "";
    }
    std::string data = std::move(bytes).Value();
    if (!SimpleEncrypt(data)) return "";
    return data;
}

bool SaveGameManager::DeleteSave(std::string_view fileName) {
    bool ok = true;
    // The backup is removed along with the file, since a load would otherwise bring the deleted
    // save back from it. A failure on one does not stop the attempt on the other.
    for (const fs::path& path : {fs::path(PathOf(fileName)), fs::path(BackupPathOf(fileName))}) {
        if (qb::Result<void> removed = qb::files::Remove(path); !removed) {
            qb::Log::Error("{0}", removed.ErrorMessage());
            ok = false;
        }
    }
    return ok;
}

// With `other_data` everything inside the save folder goes, subfolders too, though the folder
// itself stays; otherwise only the two save files and their backups.
void SaveGameManager::DeleteAll(bool other_data) {
    if (other_data) {
        std::error_code ec;
        const fs::path folder = Utilities::GetSavePath();
        for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
            std::error_code removeError;
            // Each entry has its own error code, so one that cannot be deleted is logged and the
            // rest are still tried.
            fs::remove_all(entry.path(), removeError);
            if (removeError) qb::Log::Error("Cannot delete {0}: {1}", entry.path().string(), removeError.message());
        }
        if (ec) qb::Log::Error("Cannot list the save folder {0}: {1}", folder.string(), ec.message());
    } else {
        DeleteSave(MANDATORY_SAVE_NAME);
        DeleteSave(OPTIONAL_SAVE_NAME);
    }
    // The participants keep their data in memory but are forgotten here. Until they register
    // again, Save() finds nothing changed, writes no file and returns true.
    mMandatory.clear();
    mOptional.clear();
}

}  // namespace quorble
