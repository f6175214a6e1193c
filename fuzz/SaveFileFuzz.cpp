// The save file, as the start-up reads it: the input is the file's text before scrambling. It is scrambled
// with the device identifier and written as the main save file beside an intact backup; then the progress
// record is loaded (dictionary, record, fallback to the backup, keeping aside what cannot be used) and saved
// again, as the game's save timer would.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/Utilities.h"
#include "data/GameSave.h"
#include "data/SaveData.h"
#include "data/SaveGameManager.h"
#include "platform/storage/Preferences.h"
#include "services/DataSave.h"
#include "services/KorvexLoginSupport.h"
#include "support/FuzzWorld.h"

namespace {

using quorble::SaveGameManager;

void ResetRunState() {
    quorble::Utilities::ResetCachesForTests();
    korvex::KorvexLoginSupport::Reset();
    korvex::DataSave::Reset();
}

void WriteScrambled(const std::string& path, std::string bytes) {
    SaveGameManager::SimpleEncrypt(bytes);
    qb::fuzz::FuzzWorld::WriteFileAt(path, bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qb::fuzz::FuzzWorld world;
    ResetRunState();
    qb::Preferences::SetString(quorble::Utilities::DeviceIdPreferenceKey, "fuzz-device");

    const std::string name(SaveGameManager::MANDATORY_SAVE_NAME);
    quorble::SaveData intact;
    intact.coin = 250;
    WriteScrambled(SaveGameManager::BackupPathOf(name),
                   SaveGameManager::WriteDictionary({{"Brumvik_GameSave", intact.ToJsonText()}}));
    WriteScrambled(SaveGameManager::PathOf(name), std::string(qb::fuzz::Text(data, size)));

    quorble::GameSave::I()->RegisterSaveData();
    SaveGameManager::I()->Load(true, true, true);
    quorble::GameSave::I()->SetDataChanged(true);
    SaveGameManager::I()->Save(true, true, true);

    ResetRunState();
    return 0;
}
