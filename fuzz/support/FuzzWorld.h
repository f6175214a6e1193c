// The world a fuzz target reads one input in: the log silenced, the data folder in a temporary folder of the
// process (in /dev/shm where there is one; never the player's), in-memory preferences, and a fresh engine on
// a manual clock for readers that build scene objects or await tasks.
//
//   extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
//       qb::fuzz::FuzzWorld world;
//       SomeReader::Parse(qb::fuzz::Text(data, size));
//       return 0;
//   }
//
// The data folder is emptied when the world ends, so nothing one input leaves there reaches the next, and it
// is removed when the process exits (after a crash, by the next run). With QUORBLE_FUZZ_LOG=1 in the
// environment the log goes to standard error (to see what the readers said about a crashing input).
// Main thread only; one world at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/scene/Engine.h"
#include "platform/time/Time.h"

namespace qb::fuzz {

// The input's bytes as text (not necessarily UTF-8, nor terminated).
inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

class FuzzWorld {
public:
    FuzzWorld();
    ~FuzzWorld();
    FuzzWorld(const FuzzWorld&) = delete;
    FuzzWorld& operator=(const FuzzWorld&) = delete;

    // The data folder of this run (the same folder for every world of the process).
    const std::filesystem::path& DataFolder() const;
    // Writes `bytes` to the file (replacing it).
    static void WriteFileAt(const std::filesystem::path& file, std::string_view bytes);
    // Advances the manual clock by `dt` seconds and runs a frame, `frames` times.
    void StepFrames(int frames, float dt = 1.0f / 60.0f);

private:
    // Prepares the log, the folder and the store before the engine is built; empties the folder after the
    // engine is gone (its objects' last hooks may still write there).
    struct Setting {
        Setting();
        ~Setting();
    };
    Setting setting_;

public:
    ManualClock clock;
    Engine engine;
};

}  // namespace qb::fuzz
