// UIFonts: finding the TrueType faces, checking them with FreeType, and baking the atlas.
#include "platform/uidraw/UIFonts.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <imgui.h>
#include <imgui_freetype.h>

#include "platform/base/ResourceMemory.h"
#include "platform/log/Log.h"
#include "platform/storage/Files.h"

namespace qb {

namespace {

// Bigger files are not fonts we ship; reading them would only cost memory.
constexpr std::uintmax_t kMaxFaceBytes = 32u << 20;

// Latin with its supplements, what Vietnamese needs, general punctuation and the euro sign.
const ImWchar kTextRanges[] = {0x0020, 0x00FF, 0x0100, 0x017F, 0x01A0, 0x01B0, 0x0300, 0x0323,
                               0x1EA0, 0x1EF9, 0x2010, 0x205E, 0x20AC, 0x20AC, 0};

// Names the searched files in the warning, as in "a.ttf, b.ttf".
std::string Join(const std::vector<std::filesystem::path>& paths) {
    std::string out;
    for (const auto& p : paths) out += (out.empty() ? "" : ", ") + p.string();
    return out.empty() ? "no files listed" : out;
}

}  // namespace

// Opens the bytes with a FreeType library of its own, which is gone again on return; nothing is
// kept from the check. `reason` is written only on failure and may be null.
bool UIFonts::CanUseFace(const std::string& bytes, std::string* reason) {
    auto fail = [&](std::string why) {
        if (reason) *reason = std::move(why);
        return false;
    };
    if (bytes.size() < 12) return fail("too short to be a font");
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return fail("FreeType did not start");
    FT_Face face = nullptr;
    // FreeType reads the bytes in place instead of copying them, so they must stay put until
    // FT_Done_Face.
    FT_Error error = FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.data()),
                                        static_cast<FT_Long>(bytes.size()), 0, &face);
    bool ok = false;
    if (error != 0) {
        fail(Format("FreeType cannot read it (error {0})", static_cast<int>(error)));
    } else if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
        fail("it has no Unicode character map");
    } else {
        ok = true;
    }
    // The face goes before the library it was opened from; it is still null when opening failed.
    if (face) FT_Done_Face(face);
    FT_Done_FreeType(library);
    return ok;
}

// Finds both faces before building, because Build looks their bytes up by path. With both roles
// unfilled the single warning reads "labels (...) and the console (...)".
UIFonts::UIFonts(const UIFontsDef& def) : atlas_(std::make_unique<ImFontAtlas>()) {
    textFace_ = FindFace(def.textFaces, "labels");
    consoleFace_ = FindFace(def.consoleFaces, "the console");
    std::string missing;
    if (textFace_.empty()) missing = "labels (" + Join(def.textFaces) + ")";
    if (consoleFace_.empty())
        missing += (missing.empty() ? "" : " and ") + ("the console (" + Join(def.consoleFaces) + ")");
    if (!missing.empty()) Log::Warning("No TrueType font found for {0}: using the built-in font", missing);
    Build(def);
}

UIFonts::~UIFonts() {
    // Must come before the members go: the atlas's destructor frees any font data marked as its
    // own, but these bytes belong to the strings in bytes_.
    LetGoOfFaces();
    ResourceMemory::Remove(ResourceKind::ImagePixels, countedPixels_);
}

void UIFonts::LetGoOfFaces() {
    // Matches by address, so only our faces are taken back. The built-in font's data was allocated
    // by the atlas and stays marked for it to free.
    for (ImFontConfig& config : atlas_->ConfigData)
        for (const auto& [path, bytes] : bytes_)
            if (config.FontData == bytes->data()) config.FontDataOwnedByAtlas = false;
}

// A 512 x 256 atlas holds 131,072 bytes as alpha only, and 655,360 while the RGBA copy exists as
// well.
std::int64_t UIFonts::PixelBytes() const {
    const std::int64_t texels = ResourceMemory::ImageBytes(atlas_->TexWidth, atlas_->TexHeight, 1);
    return (atlas_->TexPixelsAlpha8 ? texels : 0) + (atlas_->TexPixelsRGBA32 ? 4 * texels : 0);
}

void UIFonts::Recount() {
    const std::int64_t now = PixelBytes();
    // Reports only the change since the last count, which is negative after ReleasePixels.
    // countedPixels_ thus stays equal to this object's share, and the destructor removes exactly
    // that.
    ResourceMemory::Add(ResourceKind::ImagePixels, now - countedPixels_);
    countedPixels_ = now;
}

void UIFonts::ReleasePixels() {
    atlas_->ClearTexData();
    Recount();
}

// The pointer stays valid while bytes_ grows, since each string sits in its own heap allocation.
// Null when the path was never loaded, as for the empty path.
const std::string* UIFonts::FaceBytes(const std::filesystem::path& path) {
    for (const auto& [p, bytes] : bytes_)
        if (p == path) return bytes.get();
    return nullptr;
}

std::filesystem::path UIFonts::FindFace(const std::vector<std::filesystem::path>& candidates, const char* role) {
    for (const auto& path : candidates) {
        if (FaceBytes(path)) return path;  // already read and checked for the other role
        std::error_code ec;
        // A path that does not exist or is not a regular file is passed over without a warning.
        if (!std::filesystem::is_regular_file(path, ec)) continue;
        // The size is checked before reading, so an oversized file never enters memory.
        std::uintmax_t size = std::filesystem::file_size(path, ec);
        if (ec || size > kMaxFaceBytes) {
            Log::Warning("Font file {0} for {1} cannot be used: {2}", path.string(), role,
                         ec ? ec.message() : std::string("larger than 32 MB"));
            continue;
        }
        Result<std::string> read = files::ReadAll(path);
        if (!read) {
            Log::Warning("Font file {0} for {1} cannot be used: {2}", path.string(), role, read.ErrorMessage());
            continue;
        }
        std::string reason;
        if (!CanUseFace(read.Value(), &reason)) {
            Log::Warning("Font file {0} for {1} cannot be used: {2}", path.string(), role, reason);
            continue;
        }
        // Stored only after passing every check. The atlas will hold a raw pointer to this
        // string's data, so it must not be changed or moved from later.
        bytes_.emplace_back(path, std::make_unique<std::string>(std::move(read).Value()));
        return path;
    }
    return {};
}

void UIFonts::Build(const UIFontsDef& def) {
    std::vector<float> sizes;
    for (float s : def.textSizes)
        if (std::isfinite(s) && s > 0) sizes.push_back(std::min(s, 256.0f));
    // TextFont relies on the ascending order, and unique only removes neighbours. Sizes of 44,
    // 300, 18 and 18 become 18, 44 and 256.
    std::sort(sizes.begin(), sizes.end());
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    // At least one size must remain, because TextFont falls back to text_.back().
    if (sizes.empty()) sizes.push_back(28);
    float consoleSize =
        std::isfinite(def.consoleSize) && def.consoleSize > 0 ? std::min(def.consoleSize, 64.0f) : 15.0f;

    auto add = [&](const std::filesystem::path& face, float size, const ImWchar* ranges) {
        ImFontConfig cfg;
        cfg.SizePixels = size;
        // Dear ImGui copies a face it does not own for every size added (3 MB for the five); told that it owns
        // ours, it reads them in place. LetGoOfFaces takes that back before the atlas could free them.
        cfg.FontDataOwnedByAtlas = true;
        const std::string* bytes = face.empty() ? nullptr : FaceBytes(face);
        if (!bytes) return atlas_->AddFontDefault(&cfg);
        return atlas_->AddFontFromMemoryTTF(const_cast<char*>(bytes->data()), static_cast<int>(bytes->size()), size,
                                            &cfg, ranges);
    };
    auto addAll = [&] {
        // On the second run the old pointers refer to fonts the atlas has already deleted.
        text_.clear();
        // Dear ImGui keeps the pointer to the ranges without copying them, hence the static array.
        for (float s : sizes) text_.push_back(add(textFace_, s, kTextRanges));
        console_ = add(consoleFace_, consoleSize, kTextRanges);
    };

    atlas_->FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
    // The texture's height is what the glyphs fill, not the next power of two (a third of it went unused).
    atlas_->Flags |= ImFontAtlasFlags_NoMouseCursors | ImFontAtlasFlags_NoPowerOfTwoHeight;
    addAll();
    if (!atlas_->Build()) {
        // The faces passed FreeType's check, so this is unexpected: keep the UI readable with the built-in font.
        Log::Error("Font atlas could not be built from {0} and {1}: using the built-in font", textFace_.string(),
                   consoleFace_.string());
        // Clear frees font data marked as the atlas's own, so the faces have to be taken back
        // first.
        LetGoOfFaces();
        atlas_->Clear();
        // An empty path makes `add` choose the built-in font, and TextUsesBuiltIn then reports it.
        textFace_.clear();
        consoleFace_.clear();
        addAll();
        atlas_->Build();
    }
    Recount();
}

// With 18, 28, 44 and 68 baked, 29 pixels accepts 28 (the limit is 27.55), 30 moves up to 44 (the
// limit is 28.5), and 80 gets the largest, 68.
const ImFont& UIFonts::TextFont(float pixels) const {
    for (const ImFont* f : text_)
        if (f->FontSize >= pixels * 0.95f) return *f;
    return *text_.back();
}

}  // namespace qb
