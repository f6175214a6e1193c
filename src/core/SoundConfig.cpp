// Reading the sound table.
#include "core/SoundConfig.h"

#include <nlohmann/json.hpp>

#include "platform/assets/BuiltInResources.h"
#include "platform/assets/GeneratedContent.h"
#include "platform/log/Log.h"

namespace quorble {

// Turns the JSON sound table into rows held by key and answers lookups in it. LoadBuiltIn reads
// the shipped table and passes it to FromJson with a loader that decodes a WAV from a clip name.
// FromJson calls that loader while it walks the rows, so GetAudio later only searches the map. A
// failure costs as little as possible: a bad table gives no rows, a bad row is skipped, a bad clip
// leaves its row without one.
SoundConfig SoundConfig::FromJson(
    const nlohmann::ordered_json& json,
    const std::function<std::shared_ptr<const qb::AudioClip>(const std::string&)>& clipLoader) {
    SoundConfig config;
    auto sounds = json.find("sounds");
    // find gives end() on a value that is not an object, so it may run before this test; the end()
    // check has to come before sounds is dereferenced.
    if (!json.is_object() || sounds == json.end() || !sounds->is_object()) {
        qb::Log::Error("SoundConfig: no \"sounds\" table; every sound is silent");
        return config;
    }
    for (auto it = sounds->begin(); it != sounds->end(); ++it) {
        const auto& row = it.value();
        if (!row.is_object()) {
            qb::Log::Warning("SoundConfig: row '{0}' is not an object; skipped", it.key());
            continue;
        }
        AudioConfig c;
        // Passing the field's current value as fallback keeps AudioConfig's default when the key
        // is absent or not a number: a volume written as the string "0.5" stays 1.
        auto number = [&](const char* key, float fallback) {
            auto v = row.find(key);
            return v != row.end() && v->is_number() ? v->get<float>() : fallback;
        };
        auto type = row.find("soundType");
        // Only the exact string "BGM" selects music; a missing, non-string or differently cased
        // value becomes SFX.
        c.soundType = type != row.end() && type->is_string() && *type == "BGM" ? eSoundType::BGM : eSoundType::SFX;
        c.volume = number("volume", c.volume);
        c.basePitch = number("basePitch", c.basePitch);
        c.randomPitchOffset = number("randomPitchOffset", c.randomPitchOffset);
        auto loop = row.find("loop");
        c.loop = loop != row.end() && loop->is_boolean() && loop->get<bool>();
        // Read as a float, then cut toward zero: 64.9 gives 64.
        c.priority = static_cast<int>(number("priority", static_cast<float>(c.priority)));
        c.spatialBlend = number("spatialBlend", c.spatialBlend);
        c.minDistance = number("minDistance", c.minDistance);
        c.maxDistance = number("maxDistance", c.maxDistance);
        auto clip = row.find("clip");
        if (clip != row.end() && clip->is_string()) c.audioClip = clipLoader(clip->get<std::string>());
        config.sounds[it.key()] = std::move(c);
    }
    return config;
}

SoundConfig SoundConfig::LoadBuiltIn() {
    auto table = qb::BuiltInResources::LoadJson("SoundConfig.json");
    if (!table) {
        qb::Log::Error("SoundConfig: {0}; every sound is silent", table.ErrorMessage());
        return {};
    }
    return FromJson(table.Value(), [](const std::string& name) -> std::shared_ptr<const qb::AudioClip> {
        std::string file = "sounds/" + name + ".wav";
        auto bytes = qb::GeneratedContent::LoadBytes(file);
        if (!bytes) {
            qb::Log::Warning("SoundConfig: clip '{0}' is missing: {1}", name, bytes.ErrorMessage());
            return nullptr;
        }
        auto clip = qb::AudioClip::FromWav(bytes.Value(), name);
        if (!clip) {
            qb::Log::Warning("SoundConfig: {0}", clip.ErrorMessage());
            return nullptr;
        }
        return clip.Value();
    });
}

// The pointer leads into the map, so it must not outlive this table or its row.
const AudioConfig* SoundConfig::GetAudio(std::string_view name) const {
    auto it = sounds.find(name);
    return it == sounds.end() ? nullptr : &it->second;
}

}  // namespace quorble
