// Label layout: line breaks, wrapping at spaces and inside long words, and the alignment of the block.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <imgui.h>

#include "platform/uidraw/UIFonts.h"
#include "platform/uidraw/UITextLayout.h"

namespace qb {
namespace {

// Lays out short strings with a real 32-unit font and checks line counts, glyph counts and glyph
// positions. The font set is built once for the suite and shared through a static pointer, so
// tests must treat it as read-only. Expected widths are measured with the same layout code instead
// of being written as numbers, which keeps the cases independent of the font's exact metrics.
class UITextLayoutTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        UIFontsDef def;
        def.textSizes = {32};
        fonts = new UIFonts(def);
    }
    static void TearDownTestSuite() {
        delete fonts;
        fonts = nullptr;
    }
    // The advance of a text on one line at 32 units.
    static float Width(const std::string& text) {
        // A box width of 0 turns wrapping off, so the block's width is the full advance of the
        // text.
        return UITextLayout::Layout({{text, {1, 1, 1, 1}}}, Font(), 32, {0, 0}, UIAlignment::UpperLeft).size.x;
    }
    static const ImFont& Font() { return fonts->TextFont(32); }
    static UITextLayoutResult Lay(const std::string& text, float width, UIAlignment a = UIAlignment::UpperLeft) {
        // The box is 200 high, which gives the vertical alignments room to move a single 32-unit
        // line.
        return UITextLayout::Layout({{text, {1, 1, 1, 1}}}, Font(), 32, {width, 200}, a);
    }
    static UIFonts* fonts;
};
// A static member that is not inline needs this definition outside the class, or the program does
// not link.
UIFonts* UITextLayoutTest::fonts = nullptr;

TEST_F(UITextLayoutTest, LinesBreakAtNewlinesAndWhereTheBoxEnds) {
    const float two = Width("Hello world");
    struct Case {
        std::string name;
        std::string text;
        float width;
        int lines;
        int glyphs;
    };
    // Spaces and line breaks produce no glyph: "Hello world" counts 10 and "Hello world again" 15.
    // For the long word the box holds five H plus half a unit, so ten H split into 5 and 5.
    const std::vector<Case> cases{
        {"fits", "Hello world", two + 1, 1, 10},
        {"wraps at the space", "Hello world", two - 1, 2, 10},
        {"trailing spaces never wrap", "Hello world   ", two + 1, 1, 10},
        {"newline", "Hello\nworld", 1000, 2, 10},
        {"empty lines count", "a\n\nb", 1000, 3, 2},
        {"no width: never wraps", "Hello world again", 0, 1, 15},
        {"a word wider than the box breaks inside", "HHHHHHHHHH", Width("HHHHH") + 0.5f, 2, 10},
        {"carriage returns are ignored", "a\r\nb", 1000, 2, 2},
        {"empty text is one empty line", "", 100, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UITextLayoutResult r = Lay(c.text, c.width);
        EXPECT_EQ(r.lineCount, c.lines);
        EXPECT_EQ(static_cast<int>(r.glyphs.size()), c.glyphs);
        // Height follows from the line count alone, so empty text still takes one line of 32.
        EXPECT_FLOAT_EQ(r.size.y, 32.0f * c.lines);
        // With width 0 the box sets no limit to compare with.
        if (c.width > 0) {
            EXPECT_LE(r.size.x, c.width + 0.01f);
        }
    }
}

TEST_F(UITextLayoutTest, WrappedLinesStartAtTheLeftEdgeOneLineHeightApart) {
    // One unit less than the full width forces a break at the space. The space yields no glyph, so
    // glyph 5 is the second 'H', and comparing two equal letters cancels the gap a glyph has at
    // its left.
    UITextLayoutResult r = Lay("Hello Hello", Width("Hello Hello") - 1);
    ASSERT_EQ(r.glyphs.size(), 10u);
    const UIGlyphQuad& first = r.glyphs[0];
    const UIGlyphQuad& second = r.glyphs[5];
    EXPECT_FLOAT_EQ(second.min.x, first.min.x) << "the second 'H' starts the second line";
    EXPECT_FLOAT_EQ(second.min.y - first.min.y, 32.0f);
}

TEST_F(UITextLayoutTest, AlignmentPlacesTheBlockAndEachLineInTheBox) {
    struct Case {
        UIAlignment alignment;
        float left;  // the block's left edge
        float top;   // its top
    };
    const float w = Width("Hi");
    const std::vector<Case> cases{
        {UIAlignment::UpperLeft, 0, 0},
        {UIAlignment::UpperCenter, (300 - w) / 2, 0},
        {UIAlignment::MiddleRight, 300 - w, (200 - 32) / 2.0f},
        {UIAlignment::LowerLeft, 0, 200 - 32},
        {UIAlignment::LowerCenter, (300 - w) / 2, 200 - 32},
    };
    // A glyph's corner is not the block's corner, as the letter has its own offset inside the
    // line. Subtracting the upper-left layout leaves just the shift made by the alignment, such as
    // (200 - 32) / 2 = 84 down for the middle.
    const UITextLayoutResult reference = Lay("Hi", 300);
    for (const Case& c : cases) {
        UITextLayoutResult r = Lay("Hi", 300, c.alignment);
        ASSERT_EQ(r.glyphs.size(), 2u);
        EXPECT_NEAR(r.glyphs[0].min.x - reference.glyphs[0].min.x, c.left, 0.01f) << static_cast<int>(c.alignment);
        EXPECT_NEAR(r.glyphs[0].min.y - reference.glyphs[0].min.y, c.top, 0.01f) << static_cast<int>(c.alignment);
    }
    // Centred lines each sit in the middle: the short one starts further right.
    UITextLayoutResult two = Lay("Hi\nHello", 300, UIAlignment::MiddleCenter);
    // "Hi" gives glyphs 0 and 1, so glyph 2 is the 'H' of the second line.
    ASSERT_EQ(two.glyphs.size(), 7u);
    EXPECT_GT(two.glyphs[0].min.x, two.glyphs[2].min.x);
}

TEST_F(UITextLayoutTest, GlyphsScaleWithTheFontSizeAndBadUtf8DrawsTheFallback) {
    UITextLayoutResult small = UITextLayout::Layout({{"H", {1, 1, 1, 1}}}, Font(), 16, {0, 0}, UIAlignment::UpperLeft);
    UITextLayoutResult big = UITextLayout::Layout({{"H", {1, 1, 1, 1}}}, Font(), 64, {0, 0}, UIAlignment::UpperLeft);
    ASSERT_EQ(small.glyphs.size(), 1u);
    ASSERT_EQ(big.glyphs.size(), 1u);
    // Both sizes use the same 32-unit font, so the quads must be scaled: 64 / 16 = 4.
    EXPECT_NEAR((big.glyphs[0].max.y - big.glyphs[0].min.y) / (small.glyphs[0].max.y - small.glyphs[0].min.y), 4.0f,
                0.01f);
    // C3 opens a two-byte sequence that FF cannot finish, and FF is never valid in UTF-8. The "b"
    // is a separate literal because it is a hex digit and would otherwise be read as part of the
    // escape.
    UITextLayoutResult bad = Lay(std::string("a\xC3") + "\xFF" + "b", 1000);
    EXPECT_GE(bad.glyphs.size(), 3u) << "broken bytes are drawn, not dropped, and what follows survives";
    // A font size of 0 gives no glyphs, even though the text and the box are not empty.
    EXPECT_TRUE(
        UITextLayout::Layout({{"x", {1, 1, 1, 1}}}, Font(), 0, {100, 100}, UIAlignment::UpperLeft).glyphs.empty());
}

}  // namespace
}  // namespace qb
