// Icon atlases: built on first use from shipped or build-generated descriptions.
#include "core/SpriteManager.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/assets/BuiltInResources.h"
#include "platform/assets/GeneratedContent.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"

namespace quorble {

// Builds icon atlases from JSON descriptions and finds sprites in them by name. A getter passes
// its atlas member to Lookup, which on first use fills it through LoadBuiltInAtlas; that reads the
// description with FindAtlas, parses it and has MakeAtlas turn each rectangle into a sprite. The
// filled member then serves later lookups without touching files. Load failures come back as an
// empty atlas, not null.
std::shared_ptr<qb::SpriteAtlas> SpriteManager::MakeAtlas(const qb::SpriteAtlasData& data,
                                                          const std::string& textureKey) {
    auto atlas = std::make_shared<qb::SpriteAtlas>(data.key, textureKey);
    for (const qb::SpriteRect& s : data.sprites) {
        qb::SpriteDef def;
        def.name = s.name;
        def.textureKey = textureKey;
        def.rect = {static_cast<float>(s.x), static_cast<float>(s.y), static_cast<float>(s.width),
                    static_cast<float>(s.height)};
        atlas->Add(std::move(def));
    }
    return atlas;
}

namespace {

// The atlas description and the folder its texture sits in: shipped content first, then what the build
// generated (tools/iconatlas writes the icon atlases there).
struct AtlasSource {
    nlohmann::ordered_json json;
    std::filesystem::path folder;
};

qb::Result<AtlasSource> FindAtlas(const std::string& file) {
    auto json = qb::BuiltInResources::LoadJson(file);
    auto path = qb::BuiltInResources::PathOf(file);
    // Both the JSON and its path must be found, since the folder is taken from the path; if either
    // fails, the generated content is tried.
    if (json && path) return AtlasSource{std::move(json.Value()), path.Value().parent_path()};
    auto bytes = qb::GeneratedContent::LoadBytes(file);
    // When both places fail, the error reported is that of the shipped lookup, not of the
    // generated one.
    if (!bytes) return qb::Error{json ? path.ErrorMessage() : json.ErrorMessage()};
    auto parsed = qb::json::Parse(bytes.Value());
    if (!parsed) return qb::Error{qb::Format("{0} is not JSON ({1})", file, parsed.ErrorMessage())};
    return AtlasSource{std::move(parsed).Value(), (qb::GeneratedContent::Path() / file).parent_path()};
}

}  // namespace

std::shared_ptr<const qb::SpriteAtlas> SpriteManager::LoadBuiltInAtlas(const std::string& name,
                                                                       const std::string& file) {
    auto source = FindAtlas(file);
    if (!source) {
        qb::Log::Warning("SpriteManager: atlas {0} is empty: {1}", name, source.ErrorMessage());
        // Lookup dereferences the result without a null test, so a failure still has to return an
        // atlas object.
        return std::make_shared<qb::SpriteAtlas>(name);
    }
    const auto& json = source.Value().json;
    auto data = qb::SpriteAtlasData::FromJson(json, name, source.Value().folder);
    if (!data) {
        qb::Log::Warning("SpriteManager: atlas {0} is empty: {1}", name, data.ErrorMessage());
        return std::make_shared<qb::SpriteAtlas>(name);
    }
    // Texture keys are content paths, as the atlas names its texture beside itself.
    const std::string texture = json.value("texture", std::string());
    // With file "atlases/rank_icons.json" and texture "icons.png" the key is "atlases/icons.png";
    // generic_string keeps the slashes forward on every platform.
    return MakeAtlas(data.Value(), (std::filesystem::path(file).parent_path() / texture).generic_string());
}

std::shared_ptr<const qb::Sprite> SpriteManager::Lookup(std::shared_ptr<const qb::SpriteAtlas>& atlas, const char* name,
                                                        const char* file, std::string_view iconName) {
    // The atlas is a reference to the manager's member, so this assignment is the cache. An empty
    // atlas from a failed load is not null either: the file is not read again, and each later
    // lookup only warns about its icon. An atlas set beforehand is used as it is, with name and
    // file ignored.
    if (!atlas) atlas = LoadBuiltInAtlas(name, file);
    auto sprite = atlas->GetSprite(iconName);
    if (!sprite) qb::Log::Warning("SpriteManager: no icon '{0}' in atlas {1}", iconName, atlas->Name());
    return sprite;
}

std::shared_ptr<const qb::Sprite> SpriteManager::GetRankIcon(std::string_view iconName) {
    return Lookup(rankIconAtlas, "RankIcons", kRankIconAtlasFile, iconName);
}

std::shared_ptr<const qb::Sprite> SpriteManager::GetSkillIcon(std::string_view iconName) {
    return Lookup(skillIconAtlas, kSkillIconAtlasName, kSkillIconAtlasFile, iconName);
}

}  // namespace quorble
