// The encrypted local store: load once, rewrite the whole entry on every set.
#include "services/DataSave.h"

#include <charconv>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/crypto/Base64.h"
#include "platform/crypto/Crypto.h"
#include "platform/log/Log.h"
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

// Undoes Save step by step: Base64, then AES over the IV and ciphertext together, then JSON. Each
// failure comes back as an error text for the caller to log; nothing is logged or stored here. A
// wrong key that gets past decryption still tends to fail at the JSON check.
qb::Result<Json> Decrypt(const std::string& storedText, const std::string& key) {
    auto bytes = qb::Base64::Decode(storedText);
    if (!bytes) return qb::Error{"not Base64: " + bytes.ErrorMessage()};
    if (bytes.Value().size() < qb::Crypto::AesBlockSize) return qb::Error{"shorter than its IV"};
    auto plain = qb::Crypto::AesDecrypt(key, bytes.Value());
    if (!plain) return qb::Error{plain.ErrorMessage()};
    // The `false` turns parse exceptions off; bad text gives a discarded value, tested on the next
    // line.
    Json parsed = Json::parse(plain.Value(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) return qb::Error{"not a JSON object"};
    return parsed;
}

// Stores the text still encrypted, just as it was read. There is one slot, so a later unreadable
// entry replaces the earlier one.
void KeepAside(const std::string& storedText) {
    qb::Preferences::SetString(DataSave::kUnreadableKey, storedText);
}

// Every read and write goes through here, so the first caller triggers the load. The reference
// stays usable until Reset replaces the store.
Json& Datas() {
    Store& store = TheStore();
    if (store.datas) return *store.datas;
    // Set before anything can fail, so each early return hands out an empty object and a failed
    // load is neither retried nor logged again on the next call.
    store.datas = Json::object();
    if (!qb::Preferences::HasKey(DataSave::kPreferenceKey)) return *store.datas;

    const std::string& key = KorvexConfig::Instance().storeKey;
    if (!KeyUsable(key)) {
        store.memoryOnly = true;
        qb::Log::Error("DataSave: the store key setting is not 16 ASCII characters; the store is kept in memory "
                       "for this run and its entry is left as it is");
        return *store.datas;
    }
    std::string storedText = qb::Preferences::GetString(DataSave::kPreferenceKey, "");
    auto loaded = Decrypt(storedText, key);
    if (!loaded) {
        qb::Log::Error("DataSave: the store cannot be read ({0}); its text is kept aside under \"{1}\" and the "
                       "store starts empty",
                       loaded.ErrorMessage(), DataSave::kUnreadableKey);
        KeepAside(storedText);
        return *store.datas;
    }
    // Keep every text member; a member of another kind cannot come from this store's writer.
    bool skipped = false;
    for (auto& [name, value] : loaded.Value().items()) {
        if (value.is_string()) {
            (*store.datas)[name] = value;
        } else {
            skipped = true;
            qb::Log::Error("DataSave: the stored member \"{0}\" is not a text; skipped", name);
        }
    }
    // The next Save rewrites the entry without the skipped members, so the full original text is
    // copied first.
    if (skipped) KeepAside(storedText);
    return *store.datas;
}

void Save() {
    Store& store = TheStore();
    const std::string& key = KorvexConfig::Instance().storeKey;
    if (!KeyUsable(key)) {
        if (!store.memoryOnly) {
            store.memoryOnly = true;
            qb::Log::Error("DataSave: the store key setting is not 16 ASCII characters; the store is kept in "
                           "memory for this run");
        }
        return;
    }
    // Stays in force even if the key setting has become usable since: the dictionary in memory
    // never took in the existing entry, and writing it would replace that entry.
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
