// UISpriteTextures: atlas registration, PNG decoding and lazily made (and greyed) textures.
#include "platform/uidraw/UISpriteTextures.h"

#include <cmath>
#include <cstring>
#include <limits>

#include <stb_image.h>

#include "platform/base/ResourceMemory.h"
#include "platform/log/Log.h"
#include "platform/storage/Files.h"

namespace qb {

namespace {

// Larger images are beyond what phones sample from; refusing them keeps a hostile file from costing gigabytes.
constexpr int kMaxSide = 8192;

// The three weights sum to 1, so white stays white and each pixel keeps its brightness: pure red
// (255, 0, 0) gives 76.245, rounded to 76 in all three channels. Alpha is not touched, so the grey
// texture has the same cut-out shape and the same sprite coordinates as the coloured one. It works
// on a copy, because the entry's own pixels may still be needed for the coloured texture.
UITextureImage Greyed(const UITextureImage& image) {
    UITextureImage grey = image;
    for (std::size_t i = 0; i + 3 < grey.rgba.size(); i += 4) {
        float l = 0.299f * grey.rgba[i] + 0.587f * grey.rgba[i + 1] + 0.114f * grey.rgba[i + 2];
        auto v = static_cast<std::uint8_t>(std::lround(std::min(l, 255.0f)));
        grey.rgba[i] = grey.rgba[i + 1] = grey.rgba[i + 2] = v;
    }
    return grey;
}

// The image in `file`; the error names the file when it is there but no image.
Result<UITextureImage> ReadImageFile(const std::filesystem::path& file) {
    Result<std::string> bytes = files::ReadAll(file);
    if (!bytes) return Error{bytes.ErrorMessage()};
    Result<UITextureImage> image = UISpriteTextures::DecodeImage(bytes.Value());
    if (!image) return Error{Format("{0}: {1}", file.string(), image.ErrorMessage())};
    return image;
}

}  // namespace

// Textures go first, while the uploader is still set. Dropping the pixels then takes this object's
// share out of the ResourceMemory tally.
UISpriteTextures::~UISpriteTextures() {
    ReleaseTextures();
    for (auto& [name, entry] : atlases_) DropPixels(entry);
}

// The size is read before the vector is emptied, so the tally falls by exactly what was added. A
// second call subtracts 0. Width and height stay on purpose: HasPixels checks a file read again
// against them, and Resolve reports them as the texture size.
void UISpriteTextures::DropPixels(Entry& entry) {
    ResourceMemory::Remove(ResourceKind::ImagePixels, static_cast<std::int64_t>(entry.pixels.rgba.size()));
    entry.pixels.rgba = {};
}

bool UISpriteTextures::HasPixels(Entry& entry) {
    if (!entry.pixels.rgba.empty()) return true;
    Result<UITextureImage> image = Error{"no image file"};
    if (!entry.file.empty()) image = ReadImageFile(entry.file);
    // Sprite rectangles and the reported texture size belong to the first image, so a file that
    // has since changed its dimensions is refused like one that cannot be read.
    if (!image || image.Value().width != entry.pixels.width || image.Value().height != entry.pixels.height) {
        Log::Warning("UI image: atlas '{0}' cannot be read again from {1}; its images are drawn as plain quads",
                     entry.atlas->Name(), entry.file.string());
        return false;
    }
    entry.pixels = std::move(image).Value();
    ResourceMemory::Add(ResourceKind::ImagePixels, static_cast<std::int64_t>(entry.pixels.rgba.size()));
    return true;
}

Result<UITextureImage> UISpriteTextures::DecodeImage(const std::string& bytes) {
    // stb_image takes the length as an int, so a longer buffer is refused before the cast could
    // change its size.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return Error{"no image data"};
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    int len = static_cast<int>(bytes.size());
    int w = 0, h = 0, n = 0;
    // Only the header is read here, so the side limit applies before any memory is spent on
    // decoding the pixels.
    if (!stbi_info_from_memory(data, len, &w, &h, &n))
        return Error{Format("not an image ({0})", stbi_failure_reason())};
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide)
        return Error{Format("image of {0} x {1} pixels is outside 1..{2}", w, h, kMaxSide)};
    // The final 4 asks for four channels whatever the file holds, which the width * height * 4
    // copy below relies on. `n` still receives the file's own channel count and is not used.
    stbi_uc* pixels = stbi_load_from_memory(data, len, &w, &h, &n, 4);
    if (!pixels) return Error{Format("image cannot be decoded ({0})", stbi_failure_reason())};
    UITextureImage image;
    image.width = w;
    image.height = h;
    image.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
    // The buffer belongs to stb_image and must be given back through its own function; the result
    // holds a copy.
    stbi_image_free(pixels);
    return image;
}

Result<void> UISpriteTextures::AddAtlas(std::shared_ptr<const SpriteAtlas> atlas, UITextureImage pixels) {
    return Add(std::move(atlas), std::move(pixels), {});
}

// Both checks come before anything is changed, so a failed call leaves an earlier atlas of the
// same name in place with its textures.
Result<void> UISpriteTextures::Add(std::shared_ptr<const SpriteAtlas> atlas, UITextureImage pixels,
                                   std::filesystem::path file) {
    if (!atlas) return Error{"no atlas given"};
    if (!pixels.Valid())
        return Error{Format("atlas {0}: pixels of {1} x {2} do not match {3} bytes", atlas->Name(), pixels.width,
                            pixels.height, pixels.rgba.size())};
    // The name is copied out now because `atlas` is moved into the entry further down, while the
    // name is still needed as the map key.
    std::string name = atlas->Name();
    auto it = atlases_.find(name);
    if (it != atlases_.end()) {
        if (uploader_) {
            if (it->second.texture) uploader_->Release(it->second.texture);
            if (it->second.greyTexture) uploader_->Release(it->second.greyTexture);
        }
        DropPixels(it->second);
        atlases_.erase(it);
    }
    // The new atlas may hold what the old one lacked, so its warnings may be logged afresh. The
    // slash keeps the match to this name: "RankIcons/" and "RankIcons/Bronze" go,
    // "RankIcons2/Bronze" stays.
    std::erase_if(reported_, [&](const std::string& key) { return key.starts_with(name + "/"); });
    asked_.erase(name);
    // Counted before the move below, after which `pixels` would no longer tell its size.
    ResourceMemory::Add(ResourceKind::ImagePixels, static_cast<std::int64_t>(pixels.rgba.size()));
    atlases_.emplace(name, Entry{std::move(atlas), std::move(pixels), std::move(file)});
    return Success();
}

Result<void> UISpriteTextures::AddAtlasFile(std::shared_ptr<const SpriteAtlas> atlas,
                                            const std::filesystem::path& pngFile) {
    if (!atlas) return Error{"no atlas given"};
    Result<UITextureImage> image = ReadImageFile(pngFile);
    if (!image) return Error{Format("atlas {0}: {1}", atlas->Name(), image.ErrorMessage())};
    return Add(std::move(atlas), std::move(image).Value(), pngFile);
}

std::uintptr_t UISpriteTextures::Make(const UITextureImage& image) {
    if (!uploader_) return nextStandIn_++;
    return uploader_->Upload(image);
}

// Goes from atlas to sprite to texture, and each step can end in nothing. The sprite is looked up
// before the texture, so an unknown sprite never causes an upload.
std::optional<UIResolvedSprite> UISpriteTextures::Resolve(const SpriteRef& ref, bool grey) {
    // A missing atlas is reported once for all its sprites, a missing sprite once for itself.
    auto report = [&](const std::string& key, const char* pattern) {
        if (reported_.insert(key).second) Log::Warning(pattern, ref.name, ref.atlas);
        return std::nullopt;
    };
    const std::string atlasKey = ref.atlas + "/";
    auto it = atlases_.find(ref.atlas);
    // The name is marked as asked last, only when the atlas is missing and a source is set. A name
    // that failed before there was a source can therefore still be asked for later.
    if (it == atlases_.end() && source_ && asked_.insert(ref.atlas).second) {
        if (std::optional<UIAtlasFile> found = source_(ref.atlas); found && found->atlas) {
            if (Result<void> added = AddAtlasFile(found->atlas, found->texture); !added) {
                Log::Warning("UI image: atlas '{0}' cannot be used ({1}); its images are drawn as plain quads",
                             ref.atlas, added.ErrorMessage());
                // This marks the atlas as reported, so the general warning below does not follow
                // the more exact one just logged.
                reported_.insert(atlasKey);
            }
            // Looked up again because the map has changed; it still finds nothing if the add
            // failed or the atlas goes by another Name().
            it = atlases_.find(ref.atlas);
        }
    }
    if (it == atlases_.end())
        return report(atlasKey,
                      "UI image: atlas '{1}' (of sprite '{0}') is not known; its images are drawn as plain quads");
    Entry& entry = it->second;
    std::shared_ptr<const Sprite> sprite = entry.atlas->GetSprite(ref.name);
    if (!sprite)
        return report(atlasKey + ref.name, "UI image: sprite '{0}' in atlas '{1}' is not known; drawn as a plain quad");
    // A reference, so the id made below is stored in the entry and the next call returns it
    // directly.
    std::uintptr_t& texture = grey ? entry.greyTexture : entry.texture;
    // `failed` is shared by both looks and stops a hopeless read or upload from being repeated on
    // each draw. A texture already made is still returned.
    if (!texture && !entry.failed) {
        if (!HasPixels(entry)) {
            entry.failed = true;
        } else {
            texture = grey ? Make(Greyed(entry.pixels)) : Make(entry.pixels);
            entry.failed = texture == 0;  // the uploader said why
            // Once on the GPU, pixels that the file gives again are not kept (the grey look reads it again).
            if (texture && uploader_ && !entry.file.empty()) DropPixels(entry);
        }
    }
    if (!texture) return std::nullopt;
    return UIResolvedSprite{
        texture, {static_cast<float>(entry.pixels.width), static_cast<float>(entry.pixels.height)}, std::move(sprite)};
}

void UISpriteTextures::SetUploader(UITextureUploader* uploader) {
    // Must come before the pointer changes: the ids belong to the old uploader, and only it can
    // release them.
    ReleaseTextures();
    uploader_ = uploader;
}

void UISpriteTextures::ReleaseTextures() {
    for (auto& [name, entry] : atlases_) {
        if (uploader_) {
            if (entry.texture) uploader_->Release(entry.texture);
            if (entry.greyTexture) uploader_->Release(entry.greyTexture);
        }
        // Zero makes Resolve build the texture again on next use. Clearing `failed` gives atlases
        // that were refused another try, for example with a new uploader.
        entry.texture = entry.greyTexture = 0;
        entry.failed = false;
    }
}

}  // namespace qb
