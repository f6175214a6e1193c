// The encrypted local store: load once, rewrite the whole entry on every set.
#include "services/DataSave.h"

#include <charconv>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/base/OutsideInput.h"
#include "platform/crypto/Base64.h"
#include "platform/crypto/Crypto.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/KeptAside.h"
#include "platform/storage/Preferences.h"
#include "services/KorvexConfig.h"

namespace korvex {

namespace {

using Json = nlohmann::ordered_json;

// One per process, shared by all the static methods. An empty `datas` means not loaded yet, which
// differs from a loaded dictionary with no keys.
struct Store {
    std::optional<Json> datas;  // object of texts, in the order keys were first added
    bool memoryOnly = false;    // the key setting is unusable: nothing is written this run
};

Store& TheStore() {
    static Store store;
    return store;
}

// The length is counted in bytes, so the ASCII test matters too: a key with an accented letter can
// have 16 bytes in UTF-8 but only 15 characters, and its byte of 0x80 or more rejects it here. A
// zero byte is rejected as well.
bool KeyUsable(const std::string& key) {
    if (key.size() != qb::Crypto::AesKeySize) return false;
    for (unsigned char c : key) {
        if (c == 0 || c >= 0x80) return false;
    }
    return true;
}

qb::Result<Json> Decrypt(const std::string& storedText, const std::string& key) {
    auto bytes = qb::Base64::Decode(storedText);
    if (!bytes) return qb::Error{"not Base64: " + bytes.ErrorMessage()};
    if (bytes.Value().size() < qb::Crypto::AesBlockSize) return qb::Error{"shorter than its IV"};
    auto plain = qb::Crypto::AesDecrypt(key, bytes.Value());
    if (!plain) return qb::Error{plain.ErrorMessage()};
    auto parsed = qb::json::ParseObject(plain.Value());
    if (!parsed) return qb::Error{parsed.ErrorMessage()};
    return std::move(parsed).Value();
}

// A damaged store's text goes to a file of its own, once: kept inside the preferences file it would be
// rewritten with every preference change. Larger texts are cut; no store of this game comes near.
constexpr std::size_t kMaxKeptBytes = 1u << 20;

qb::Result<std::string> KeepAside(std::string_view storedText) {
    const bool cut = storedText.size() > kMaxKeptBytes;
    auto kept =
        qb::KeptAside::Write(qb::DataFolder::Path() / DataSave::kPreferenceKey, storedText.substr(0, kMaxKeptBytes));
    if (!kept) return qb::Error{kept.ErrorMessage()};
    std::string name = kept.Value().filename().string();
    if (cut) name += qb::Format(" (its first {0} of {1} bytes)", kMaxKeptBytes, storedText.size());
    return name;
}

// Earlier versions kept the damaged text inside the preferences file; it moves out at the first start.
void MoveOldCopyOut() {
    if (!qb::Preferences::HasKey(DataSave::kUnreadableKey)) return;
    auto kept = KeepAside(qb::Preferences::GetString(DataSave::kUnreadableKey, ""));
    if (!kept) {
        qb::Log::Error("DataSave: the damaged store kept in the preferences cannot be moved out: {0}",
                       kept.ErrorMessage());
        return;
    }
    qb::Preferences::DeleteKey(DataSave::kUnreadableKey);
    qb::Log::Info("DataSave: the damaged store kept in the preferences moved out to {0}", kept.Value());
}

void Save();

Json& Datas() {
    Store& store = TheStore();
    if (store.datas) return *store.datas;
    store.datas = Json::object();
    MoveOldCopyOut();
    if (!qb::Preferences::HasKey(DataSave::kPreferenceKey)) return *store.datas;

    const std::string& key = KorvexConfig::Instance().storeKey;
    if (!KeyUsable(key)) {
        store.memoryOnly = true;
        qb::Log::Error(
            "DataSave: the store key setting is not 16 ASCII characters; the store is kept in memory "
            "for this run and its entry is left as it is");
        return *store.datas;
    }
    std::string storedText = qb::Preferences::GetString(DataSave::kPreferenceKey, "");
    auto loaded = Decrypt(storedText, key);
    if (!loaded) {
        auto kept = KeepAside(storedText);
        if (!kept) {
            // Writing the store would destroy the only copy.
            store.memoryOnly = true;
            qb::Log::Error(
                "DataSave: the store cannot be read ({0}) nor kept aside ({1}); it starts empty and is "
                "kept in memory for this run",
                loaded.ErrorMessage(), kept.ErrorMessage());
            return *store.datas;
        }
        qb::Log::Error("DataSave: the store cannot be read ({0}); kept aside as {1}, the store starts empty",
                       loaded.ErrorMessage(), kept.Value());
        qb::Preferences::DeleteKey(DataSave::kPreferenceKey);
        return *store.datas;
    }
    // Keep every text member; a member of another kind cannot come from this store's writer.
    std::string skipped;
    std::size_t skippedCount = 0;
    for (auto& [name, value] : loaded.Value().items()) {
        if (value.is_string()) {
            (*store.datas)[name] = value;
        } else if (skippedCount++ == 0) {
            skipped = qb::QuoteForLog(name);
        }
    }
    if (skippedCount > 0) {
        auto kept = KeepAside(storedText);
        if (!kept) {
            store.memoryOnly = true;
            qb::Log::Error(
                "DataSave: the stored member \"{0}\" is not a text ({1} such) and the store cannot be "
                "kept aside ({2}); skipped, the store is kept in memory for this run",
                skipped, skippedCount, kept.ErrorMessage());
            return *store.datas;
        }
        qb::Log::Error(
            "DataSave: the stored member \"{0}\" is not a text ({1} such); skipped, the store kept "
            "aside as {2}",
            skipped, skippedCount, kept.Value());
        Save();  // once, without them: the copy aside is made once
    }
    return *store.datas;
}

void Save() {
    Store& store = TheStore();
    const std::string& key = KorvexConfig::Instance().storeKey;
    if (!KeyUsable(key)) {
        if (!store.memoryOnly) {
            store.memoryOnly = true;
            qb::Log::Error(
                "DataSave: the store key setting is not 16 ASCII characters; the store is kept in "
                "memory for this run");
        }
        return;
    }
    if (store.memoryOnly) return;
    // Invalid UTF-8 in a value is replaced rather than failing the whole write.
    std::string json = Datas().dump(-1, ' ', false, Json::error_handler_t::replace);
    auto encrypted = qb::Crypto::AesEncrypt(key, json);
    if (!encrypted) {
        qb::Log::Error("DataSave: the store cannot be written: {0}", encrypted.ErrorMessage());
        return;
    }
    qb::Preferences::SetString(DataSave::kPreferenceKey, qb::Base64::Encode(encrypted.Value()));
}

}  // namespace

std::string DataSave::GetString(std::string_view key, std::string_view defaultValue) {
    auto value = GetString(key);
    return value ? *value : std::string(defaultValue);
}

// The text conversion at the end cannot meet another kind of value, because loading lets in only
// strings and SetString writes only strings.
std::optional<std::string> DataSave::GetString(std::string_view key) {
    Json& datas = Datas();
    auto it = datas.find(key);
    if (it == datas.end()) return std::nullopt;
    return it->get<std::string>();
}

bool DataSave::HasKey(std::string_view key) { return Datas().contains(key); }

// The value changes in memory before the write is tried, so later reads see it even when Save
// fails or is skipped. Replacing a key keeps its place in the order.
void DataSave::SetString(std::string_view key, std::string_view value) {
    Datas()[std::string(key)] = std::string(value);
    Save();
}

int DataSave::GetInt(std::string_view key, int defaultValue) {
    auto text = GetString(key);
    if (!text) return defaultValue;
    int value = 0;
    const char* begin = text->data();
    const char* end = begin + text->size();
    auto [ptr, ec] = std::from_chars(begin, end, value);
    // The whole text must be one number. "42" gives 42; "12a" stops at the "a", so `ptr` is short
    // of `end`; a number too large for an int sets `ec`. A leading space or "+" is refused too.
    if (ec != std::errc{} || ptr != end || text->empty()) {
        qb::Log::Error("DataSave: the stored value of \"{0}\" is not an integer; {1} is used", key, defaultValue);
        return defaultValue;
    }
    return value;
}

void DataSave::SetInt(std::string_view key, int value) { SetString(key, std::to_string(value)); }

bool DataSave::IsFileExists() { return !Datas().empty(); }

// A dictionary not loaded yet is left so: the next use finds no entry and starts empty. Text kept
// aside under kUnreadableKey is not removed.
void DataSave::DeleteAll() {
    qb::Preferences::DeleteKey(kPreferenceKey);
    if (TheStore().datas) TheStore().datas = Json::object();
}

// Also clears `memoryOnly`, so the key setting is judged afresh on the next load. Values held only
// in memory are lost.
void DataSave::Reset() { TheStore() = Store{}; }

}  // namespace korvex
