// UIFonts: the UI's fonts in one Dear ImGui font atlas, rasterised by FreeType: the label face and the log
// console's face, TrueType files found at run time (DejaVu from fonts-dejavu-core), Dear ImGui's built-in
// font when none of them can be read.
//
//   UIFonts fonts(UIFontsDef{});          reads the faces and builds the atlas (RGBA pixels, not uploaded)
//   const ImFont& f = fonts.TextFont(30); the baked size best for drawing 30 pixels high
//   fonts.Atlas()                         what a renderer uploads; outlives every context that uses it
//   fonts.ReleasePixels()                 once uploaded: the atlas's pixels go (baked again when asked for)
//
// Each face is the first file of its list that exists and that FreeType can open as a Unicode face; a file
// that is there but cannot be used is logged (warning) and the next one is tried. When a role finds nothing,
// one warning line says so and the built-in font stands in for it, baked at the same sizes. Labels are baked
// at every size of `textSizes` with Latin, Vietnamese and general punctuation. Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct ImFont;
struct ImFontAtlas;

namespace qb {

struct UIFontsDef {
    std::vector<std::filesystem::path> textFaces = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                                                    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
    std::vector<std::filesystem::path> consoleFaces = {"/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
                                                       "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
    std::vector<float> textSizes = {18, 28, 44, 68};  // pixel heights baked for labels (non-positive ones dropped)
    float consoleSize = 15;                           // pixel height of the console's face
};

class UIFonts {
public:
    explicit UIFonts(const UIFontsDef& def = {});
    ~UIFonts();
    UIFonts(const UIFonts&) = delete;
    UIFonts& operator=(const UIFonts&) = delete;

    ImFontAtlas& Atlas() const { return *atlas_; }
    // The label face baked at the smallest size at least `pixels` high (within 5 %), else at the largest.
    const ImFont& TextFont(float pixels) const;
    const ImFont& ConsoleFont() const { return *console_; }
    // The files in use; empty where the built-in font stands in.
    const std::filesystem::path& TextFace() const { return textFace_; }
    const std::filesystem::path& ConsoleFace() const { return consoleFace_; }
    bool TextUsesBuiltIn() const { return textFace_.empty(); }

    // Frees the atlas's pixels (a renderer has its texture); the glyphs stay, and Dear ImGui bakes the pixels
    // again from the faces if they are asked for.
    void ReleasePixels();
    // Bytes of atlas pixels held now (one byte a texel, four more while an RGBA copy exists).
    std::int64_t PixelBytes() const;

    // Whether FreeType opens these bytes as a face with a Unicode map; the reason when it does not.
    static bool CanUseFace(const std::string& bytes, std::string* reason = nullptr);

private:
    std::filesystem::path FindFace(const std::vector<std::filesystem::path>& candidates, const char* role);
    const std::string* FaceBytes(const std::filesystem::path& path);
    void Build(const UIFontsDef& def);
    void Recount();       // brings ResourceMemory's image pixels to PixelBytes()
    void LetGoOfFaces();  // the atlas reads the faces in `bytes_` but must never free them

    std::unique_ptr<ImFontAtlas> atlas_;
    std::vector<std::pair<std::filesystem::path, std::unique_ptr<std::string>>> bytes_;  // kept for the atlas
    std::filesystem::path textFace_;
    std::filesystem::path consoleFace_;
    std::vector<ImFont*> text_;  // by ascending size
    ImFont* console_ = nullptr;
    std::int64_t countedPixels_ = 0;
};

}  // namespace qb
