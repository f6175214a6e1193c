// The nesting scan and the log quote for outside input.
#include "platform/base/OutsideInput.h"

namespace qb {

// Both functions make one forward pass over the bytes and keep nothing between calls. The nesting
// scan counts brackets outside strings and stops at the first one past the limit, so it needs no
// recursion and no heap. The quoting turns a bounded prefix into printable ASCII.
bool JsonNestsDeeperThan(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            // The byte after a backslash is skipped whatever it is, so an escaped quote does not
            // end the string.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
            case '"': inString = true; break;
            case '[':
            case '{':
                // With limit 2, "[[1]]" stays at depth 2 and passes, while "[[[" returns true at
                // its third bracket.
                if (++depth > limit) return true;
                break;
            case ']':
            case '}':
                // Unbalanced closers make the text invalid; the parser says so.
                if (depth > 0) --depth;
                break;
            default: break;
        }
    }
    return false;
}

std::string QuoteForLog(std::string_view text, std::size_t maxBytes) {
    static const char digits[] = "0123456789abcdef";
    const bool cut = text.size() > maxBytes;
    if (cut) text = text.substr(0, maxBytes);
    std::string out;
    out.reserve(text.size() + 3);
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7f) {
            out.push_back(static_cast<char>(c));
        } else {
            out += "\\x";
            out.push_back(digits[c >> 4]);
            out.push_back(digits[c & 0xF]);
        }
    }
    if (cut) out += "...";
    return out;
}

}  // namespace qb
