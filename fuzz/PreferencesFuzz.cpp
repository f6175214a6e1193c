// The preferences file: the input is read as "preferences.json" in the data folder, the keys the game and
// the services use are read, one value is set (which writes the file through), and the written file is read
// back.
#include <cstddef>
#include <cstdint>

#include "platform/storage/Preferences.h"
#include "support/FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qb::fuzz::FuzzWorld world;
    const auto file = world.DataFolder() / "preferences.json";
    qb::fuzz::FuzzWorld::WriteFileAt(file, qb::fuzz::Text(data, size));

    for (int pass = 0; pass < 2; ++pass) {
        qb::Preferences::UseFile(file);
        for (const char* key : {"didu", "DeviceId", "_____DataSave", "volume", "RateApp", "LastShowRateTime"}) {
            (void)qb::Preferences::HasKey(key);
            (void)qb::Preferences::GetInt(key, -1);
            (void)qb::Preferences::GetFloat(key, -1.0f);
            (void)qb::Preferences::GetString(key, "none");
        }
        if (pass == 0) qb::Preferences::SetInt("fuzz", 1);
    }
    qb::Preferences::UseMemory();
    return 0;
}
