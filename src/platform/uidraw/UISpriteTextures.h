// UISpriteTextures: the sprite atlases the UI draws from, by atlas key, with their pixels and GPU textures.
//
//   sprites.AddAtlas(atlas, UITextureImage{...});      the atlas's sprites cut from these pixels
//   sprites.AddAtlasFile(atlas, "rank_icons.png");     the same from a PNG file (Result: missing, not a PNG...)
//   std::optional<UIResolvedSprite> s = sprites.Resolve({"RankIcons", "Bronze"});
//
// A SpriteRef's atlas is the SpriteAtlas's Name(); an atlas not added yet is asked for once from the atlas
// source, when one is set (atlases that load on first use, like the game's icon atlases). Textures are made on first use through the uploader (the GL
// renderer in the windowed build); without one, each texture gets a stand-in id (1, 2, ...) so draw lists can be
// built and checked headless. The grey look of an image uses a second texture, the atlas in luminance, made the
// first time it is asked for. An atlas read from a file keeps no pixels once its texture is made (the file is
// read again when a texture must be made anew); pixels given in memory are kept. An unknown atlas or sprite resolves to nothing; each such key is logged once.
// Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Math.h"
#include "platform/base/Result.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteAtlas.h"
#include "platform/ui/UITypes.h"

namespace qb {

// RGBA8 pixels, rows top first.
struct UITextureImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    bool Valid() const {
        return width > 0 && height > 0 && rgba.size() == static_cast<std::size_t>(width) * height * 4;
    }
};

// Makes GPU textures; texture ids are what Dear ImGui draw commands carry (0 is no texture).
class UITextureUploader {
public:
    virtual ~UITextureUploader() = default;
    // A texture of the image (sampled with linear filtering, clamped at the edges); 0 when it failed.
    virtual std::uintptr_t Upload(const UITextureImage& image) = 0;
    virtual void Release(std::uintptr_t texture) = 0;
};

struct UIResolvedSprite {
    std::uintptr_t texture = 0;
    Vector2 textureSize{0};  // pixels
    std::shared_ptr<const Sprite> sprite;
};

// An atlas and the image file its sprites are cut from.
struct UIAtlasFile {
    std::shared_ptr<const SpriteAtlas> atlas;
    std::filesystem::path texture;
};

class UISpriteTextures {
public:
    // Gives the atlas of a name, or nothing; asked at most once per name.
    using AtlasSource = std::function<std::optional<UIAtlasFile>(std::string_view name)>;

    UISpriteTextures() = default;
    ~UISpriteTextures();  // releases the textures through the uploader (its context must still be current)
    UISpriteTextures(const UISpriteTextures&) = delete;
    UISpriteTextures& operator=(const UISpriteTextures&) = delete;

    // Replaces an atlas of the same name. Fails, leaving things as they were, for a null atlas or invalid pixels.
    Result<void> AddAtlas(std::shared_ptr<const SpriteAtlas> atlas, UITextureImage pixels);
    Result<void> AddAtlasFile(std::shared_ptr<const SpriteAtlas> atlas, const std::filesystem::path& pngFile);
    bool HasAtlas(const std::string& name) const { return atlases_.count(name) != 0; }
    // An atlas file that cannot be read is logged (warning) and its sprites resolve to nothing.
    void SetAtlasSource(AtlasSource source) { source_ = std::move(source); }

    // The sprite with its texture (the grey one when `grey`); nothing for an unknown atlas or sprite.
    std::optional<UIResolvedSprite> Resolve(const SpriteRef& ref, bool grey = false);

    // Not owned. Textures made so far are released (through the previous uploader) and made again on use.
    void SetUploader(UITextureUploader* uploader);
    // Releases every texture made so far (they are made again on use), e.g. before the GL context goes.
    void ReleaseTextures();

    // Decodes a PNG (or any format stb_image reads) into RGBA8.
    static Result<UITextureImage> DecodeImage(const std::string& bytes);

private:
    struct Entry {
        std::shared_ptr<const SpriteAtlas> atlas;
        UITextureImage pixels;       // the size always; the pixels may have gone (see `file`)
        std::filesystem::path file;  // where the pixels came from, when from a file
        std::uintptr_t texture = 0;
        std::uintptr_t greyTexture = 0;
        bool failed = false;  // the uploader refused it: not tried again until the atlas is replaced
    };
    // AddAtlas, remembering the file the pixels came from (empty: not from a file).
    Result<void> Add(std::shared_ptr<const SpriteAtlas> atlas, UITextureImage pixels, std::filesystem::path file);
    std::uintptr_t Make(const UITextureImage& image);
    // Whether the entry has its pixels, reading its file again when they were let go (logged when that fails).
    bool HasPixels(Entry& entry);
    static void DropPixels(Entry& entry);

    std::map<std::string, Entry, std::less<>> atlases_;
    std::set<std::string, std::less<>> reported_;
    std::set<std::string, std::less<>> asked_;  // names the source was asked for
    AtlasSource source_;
    UITextureUploader* uploader_ = nullptr;
    std::uintptr_t nextStandIn_ = 1;
};

}  // namespace qb
