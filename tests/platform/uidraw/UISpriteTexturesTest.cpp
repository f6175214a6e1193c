// Sprite textures: atlas images read from files that may be missing or damaged, textures made once through the
// uploader, atlases found on first use, and pixels let go once uploaded.
#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <string>
#include <vector>

#include "platform/base/ResourceMemory.h"
#include "platform/storage/Files.h"
#include "platform/uidraw/UISpriteTextures.h"
#include "support/TestWorld.h"
#include "support/uidraw/ScopedLogCapture.h"

namespace qb {
namespace {

// Drives a sprite registry against a fake uploader that hands out counted handles instead of
// making GPU textures. A test adds atlases from memory, from PNG files or through a source
// callback, then calls Resolve, and the uploader's two lists show which uploads and releases that
// caused. The uploader stores the image before it decides whether to fail, so refused uploads are
// counted too, and handle 0 stands for failure. It is declared before the registry wherever both
// are used, because the registry still releases textures through it while being destroyed.
struct CountingUploader final : UITextureUploader {
    std::uintptr_t Upload(const UITextureImage& image) override {
        uploads.push_back(image);
        return fail ? 0 : next++;
    }
    void Release(std::uintptr_t texture) override { released.push_back(texture); }
    std::vector<UITextureImage> uploads;
    std::vector<std::uintptr_t> released;
    std::uintptr_t next = 100;
    bool fail = false;
};

// The sprite's rect is 2x1, while several tests pair this atlas with a 4x2 image. A reported size
// of 4x2 therefore must come from the image and not from the sprite.
std::shared_ptr<SpriteAtlas> Atlas(const std::string& name = "Icons") {
    auto atlas = std::make_shared<SpriteAtlas>(name);
    atlas->Add({.name = "Bronze", .rect = {0, 0, 2, 1}});
    return atlas;
}

UITextureImage Red2x1() { return {2, 1, {255, 0, 0, 255, 255, 0, 0, 255}}; }

// Each channel, alpha included, is 200. Such a pixel is already grey, so a grey copy of it keeps
// 200 in its colour channels.
std::string Png(int w, int h) {
    std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4, 200);
    std::string out;
    // The writer may deliver the file in several pieces, so the callback appends to the string
    // passed as its context instead of assigning.
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size); },
        &out, w, h, 4, rgba.data(), w * 4);
    return out;
}

TEST(UISpriteTexturesTest, ImageFilesThatCannotBeUsedAreRefusedWithTheirReason) {
    std::string good = Png(4, 2);
    // A PNG whose header claims 100000 pixels a side: refused before anything is decoded.
    std::string huge = good;
    // Bytes 16 to 19 of a PNG hold the width, highest byte first: 00 01 86 A0 is 100000.
    huge[16] = 0, huge[17] = 1, huge[18] = char(0x86), huge[19] = char(0xA0);
    struct Case {
        std::string name;
        std::string bytes;
        std::string reason;
    };
    // Each case expects a different reason, so a file refused at the wrong stage fails the test.
    // The truncated file must still be recognised as an image and fail later, when its pixels are
    // decoded.
    const std::vector<Case> cases{
        {"empty", "", "no image data"},
        {"text", "not a picture at all", "not an image"},
        {"truncated", good.substr(0, good.size() / 2), "cannot be decoded"},
        {"huge", huge, "outside 1..8192"},
    };
    test::TempFolder folder;
    UISpriteTextures sprites;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::path file = folder.Path() / (c.name + ".png");
        ASSERT_TRUE(files::WriteAllAtomic(file, c.bytes));
        Result<void> added = sprites.AddAtlasFile(Atlas(), file);
        ASSERT_FALSE(added);
        EXPECT_NE(added.ErrorMessage().find(c.reason), std::string::npos) << added.ErrorMessage();
        // A refused file must not leave a half-registered atlas behind. The registry is shared by
        // the cases, so such a leftover would also show in the ones that follow.
        EXPECT_FALSE(sprites.HasAtlas("Icons"));
    }
    EXPECT_FALSE(sprites.AddAtlasFile(Atlas(), folder.Path() / "missing.png"));
    EXPECT_FALSE(sprites.AddAtlas(nullptr, Red2x1()));
    // A 2x2 RGBA image needs 2 * 2 * 4 = 16 bytes, and this one has 3.
    EXPECT_FALSE(sprites.AddAtlas(Atlas(), UITextureImage{2, 2, {1, 2, 3}})) << "pixels that do not match the size";

    std::filesystem::path file = folder.Path() / "good.png";
    ASSERT_TRUE(files::WriteAllAtomic(file, good));
    ASSERT_TRUE(sprites.AddAtlasFile(Atlas(), file));
    // No uploader was set on this registry, yet Resolve still answers and gives the size of the
    // image.
    auto resolved = sprites.Resolve({"Icons", "Bronze"});
    ASSERT_TRUE(resolved);
    EXPECT_EQ(resolved->textureSize, Vector2(4, 2));
}

TEST(UISpriteTexturesTest, TexturesAreMadeOnceGreyOnlyWhenAskedAndReleasedWithTheirAtlas) {
    CountingUploader uploader;
    {
        UISpriteTextures sprites;
        sprites.SetUploader(&uploader);
        ASSERT_TRUE(sprites.AddAtlas(Atlas(), Red2x1()));
        // The uploader counts up from 100, so a second upload would show at once as handle 101.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(sprites.Resolve({"Icons", "Bronze"})->texture, 100u);
        ASSERT_EQ(uploader.uploads.size(), 1u);
        // The grey look is a texture of its own, made on the first request for it and stored
        // beside the coloured one.
        EXPECT_EQ(sprites.Resolve({"Icons", "Bronze"}, true)->texture, 101u);
        ASSERT_EQ(uploader.uploads.size(), 2u);
        // Red weighs 0.299 in the usual luminance formula: 0.299 * 255 = 76.2, stored as 76. Alpha
        // is not part of the sum and stays 255.
        EXPECT_EQ(uploader.uploads[1].rgba[0], 76) << "the grey copy holds red's luminance";
        EXPECT_EQ(uploader.uploads[1].rgba[1], 76);
        EXPECT_EQ(uploader.uploads[1].rgba[3], 255);

        // Adding an atlas under a name already in use replaces the old one. Both of its textures
        // are released, and the next Resolve uploads the new image as 102.
        ASSERT_TRUE(sprites.AddAtlas(Atlas(), Red2x1()));  // replaced: its textures go
        EXPECT_EQ(uploader.released, (std::vector<std::uintptr_t>{100, 101}));
        EXPECT_EQ(sprites.Resolve({"Icons", "Bronze"})->texture, 102u);
    }
    EXPECT_EQ(uploader.released.back(), 102u) << "the rest go with the registry";
}

// An atlas from a file keeps no pixels once its texture is made; the grey look and textures made again read
// the file anew. Pixels given in memory are kept, as nothing could give them again.
TEST(UISpriteTexturesTest, PixelsFromAFileAreNotKeptOnceUploaded) {
    test::ScopedLogCapture log;
    test::TempFolder folder;
    const std::filesystem::path file = folder.Path() / "icons.png";
    ASSERT_TRUE(files::WriteAllAtomic(file, Png(4, 2)));
    // The counter is shared by the whole process, so the test measures against the value it finds
    // at the start.
    const std::int64_t before = ResourceMemory::Held(ResourceKind::ImagePixels);
    auto held = [&] { return ResourceMemory::Held(ResourceKind::ImagePixels) - before; };
    CountingUploader uploader;
    {
        UISpriteTextures sprites;
        sprites.SetUploader(&uploader);
        ASSERT_TRUE(sprites.AddAtlasFile(Atlas("Icons"), file));
        ASSERT_TRUE(sprites.AddAtlas(Atlas("Memory"), Red2x1()));
        // The file's image takes 32 bytes and the one from memory 8, so 40 are held before the
        // first upload.
        EXPECT_EQ(held(), 4 * 2 * 4 + 2 * 1 * 4);

        ASSERT_TRUE(sprites.Resolve({"Icons", "Bronze"}));
        ASSERT_TRUE(sprites.Resolve({"Memory", "Bronze"}));
        // The uploader has its own copies of both images by now, but they are not part of this
        // count.
        EXPECT_EQ(held(), 2 * 1 * 4) << "only the pixels given in memory are kept";

        // The file's pixels were dropped after the first upload, so this request has to decode the
        // file again, and it must drop them again afterwards.
        auto grey = sprites.Resolve({"Icons", "Bronze"}, true);
        ASSERT_TRUE(grey);
        EXPECT_EQ(grey->textureSize, Vector2(4, 2));
        // The three uploads are Icons, Memory and the grey Icons.
        ASSERT_EQ(uploader.uploads.size(), 3u);
        EXPECT_EQ(uploader.uploads[2].rgba[0], 200) << "the grey look of the file's pixels";
        EXPECT_EQ(held(), 2 * 1 * 4);

        sprites.ReleaseTextures();  // as when the GL context goes: made again on use, from the file
        ASSERT_TRUE(sprites.Resolve({"Icons", "Bronze"}));
        ASSERT_EQ(uploader.uploads.size(), 4u);
        EXPECT_TRUE(uploader.uploads[3].Valid());

        // The coloured texture was made again just before this, but the grey one was not. Spoiling
        // the file now leaves one look that can be served and one that cannot.
        ASSERT_TRUE(files::WriteAllAtomic(file, "gone bad"));
        EXPECT_FALSE(sprites.Resolve({"Icons", "Bronze"}, true)) << "the file cannot give the pixels again";
        EXPECT_FALSE(sprites.Resolve({"Icons", "Bronze"}, true));
        // Two failed requests give one warning, so a widget that asks in each frame does not flood
        // the log.
        EXPECT_EQ(log.sink.Count(LogLevel::Warning), 1);
        EXPECT_TRUE(log.sink.Contains(LogLevel::Warning, "atlas 'Icons' cannot be read again"));
        EXPECT_TRUE(sprites.Resolve({"Icons", "Bronze"})) << "the texture made stays usable";
    }
    EXPECT_EQ(held(), 0) << "nothing counted once the registry goes";
}

TEST(UISpriteTexturesTest, AFailedUploadIsNotRetriedEveryFrame) {
    CountingUploader uploader;
    uploader.fail = true;
    UISpriteTextures sprites;
    sprites.SetUploader(&uploader);
    ASSERT_TRUE(sprites.AddAtlas(Atlas(), Red2x1()));
    // The failure is remembered: five requests lead to a single upload attempt.
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(sprites.Resolve({"Icons", "Bronze"}));
    EXPECT_EQ(uploader.uploads.size(), 1u);
}

TEST(UISpriteTexturesTest, AnUnknownAtlasIsAskedForOnceFromTheSource) {
    test::ScopedLogCapture log;
    test::TempFolder folder;
    ASSERT_TRUE(files::WriteAllAtomic(folder.Path() / "icons.png", Png(2, 1)));
    ASSERT_TRUE(files::WriteAllAtomic(folder.Path() / "broken.png", "junk"));
    std::vector<std::string> asked;
    UISpriteTextures sprites;
    // The callback keeps references to the list and the folder. Both are declared before the
    // registry and so outlive it.
    sprites.SetAtlasSource([&](std::string_view name) -> std::optional<UIAtlasFile> {
        asked.emplace_back(name);
        if (name == "Icons") return UIAtlasFile{Atlas("Icons"), folder.Path() / "icons.png"};
        if (name == "Broken") return UIAtlasFile{Atlas("Broken"), folder.Path() / "broken.png"};
        return std::nullopt;
    });
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_TRUE(sprites.Resolve({"Icons", "Bronze"}));
        EXPECT_FALSE(sprites.Resolve({"Broken", "Bronze"}));
        EXPECT_FALSE(sprites.Resolve({"Nowhere", "Bronze"}));
        EXPECT_FALSE(sprites.Resolve({"Nowhere", "Silver"}));
    }
    // Twelve requests lead to three questions. Success, a broken file and an unknown name are all
    // remembered by atlas name, so asking for a second sprite of "Nowhere" does not ask the source
    // again.
    EXPECT_EQ(asked, (std::vector<std::string>{"Icons", "Broken", "Nowhere"}));
    EXPECT_EQ(log.sink.Count(LogLevel::Warning), 2) << "one line per atlas that failed";
    EXPECT_TRUE(log.sink.Contains(LogLevel::Warning, "atlas 'Broken' cannot be used"));
    // The warning names the sprite whose request came first, "Bronze", and the later request for
    // "Silver" adds no line.
    EXPECT_TRUE(log.sink.Contains(LogLevel::Warning, "atlas 'Nowhere' (of sprite 'Bronze') is not known"));
}

}  // namespace
}  // namespace qb
