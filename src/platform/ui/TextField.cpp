// TextField: editing, limits and focus.
#include "platform/ui/TextField.h"

#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"

namespace qb {
namespace {

// Edits a one-line UTF-8 string under an optional code point limit and mirrors it to a label and a
// placeholder. Typed input is worked out on a copy and, like the setters, ends in Set, which cuts
// to the limit, stops if nothing changed, stores, calls Show and only then tells the listeners.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::size_t CodePoints(std::string_view s) {
    std::size_t n = 0;
    for (char c : s)
        if (!IsContinuation(c)) ++n;
    return n;
}

// The first `count` code points of s.
std::string_view HeadCodePoints(std::string_view s, std::size_t count) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // The cut falls in front of the lead byte of the code point after the last one kept, so no
        // character is split. With count 1, the bytes C3 A9 61 ("éa") give C3 A9.
        if (!IsContinuation(s[i])) {
            if (seen == count) return s.substr(0, i);
            ++seen;
        }
    }
    return s;
}

// Continuation bytes go first, then the lead byte, so one backspace removes a whole multi-byte
// character; an empty string stays empty.
void PopCodePoint(std::string& s) {
    while (!s.empty() && IsContinuation(s.back())) s.pop_back();
    if (!s.empty()) s.pop_back();
}

}  // namespace

void TextField::SetCharacterLimit(int limit) {
    characterLimit_ = limit > 0 ? limit : 0;
    if (characterLimit_ > 0 && CodePoints(text_) > static_cast<std::size_t>(characterLimit_))
        SetText(HeadCodePoints(text_, static_cast<std::size_t>(characterLimit_)));
}

void TextField::SetTextComponent(Ref<Text> text) {
    textComponent_ = text;
    Show();
}

void TextField::SetPlaceholder(Ref<Graphic> placeholder) {
    placeholder_ = placeholder;
    Show();
}

void TextField::Set(std::string_view text, bool notify) {
    if (characterLimit_ > 0) text = HeadCodePoints(text, static_cast<std::size_t>(characterLimit_));
    if (text == text_) return;
    text_ = text;
    Show();
    if (notify) onValueChanged.Invoke(text_);
}

void TextField::Show() {
    if (Text* t = textComponent_.Get()) t->SetText(text_);
    if (Graphic* p = placeholder_.Get()) p->SetEnabled(text_.empty());
}

bool TextField::IsFocused() const { return UISystem::Focused() == this; }

void TextField::ReceiveInput(std::string_view typed) {
    if (!IsUsable()) return;
    // Working on a copy means one call notifies at most once, however much was typed. Just after
    // focusing the copy starts empty: "x" typed over "abc" gives "x", and a lone "\b" clears the
    // text.
    std::string next = replaceOnInput_ ? std::string() : text_;
    replaceOnInput_ = false;
    for (std::size_t i = 0; i < typed.size(); ++i) {
        char c = typed[i];
        if (c == '\b') {
            PopCodePoint(next);
        } else if (c == '\n' || c == '\r') {
            continue;  // one line only; Submit ends the edit
        } else {
            next += c;
        }
    }
    Set(next, true);
}

void TextField::OnFocus() { replaceOnInput_ = true; }

void TextField::OnFocusLost() {
    replaceOnInput_ = false;
    onEndEdit.Invoke(text_);
}

void TextField::OnPointerClick(const PointerEventData&) {
    if (!IsUsable()) return;
    if (!IsFocused()) UISystem::SetFocus(this);
}

void TextField::OnDisable() {
    Selectable::OnDisable();
    if (IsFocused()) UISystem::SetFocus(nullptr);
}

}  // namespace qb
