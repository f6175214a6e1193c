// AssetLoader<T>: how a catalogue key is loaded as a value of type T (what typed front ends build on).
//
//   AssetLoader<nlohmann::ordered_json>::Load(store, key)   a JSON table, member order kept
//   AssetLoader<std::string>                                 a text (or a JSON file's text)
//   AssetLoader<TemplateAsset> / <SpriteAtlasData> / <SoundClipData>
//   AssetLoader<T>, any other T                              a JSON table read into T, by the first of:
//       static qb::Result<T> T::FromJson(const nlohmann::ordered_json&)
//       from_json(const nlohmann::ordered_json&, T&)          (nlohmann's hook, found by argument lookup)
//     An exception thrown while reading (a missing member, a wrong type) becomes the Result's error.
#pragma once

#include <exception>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/assets/AssetStore.h"
#include "platform/base/Format.h"

namespace qb {

template <typename T>
struct AssetLoader {
    static Result<T> Load(const AssetStore& store, std::string_view key) {
        auto json = store.LoadJson(key);
        if (!json) return Error{json.ErrorMessage()};
        try {
            if constexpr (requires(const nlohmann::ordered_json& j) {
                              { T::FromJson(j) } -> std::same_as<Result<T>>;
                          }) {
                return T::FromJson(json.Value());
            } else {
                return json.Value().template get<T>();
            }
        } catch (const std::exception& e) {
            return Error{Format("asset '{0}': cannot be read as a table: {1}", key, e.what())};
        }
    }
};

template <>
struct AssetLoader<nlohmann::ordered_json> {
    static Result<nlohmann::ordered_json> Load(const AssetStore& store, std::string_view key) {
        return store.LoadJson(key);
    }
};
template <>
struct AssetLoader<std::string> {
    static Result<std::string> Load(const AssetStore& store, std::string_view key) { return store.LoadText(key); }
};
template <>
struct AssetLoader<TemplateAsset> {
    static Result<TemplateAsset> Load(const AssetStore& store, std::string_view key) { return store.LoadTemplate(key); }
};
template <>
struct AssetLoader<SpriteAtlasData> {
    static Result<SpriteAtlasData> Load(const AssetStore& store, std::string_view key) {
        return store.LoadSpriteAtlas(key);
    }
};
template <>
struct AssetLoader<SoundClipData> {
    static Result<SoundClipData> Load(const AssetStore& store, std::string_view key) {
        return store.LoadSoundClip(key);
    }
};

}  // namespace qb
