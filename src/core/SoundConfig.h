// The sound table: one AudioConfig per key, read from the content file "SoundConfig.json".
//
// Each row names its clip; clips are the generated sound files ("sounds/<clip>.wav"). A row whose clip cannot
// be read is kept without a clip (it plays nothing) and logged once; a table that cannot be read is logged
// and empty, so every key is silence and the game goes on.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "platform/audio/AudioClip.h"

namespace quorble {

enum class eSoundType { SFX = 0, BGM = 1 };

struct AudioConfig {
    eSoundType soundType = eSoundType::SFX;
    std::shared_ptr<const qb::AudioClip> audioClip;
    float volume = 1;
    float basePitch = 1;
    float randomPitchOffset = 0.1f;
    bool loop = false;
    int priority = 128;
    float spatialBlend = 0;
    float minDistance = 0;
    float maxDistance = 0;
};

class SoundConfig {
public:
    // The shipped table with its clips.
    static SoundConfig LoadBuiltIn();
    // A table from its JSON; `clipLoader` gives a clip by name (or null).
    static SoundConfig FromJson(
        const nlohmann::ordered_json& json,
        const std::function<std::shared_ptr<const qb::AudioClip>(const std::string&)>& clipLoader);

    // The row for the key, or null.
    const AudioConfig* GetAudio(std::string_view name) const;
    std::map<std::string, AudioConfig, std::less<>> sounds;
};

}  // namespace quorble
