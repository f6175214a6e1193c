// The values the typed loaders yield for templates, sprite atlases and sound clips.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/base/Result.h"

namespace qb {

class GameObject;
class Transform;

// A template by catalogue key: the qb::Templates builder that makes it, and the content file it reads.
struct TemplateAsset {
    std::string key;
    std::string templateName;    // the builder's name in qb::Templates
    std::filesystem::path file;  // the located content file, empty when the entry has none

    // Runs the builder (a new object tree in the current scene); null, with an error line, when no builder of
    // that name is registered.
    GameObject* Instantiate(Transform* parent = nullptr) const;
};

// One named rectangle of an atlas texture, in pixels from the texture's top-left corner.
struct SpriteRect {
    std::string name;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// A sprite atlas description. The file reads
//   {"texture": "rank_icons.png", "sprites": [{"name": "Bronze", "x": 0, "y": 0, "width": 64, "height": 64}]}
// with "texture" relative to the atlas file's folder. Sprites with a missing name or a negative size are
// skipped (logged); a name listed twice keeps its first rectangle.
struct SpriteAtlasData {
    std::string key;
    std::filesystem::path texture;  // the texture file, located beside the atlas file
    std::vector<SpriteRect> sprites;

    // The sprite of that name, or null.
    const SpriteRect* Find(const std::string& name) const;

    // Reads an atlas description; `folder` is where its file lies (the texture is found beside it).
    static Result<SpriteAtlasData> FromJson(const nlohmann::ordered_json& json, const std::string& key,
                                            const std::filesystem::path& folder);
};

// A sound clip as the audio module takes it: the file's bytes as they are.
struct SoundClipData {
    std::string key;
    std::string bytes;
};

}  // namespace qb
