// UI fonts: the DejaVu faces found at run time, refused files, the built-in font standing in, and the atlas's
// pixels let go once uploaded.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <imgui.h>

#include "platform/base/ResourceMemory.h"
#include "platform/log/Log.h"
#include "platform/storage/Files.h"
#include "platform/uidraw/ImGuiUIBackend.h"
#include "platform/uidraw/UIFonts.h"
#include "support/TestWorld.h"
#include "support/uidraw/ScopedLogCapture.h"

namespace qb {
namespace {

// A real face for the tests that need one; they skip, or leave out that case, where the file is
// missing.
const std::filesystem::path kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

using LogCapture = test::ScopedLogCapture;

TEST(UIFontsTest, TheDejaVuFacesAreFoundWhereDebianInstallsThem) {
    UIFontsDef def;
    def.textSizes = {20};
    if (!std::filesystem::exists(def.textFaces[0]) || !std::filesystem::exists(def.consoleFaces[0]))
        GTEST_SKIP() << "fonts-dejavu-core is not installed here";
    // Faces are loaded in the UIFonts constructor, so the capture has to exist before it to see
    // what loading logs. Here the first file of each list works and nothing may be logged.
    LogCapture log;
    UIFonts fonts(def);
    EXPECT_EQ(fonts.TextFace(), def.textFaces[0]);
    EXPECT_EQ(fonts.ConsoleFace(), def.consoleFaces[0]);
    EXPECT_TRUE(fonts.Atlas().IsBuilt());
    EXPECT_TRUE(log.sink.Lines().empty());
    // FindGlyph would answer a missing letter with the fallback glyph; the NoFallback form gives
    // null, so it really tells whether the letter was baked.
    EXPECT_NE(fonts.TextFont(20).FindGlyphNoFallback(0x1EA1), nullptr) << "Vietnamese letters are baked";
    EXPECT_NE(fonts.TextFont(20).FindGlyphNoFallback(0x2026), nullptr) << "and the ellipsis";
}

TEST(UIFontsTest, WithoutAnyFaceTheBuiltInFontStandsInAndOneLineSaysSo) {
    LogCapture log;
    UIFontsDef def;
    def.textFaces = {"/nonexistent/label.ttf"};
    def.consoleFaces = {"/nonexistent/console.ttf"};
    def.textSizes = {16, 32};
    UIFonts fonts(def);
    EXPECT_TRUE(fonts.TextUsesBuiltIn());
    EXPECT_TRUE(fonts.ConsoleFace().empty());
    // Labels and console both fail to find a face, yet they share one warning that names the files
    // tried for each.
    ASSERT_EQ(log.sink.Lines().size(), 1u);
    EXPECT_EQ(log.sink.Lines()[0].level, LogLevel::Warning);
    EXPECT_EQ(log.sink.Lines()[0].text,
              "No TrueType font found for labels (/nonexistent/label.ttf) and the console (/nonexistent/console.ttf): "
              "using the built-in font");
    EXPECT_TRUE(fonts.Atlas().IsBuilt());
    // No baked size is 30, so the request goes to the next one up, 32.
    EXPECT_FLOAT_EQ(fonts.TextFont(30).FontSize, 32) << "the built-in font is baked at the sizes asked";
    EXPECT_NE(fonts.TextFont(30).FindGlyphNoFallback('A'), nullptr);
}

TEST(UIFontsTest, LabelsStillDrawWithTheBuiltInFont) {
    LogCapture log;
    ImGuiUIBackendDef def;
    // Empty lists are a different case from files that do not exist: there is no path to name, and
    // the warning says "no files listed" instead.
    def.fonts.textFaces = {};
    def.fonts.consoleFaces = {};
    def.fonts.textSizes = {24};
    ImGuiUIBackend ui(def);
    UIDrawCommand label;
    label.kind = UIDrawCommand::Kind::Text;
    // Corners run bottom-left, top-left, top-right, bottom-right with y upwards, giving a box 300
    // wide and 50 high.
    label.corners = {Vector2(0, 0), Vector2(0, 50), Vector2(300, 50), Vector2(300, 0)};
    label.runs = {{"Play", {1, 1, 1, 1}}};
    label.fontSize = 24;
    UIDrawList list;
    list.commands = {label};
    ui.BuildFrame(list, {540, 960});
    ASSERT_NE(ui.DrawData(), nullptr);
    // Each glyph is a quad of 4 vertices, so "Play" makes 16, and nothing else is in the list to
    // add to it.
    EXPECT_EQ(ui.DrawData()->TotalVtxCount, 16) << "four glyphs";
    EXPECT_EQ(log.sink.Count(LogLevel::Warning, "No TrueType font found for labels (no files listed)"), 1);
}

TEST(UIFontsTest, AFaceThatCannotBeUsedIsReportedAndTheNextOneIsTried) {
    if (!std::filesystem::exists(kDejaVu)) GTEST_SKIP() << "fonts-dejavu-core is not installed here";
    std::string real = files::ReadAll(kDejaVu).Value();
    struct Case {
        std::string name;
        std::string bytes;
        std::string reason;
    };
    // Three ways to be unusable: no bytes at all, enough bytes that are no font, and the first 600
    // bytes of a real font, which begins correctly but lacks the rest. The empty file is told
    // apart by its own reason.
    const std::vector<Case> cases{
        {"empty.ttf", "", "too short to be a font"},
        {"garbage.ttf", std::string(4096, '\x7f'), "FreeType cannot read it"},
        {"truncated.ttf", real.substr(0, 600), "FreeType cannot read it"},
    };
    test::TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::path bad = folder.Path() / c.name;
        ASSERT_TRUE(files::WriteAllAtomic(bad, c.bytes));
        // A fresh capture for each case, so that the count of one line below covers this case
        // alone.
        LogCapture log;
        UIFontsDef def;
        def.textFaces = {bad, kDejaVu};
        // The console gets a good face straight away, so the only warning can come from the
        // labels' list.
        def.consoleFaces = {kDejaVu};
        def.textSizes = {16};
        UIFonts fonts(def);
        EXPECT_EQ(fonts.TextFace(), kDejaVu);
        ASSERT_EQ(log.sink.Lines().size(), 1u);
        EXPECT_TRUE(log.sink.Contains(LogLevel::Warning,
                                      "Font file " + bad.string() + " for labels cannot be used: " + c.reason))
            << log.sink.Lines()[0].text;
    }
}

TEST(UIFontsTest, TextFontPicksTheSmallestBakedSizeTallEnough) {
    UIFontsDef def;
    // What remains to choose from is 18, 28 and 44.
    def.textSizes = {44, 18, 28, -3, 28};  // unordered, a bad size and a repeat
    UIFonts fonts(def);
    struct Case {
        float pixels;
        float baked;
    };
    // A baked size may fall slightly short: 18.9 still takes 18, while 20 moves up to 28. Above
    // the largest, as with 200, the largest is used.
    for (const Case& c : std::vector<Case>{{4, 18}, {18, 18}, {18.9f, 18}, {20, 28}, {28, 28}, {30, 44}, {200, 44}})
        EXPECT_FLOAT_EQ(fonts.TextFont(c.pixels).FontSize, c.baked) << c.pixels;
}

// Once a renderer has the texture the pixels go; a later renderer gets the same pixels baked again from the faces
// the atlas still reads in place (freed or copied faces would show here, or to the sanitizers).
TEST(UIFontsTest, ReleasedPixelsAreCountedGoneAndBakedAgainTheSame) {
    struct Case {
        const char* name;
        std::filesystem::path face;
    };
    // A path that does not exist leads to the built-in font, so both sources of glyphs go through
    // the same steps.
    for (const Case& c : std::vector<Case>{{"DejaVu", kDejaVu}, {"built-in", "/nonexistent/face.ttf"}}) {
        SCOPED_TRACE(c.name);
        // Goes on to the next case instead of skipping the test, so the built-in font is checked
        // even without DejaVu installed.
        if (c.face == kDejaVu && !std::filesystem::exists(kDejaVu)) continue;
        LogCapture log;
        // The count is shared by everything that holds image pixels, so the test compares against
        // this starting value and not against zero.
        const std::int64_t before = ResourceMemory::Held(ResourceKind::ImagePixels);
        {
            UIFontsDef def;
            def.textFaces = def.consoleFaces = {c.face};
            def.textSizes = {16, 40};
            UIFonts fonts(def);
            unsigned char* pixels = nullptr;
            int width = 0, height = 0;
            fonts.Atlas().GetTexDataAsAlpha8(&pixels, &width, &height);
            ASSERT_NE(pixels, nullptr);
            // A copy, because the pointer leads into memory the atlas gives up in ReleasePixels().
            // Alpha8 is one byte per pixel, so width times height is also the size in bytes; the
            // cast makes the product a size_t before it can overflow an int.
            const std::vector<unsigned char> first(pixels, pixels + static_cast<std::size_t>(width) * height);
            EXPECT_EQ(fonts.PixelBytes(), static_cast<std::int64_t>(first.size()));
            EXPECT_EQ(ResourceMemory::Held(ResourceKind::ImagePixels) - before, fonts.PixelBytes());

            fonts.ReleasePixels();
            EXPECT_EQ(fonts.PixelBytes(), 0);
            EXPECT_EQ(ResourceMemory::Held(ResourceKind::ImagePixels), before);
            EXPECT_TRUE(fonts.Atlas().IsBuilt()) << "the glyphs stay for drawing";
            EXPECT_NE(fonts.TextFont(40).FindGlyphNoFallback('A'), nullptr);

            // Asking for the texture again makes the atlas bake it anew. The call refills the
            // pointer and both sizes, as the old pointer is no longer valid after the release.
            fonts.Atlas().GetTexDataAsAlpha8(&pixels, &width, &height);
            ASSERT_NE(pixels, nullptr);
            EXPECT_EQ(std::vector<unsigned char>(pixels, pixels + static_cast<std::size_t>(width) * height), first);
        }
        // The block above has ended and destroyed the fonts, along with the pixels of the second
        // bake.
        EXPECT_EQ(ResourceMemory::Held(ResourceKind::ImagePixels), before) << "nothing counted once the fonts go";
    }
}

}  // namespace
}  // namespace qb
