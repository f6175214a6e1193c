// UITextLayout: UTF-8 decoding, greedy line breaking and alignment of glyph quads.
#include "platform/uidraw/UITextLayout.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include <imgui.h>
#include <imgui_internal.h>

namespace qb {

namespace {

// `run` leads back to the run's colour when the quads are made. `glyph` stays null for a line
// break or a tab, and `advance` is already scaled to the label's units.
struct Char {
    unsigned codepoint = 0;
    int run = 0;
    float advance = 0;
    const ImFontGlyph* glyph = nullptr;
};

// A half-open range of indices into the decoded characters. The range may end in spaces, but
// `width` leaves them out, so they do not shift centred or right-aligned text.
struct Line {
    std::size_t begin = 0;
    std::size_t end = 0;
    float width = 0;
};

bool IsSpace(unsigned c) { return c == ' ' || c == '\t'; }

// The line's width without its trailing spaces (they never push a line past the box).
float TrimmedWidth(const std::vector<Char>& chars, std::size_t begin, std::size_t end) {
    while (end > begin && IsSpace(chars[end - 1].codepoint)) --end;
    float w = 0;
    for (std::size_t i = begin; i < end; ++i) w += chars[i].advance;
    return w;
}

}  // namespace

// Works in three passes: decode the runs into one list of characters, cut that list into lines,
// then place each line's glyphs. Joining the runs first lets a word that changes colour midway
// wrap as one word.
UITextLayoutResult UITextLayout::Layout(const std::vector<TextRun>& runs, const ImFont& font, float fontSize,
                                        Vector2 box, UIAlignment alignment) {
    UITextLayoutResult out;
    // Written as a negated comparison so that NaN is refused too. This early result has no lines,
    // whereas empty text with a valid size has one.
    if (!(fontSize > 0) || !std::isfinite(fontSize) || font.FontSize <= 0) return out;
    // A font baked at 18 and drawn at 36 gives 2, and each advance and glyph corner is multiplied
    // by it.
    const float scale = fontSize / font.FontSize;
    const ImFontGlyph* space = font.FindGlyph(static_cast<ImWchar>(' '));
    const float spaceAdvance = space ? space->AdvanceX * scale : fontSize * 0.3f;

    // Scratch kept between calls: labels are laid out every frame.
    thread_local std::vector<Char> chars;
    thread_local std::vector<Line> lines;
    chars.clear();
    lines.clear();
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const std::string& text = runs[r].text;
        const char* s = text.data();
        const char* end = s + text.size();
        while (s < end) {
            unsigned c = 0;
            int n = ImTextCharFromUtf8(&c, s, end);
            // Guards against a step of zero, which would loop forever. It ends this run only; the
            // next one is still read.
            if (n <= 0) break;
            s += n;
            if (c == '\r') continue;
            Char ch{c, static_cast<int>(r)};
            if (c == '\n') {
                // breaks the line, takes no room
            } else if (c == '\t') {
                ch.advance = spaceAdvance * 4;
            } else {
                // Code points above 0xFFFF are looked up as '?', so the cast cannot cut them down
                // to an unrelated character where ImWchar has 16 bits.
                ch.glyph = font.FindGlyph(static_cast<ImWchar>(c <= 0xFFFF ? c : '?'));
                ch.advance = ch.glyph ? ch.glyph->AdvanceX * scale : 0;
            }
            chars.push_back(ch);
        }
    }

    const bool wrap = box.x > 0 && std::isfinite(box.x);
    std::size_t lineStart = 0;
    std::size_t breakAt = 0;  // first character after the line's last space; 0: none yet
    float width = 0;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const Char& c = chars[i];
        if (c.codepoint == '\n') {
            // The line ends before the "\n" and the next starts after it, so the break belongs to
            // neither.
            lines.push_back({lineStart, i, TrimmedWidth(chars, lineStart, i)});
            lineStart = i + 1;
            breakAt = 0;
            width = 0;
            continue;
        }
        bool space = IsSpace(c.codepoint);
        // Spaces never start a new line, and `i > lineStart` leaves at least one character on
        // each, so even a very narrow box makes progress. The small tolerance keeps text that fits
        // exactly from wrapping through float rounding.
        if (wrap && !space && i > lineStart && width + c.advance > box.x + 1e-3f) {
            // With advances of 10 and a box of 40, "ab cd" overflows at "d" (50). The last space
            // puts the cut at 3, giving "ab " with width 20 and then "cd".
            std::size_t cut = breakAt > lineStart ? breakAt : i;
            lines.push_back({lineStart, cut, TrimmedWidth(chars, lineStart, cut)});
            lineStart = cut;
            breakAt = 0;
            width = 0;
            // Characters between the cut and this one move to the new line, so their width is
            // counted again: 10 for the "c" of "cd".
            for (std::size_t k = cut; k < i; ++k) width += chars[k].advance;
        }
        width += c.advance;
        if (space) breakAt = i + 1;
    }
    // Always adds the last line, even an empty one, so "a\n" counts as two lines.
    lines.push_back({lineStart, chars.size(), TrimmedWidth(chars, lineStart, chars.size())});

    const float lineHeight = font.FontSize * scale;
    const Vector2 frac = AlignmentFractions(alignment);
    const float total = lineHeight * static_cast<float>(lines.size());
    // The fraction counts from the bottom while y runs down, hence `1 - frac.y`. Two lines of 36
    // in a box of 100 at 0.5 start at 14; text taller than the box gives a negative start and
    // sticks out on both sides.
    const float top = (1 - frac.y) * (box.y - total);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const Line& line = lines[k];
        float pen = frac.x * (box.x - line.width);
        float y = top + lineHeight * static_cast<float>(k);
        for (std::size_t i = line.begin; i < line.end; ++i) {
            const Char& c = chars[i];
            // Tabs and invisible glyphs make no quad, but the pen below still moves past them.
            if (c.glyph && c.glyph->Visible) {
                UIGlyphQuad q;
                q.min = {pen + c.glyph->X0 * scale, y + c.glyph->Y0 * scale};
                q.max = {pen + c.glyph->X1 * scale, y + c.glyph->Y1 * scale};
                q.uvMin = {c.glyph->U0, c.glyph->V0};
                q.uvMax = {c.glyph->U1, c.glyph->V1};
                q.color = runs[c.run].color;
                out.glyphs.push_back(q);
            }
            pen += c.advance;
        }
        out.size.x = std::max(out.size.x, line.width);
    }
    out.lineCount = static_cast<int>(lines.size());
    out.size.y = total;
    return out;
}

}  // namespace qb
