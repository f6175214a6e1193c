// SaveGameManager: the scene singleton that keeps the registry of save participants and writes their data to,
// and reads it from, two scrambled save files in the save folder, each with a one-generation backup.
//
// Save file format (both files):
//   path      Utilities::GetSavePath() + name; backup: GetSavePath() + "_" + name
//   text      {"_keys":["Brumvik_GameSave"],"_values":["<the participant's JSON text>"]}: compact, keys in
//             registry order, each value the participant's JSON text as a JSON string; read back pairing
//             _keys[i] with _values[i] (a key without a text at its index gets none; either array missing: not
//             a save file; a name listed twice keeps its later value)
//   bytes     the text's UTF-8 bytes, each XORed with the byte at the same position, modulo its length, of the
//             UTF-8 device identifier (Utilities::GetUDID); the same operation restores them
//
//   RegisterMandatoryData(name, data) / RegisterOptionalData   adds, or replaces in place, a participant; the
//                                      participant must outlive its registration (a component participant
//                                      that is destroyed is skipped)
//   Save(mandatory, optional, hasBackup) -> bool
//       per registry: asks every participant for DataChanged; none set: writes nothing, hands nothing to the
//       server. Else serialises every participant (clearing its DataChanged first, so a failed write is
//       repeated only after the next change), writes the file, then calls SaveToServer on every participant
//       whatever the write gave. False when a write failed.
//   Load(mandatory, optional, notification)
//       per registry: the newest intact copy, the file, else its backup. A file is unusable when it cannot be
//       read or does not read as a save file (truncated, scrambled with another device identifier, too
//       large, no file at all), damaged when it reads but a live participant's record is missing from it or
//       not intact (ISaveData::DamageOf). With no intact copy, the newest that reads is used as far as it
//       reads (the participant sets its refused fields to their defaults). Every file that is not intact is
//       kept aside, moved to "<name>.unreadable-<unix ms>" beside it (qb::KeptAside: the newest few stay), with
//       one line each, so the rotation of the next save never drops an intact copy for it. Then SetData on
//       every participant with its text, "" when it has none; then, with `notification`, OnAllDataLoaded on
//       every participant. Errors thrown by a participant end Load there (they reach the caller).
//
// Writes: the file is written to a temporary file and moved into place; when the file exists the old backup
// is deleted and the file renamed to the backup first, so after two saves the backup holds the previous save
// and a crash at any point leaves the file or its backup whole. Something at the backup's path that cannot be
// deleted (a folder with files in it) is kept aside; the new save is written whatever happens to the backup.
// A save with no device identifier writes nothing (logged) rather than scramble with an empty key. File
// errors are logged with their message and give false or none; nothing here throws for a file.
// Main thread only; the files are read and written synchronously.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/SingletonComponent.h"
#include "data/ISaveData.h"
#include "platform/tasks/Task.h"

namespace quorble {

class SaveGameManager : public SingletonComponent<SaveGameManager> {
    QB_COMPONENT(SaveGameManager)
public:
    static constexpr std::string_view MANDATORY_SAVE_NAME = "mwovjtpamcjaytifnhyqlbprths";
    static constexpr std::string_view OPTIONAL_SAVE_NAME = "nalgowuthvnapqyewngoapwvz";
    // A save file larger than this is taken as damaged (a real one holds a few kilobytes).
    static constexpr std::uintmax_t MaxSaveFileBytes = 8u << 20;

    // The content of one save file: participant name -> its text (none for a key without a text), in order.
    using LoadGameDictionary = std::vector<std::pair<std::string, std::optional<std::string>>>;

    void RegisterMandatoryData(std::string_view name, ISaveData& data);
    void RegisterOptionalData(std::string_view name, ISaveData& data);

    bool Save(bool mandatory, bool optional, bool hasBackup);
    void Load(bool mandatory, bool optional, bool notification);

    // Backup rotation, scramble (the caller's bytes change), write. False (logged) on any failure.
    bool SaveToFile(std::string_view fileName, std::string& data, bool hasBackup);
    // The file's bytes, else the backup's, unscrambled; none when neither exists or on an error (logged).
    // `hasBackup` is not used.
    std::optional<std::string> LoadFromFile(std::string_view fileName, bool hasBackup = true);

    // Twins that nothing calls: the same steps as a task (the files are still read and written at once);
    // SaveAsync does not call SaveToServer.
    qb::Task<bool> SaveAsync(bool mandatory, bool optional, bool hasBackup);
    qb::Task<void> LoadAsync(bool mandatory, bool optional, bool notification);
    qb::Task<bool> SaveToFileAsync(std::string fileName, std::string data, bool hasBackup);
    qb::Task<std::optional<std::string>> LoadFromFileAsync(std::string fileName, bool hasBackup);

    // Preference-backed twins that nothing calls: the scrambled bytes as standard Base64 in the preference
    // named `fileName`. `hasBackup` is not used.
    bool SaveToPreferences(std::string_view fileName, std::string data, bool hasBackup);
    std::optional<std::string> LoadFromPreferences(std::string_view fileName, bool hasBackup);
    // Standard Base64 of the scrambled UTF-8 bytes, and back ("" on an error, logged).
    std::string StringToEncryptBase64(std::string_view text);
    std::string EncryptBase64ToString(std::string_view text);

    // With `other_data`: every file and folder in the save folder; else the two save files and their backups.
    // Both registries are emptied in either case.
    void DeleteAll(bool other_data);
    // Deletes the file and its backup when they exist; false (logged) on an error.
    bool DeleteSave(std::string_view fileName);

    // --- The format's building blocks, public for tests and tools ---
    // XORs `data` with the device identifier's bytes; false (logged, data unchanged) when it is empty.
    static bool SimpleEncrypt(std::string& data);
    static std::string WriteDictionary(const LoadGameDictionary& dictionary);
    // None when the text is not JSON or not an object.
    static std::optional<LoadGameDictionary> ReadDictionary(std::string_view text);
    static std::string PathOf(std::string_view fileName);
    static std::string BackupPathOf(std::string_view fileName);

private:
    struct Participant {
        std::string name;
        ISaveData* data = nullptr;
        qb::Ref<qb::Component> owner;  // set for participants that are components, to skip destroyed ones
    };
    using SaveGameDictionary = std::vector<Participant>;

    static void Register(SaveGameDictionary& registry, std::string_view name, ISaveData& data);
    static std::vector<Participant*> Live(SaveGameDictionary& registry);
    bool SaveRegistry(SaveGameDictionary& registry, std::string_view fileName, bool hasBackup, bool toServer);
    void LoadRegistry(SaveGameDictionary& registry, std::string_view fileName);
    // The newest intact dictionary for the participants, else the newest that reads; files that are not
    // intact kept aside. None when neither file gives one.
    std::optional<LoadGameDictionary> ReadSaveFiles(std::string_view fileName,
                                                    const std::vector<Participant*>& participants);

    SaveGameDictionary mMandatory;
    SaveGameDictionary mOptional;
};

}  // namespace quorble
