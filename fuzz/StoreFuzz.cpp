// The encrypted store: the input is the dictionary's plain text, encrypted with the store key and put in its
// preference as the store's writer would; then the same bytes as the preference's raw text. Each time the
// store is loaded, read by the keys its owners use, written once and loaded again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/crypto/Base64.h"
#include "platform/crypto/Crypto.h"
#include "platform/storage/Preferences.h"
#include "services/DataSave.h"
#include "services/KorvexConfig.h"
#include "support/FuzzWorld.h"

namespace {

using korvex::DataSave;

constexpr const char* kStoreKey = "Fz4kVx2LmP9rT4wQ";

void ReadAndWrite() {
    DataSave::Reset();
    (void)DataSave::IsFileExists();
    for (const char* key : {"Coin", "Exp", "LevelMapCurrent", "HightRecord", "SyncedUser", "__money"})
        (void)DataSave::GetInt(key, -1);
    (void)DataSave::GetString("GameData", "");
    (void)DataSave::GetString("saveNotications");
    DataSave::SetInt("Exp", 7);
    DataSave::Reset();
    (void)DataSave::GetInt("Exp", -1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qb::fuzz::FuzzWorld world;
    korvex::KorvexConfig config;
    config.storeKey = kStoreKey;
    korvex::KorvexConfig::SetInstance(config);
    const std::string_view text = qb::fuzz::Text(data, size);

    auto encrypted = qb::Crypto::AesEncrypt(kStoreKey, text);
    if (encrypted) {
        qb::Preferences::SetString(DataSave::kPreferenceKey, qb::Base64::Encode(encrypted.Value()));
        ReadAndWrite();
    }
    qb::Preferences::DeleteAll();
    qb::Preferences::SetString(DataSave::kPreferenceKey, text);
    ReadAndWrite();

    DataSave::Reset();
    return 0;
}
