// Saving and loading the progress record: the whole save (JSON, scramble, backup rotation, atomic write),
// the whole load, and their parts, with a plain atomic write of the same bytes as the file system's baseline.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/Utilities.h"
#include "data/GameSave.h"
#include "data/SaveGameManager.h"
#include "platform/scene/Engine.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Files.h"
#include "platform/storage/Preferences.h"
#include "platform/time/Time.h"

namespace {

using namespace quorble;

// An engine over a temporary save folder, with a record as full as a long-played game's.
class SaveWorld {
public:
    // The folder name carries the process id, so two bench programs running at once do not share
    // saves. Within one process the name repeats, which is why the destructor must clear the
    // folder before the next world is built.
    SaveWorld()
        : folder_(std::filesystem::temp_directory_path() / ("quorble-data-bench-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(folder_);
        // The data path, the preferences and the device id are in place before the engine and the
        // save objects exist, so the first load already sees them.
        qb::DataFolder::SetPath(folder_);
        qb::Preferences::UseMemory();
        qb::Preferences::SetString(Utilities::DeviceIdPreferenceKey, "3f2b9c1e-7d44-4a8e-9b1f-2c6d5e8a0b7c");
        Utilities::ResetCachesForTests();
        engine_ = std::make_unique<qb::Engine>(qb::EngineDef{&clock_, 1});
        GameSave& save = *GameSave::I();
        // The record is registered before the load, and the load comes before the setters, so that
        // loading cannot overwrite the values filled in below.
        save.RegisterSaveData();
        SaveGameManager::I()->Load(true, true, true);
        save.SetIngameName("Marathon Roller");
        save.EarnCoin(123456);
        save.AddExp(4321);
        save.SetPlayCount(987);
        save.SetWinCount(123);
        save.SetHighestRank(1);
        save.SetTotalKill(2345);
        save.SetMaxKillInOneGame(8);
        save.SetMaxQuorbleSize(9.87654f);
        save.SetTotalBlowDistance(123456.789f);
        save.SetMaxBlowDistance(98.7654f);
        save.SetTotalMoveDistance(9876543.21f);
        save.SetDailyLoginCount(60);
        for (int day = 1; day <= 7; ++day) save.ClaimDailyReward(day);
        for (int id = 1; id <= 12; ++id) {
            // Just the id is filled in; the other fields keep their defaults, as the aim is twelve
            // entries in the record.
            SkinData skin;
            skin.id = id;
            save.UnlockSkin(skin);
        }
        for (const char* skill :
             {"Acceleration", "FrozenHeart", "Giantize", "Hidden", "MagicChariot", "Mine", "Unshakable"}) {
            // Unlocked first, then upgraded four times: seven skills give 28 upgrades in the
            // record.
            save.UnlockSkill(skill, true);
            for (int i = 0; i < 4; ++i) save.UpgradeSkill(skill);
        }
        SaveGameManager::I()->Save(true, true, true);  // file and backup both exist from here on
        SaveGameManager::I()->Save(true, true, true);
    }
    ~SaveWorld() {
        // The engine goes first, while the folder and its path still stand, so nothing it does on
        // the way out lands in another data folder.
        engine_.reset();
        // Removal reports through the error code because an exception leaving a destructor would
        // end the program.
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
        qb::DataFolder::Reset();
        Utilities::ResetCachesForTests();
    }

private:
    std::filesystem::path folder_;
    qb::ManualClock clock_;
    // Declared after clock_, whose address it holds, so the clock outlives it. The pointer also
    // delays construction until the constructor has set the paths.
    std::unique_ptr<qb::Engine> engine_;
};

// The world is built outside the timed loop, as in the other benchmarks here, so filling the
// record does not count.
void BM_SaveFullRecord(benchmark::State& state) {
    SaveWorld world;
    GameSave& save = *GameSave::I();
    SaveGameManager& manager = *SaveGameManager::I();
    for (auto _ : state) {
        save.EarnCoin(1);  // a change, so the save writes
        benchmark::DoNotOptimize(manager.Save(true, true, true));
    }
    // The size is that of the record's JSON alone, taken after the loop, not that of the file with
    // its dictionary text around it.
    state.SetLabel(std::to_string(save.GetData().ToJsonText().size()) + " bytes of record JSON");
}
BENCHMARK(BM_SaveFullRecord)->Unit(benchmark::kMicrosecond);

// The constructor has already saved the record and the loop leaves it alone; the gap to
// BM_SaveFullRecord is what a change costs.
void BM_SaveWithNothingChanged(benchmark::State& state) {
    SaveWorld world;
    SaveGameManager& manager = *SaveGameManager::I();
    for (auto _ : state) benchmark::DoNotOptimize(manager.Save(true, true, true));
}
BENCHMARK(BM_SaveWithNothingChanged)->Unit(benchmark::kMicrosecond);

// Reads back the file that the constructor saved; nothing writes during the loop, so the passes
// load the same data.
void BM_LoadFullRecord(benchmark::State& state) {
    SaveWorld world;
    SaveGameManager& manager = *SaveGameManager::I();
    for (auto _ : state) manager.Load(true, true, true);
    benchmark::DoNotOptimize(GameSave::I()->Coin());
}
BENCHMARK(BM_LoadFullRecord)->Unit(benchmark::kMicrosecond);

// A round trip in memory: the figure is the sum of writing and parsing, with no file, dictionary
// or scramble.
void BM_RecordJsonWriteAndRead(benchmark::State& state) {
    SaveWorld world;
    const SaveData& data = GameSave::I()->GetData();
    for (auto _ : state) {
        std::string text = data.ToJsonText();
        benchmark::DoNotOptimize(SaveData::FromJsonText(text));
    }
}
BENCHMARK(BM_RecordJsonWriteAndRead)->Unit(benchmark::kMicrosecond);

void BM_ScrambleSaveFile(benchmark::State& state) {
    SaveWorld world;
    std::string bytes = SaveGameManager::WriteDictionary({{"Brumvik_GameSave", GameSave::I()->GetData().ToJsonText()}});
    for (auto _ : state) {
        // Works in place on one string, so from the second pass on the input is the previous
        // pass's output rather than readable text.
        SaveGameManager::SimpleEncrypt(bytes);
        benchmark::DoNotOptimize(bytes.data());
    }
    // Gives a rate beside the time: 1,000 passes over 4,000 bytes count as 4,000,000 bytes.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ScrambleSaveFile)->Unit(benchmark::kMicrosecond);

// The save's own work without the file system: the record's JSON, the file's dictionary text, the scramble.
void BM_SaveWorkWithoutTheFileSystem(benchmark::State& state) {
    SaveWorld world;
    const SaveData& data = GameSave::I()->GetData();
    for (auto _ : state) {
        // Built afresh in the loop, so the scramble gets plain text on each pass, and the cost of
        // building the string is part of the figure.
        std::string bytes = SaveGameManager::WriteDictionary({{"Brumvik_GameSave", data.ToJsonText()}});
        SaveGameManager::SimpleEncrypt(bytes);
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_SaveWorkWithoutTheFileSystem)->Unit(benchmark::kMicrosecond);

// Baseline: the file system's share alone, an atomic write of a save file's bytes.
void BM_BaselineAtomicWriteOfTheSameBytes(benchmark::State& state) {
    SaveWorld world;
    // Prepared once before the loop and left unscrambled: the write is timed for its length, not
    // its content.
    std::string bytes = SaveGameManager::WriteDictionary({{"Brumvik_GameSave", GameSave::I()->GetData().ToJsonText()}});
    // Lies in the world's temporary folder, so it is removed along with it; the passes replace
    // this same file.
    std::filesystem::path file = qb::DataFolder::Path() / "baseline";
    for (auto _ : state) benchmark::DoNotOptimize(qb::files::WriteAllAtomic(file, bytes).Ok());
}
BENCHMARK(BM_BaselineAtomicWriteOfTheSameBytes)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
