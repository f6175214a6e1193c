// TextField: a one-line text entry.
//
// A click focuses it (UISystem::SetFocus); typed text (UISystem::TypeText) replaces the whole text on the
// first input after focusing and appends after that, "\b" deletes the last character; Submit or a click
// elsewhere ends the edit. CharacterLimit counts characters (UTF-8 code points; 0: no limit).
//   onValueChanged(text)   after every change of the text (typed or SetText)
//   onEndEdit(text)        when an edit ends
// TextComponent shows the text; Placeholder is enabled while the text is empty.
#pragma once

#include <string>
#include <string_view>

#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"

namespace qb {

class Text;

class TextField final : public Selectable, public IPointerClickHandler {
    QB_COMPONENT(TextField)
public:
    Event<const std::string&> onValueChanged{kUIEventRules};
    Event<const std::string&> onEndEdit{kUIEventRules};

    const std::string& GetText() const { return text_; }
    void SetText(std::string_view text) { Set(text, true); }
    void SetTextWithoutNotify(std::string_view text) { Set(text, false); }
    int CharacterLimit() const { return characterLimit_; }
    void SetCharacterLimit(int limit);
    Ref<Text> TextComponent() const { return textComponent_; }
    void SetTextComponent(Ref<Text> text);
    Ref<Graphic> Placeholder() const { return placeholder_; }
    void SetPlaceholder(Ref<Graphic> placeholder);
    bool IsFocused() const;

    // Called by UISystem while the field has the focus.
    void ReceiveInput(std::string_view typed);
    void OnFocus();
    void OnFocusLost();

    void OnPointerClick(const PointerEventData& data) override;

protected:
    void OnDisable() override;

private:
    void Set(std::string_view text, bool notify);
    void Show();

    std::string text_;
    int characterLimit_ = 0;
    bool replaceOnInput_ = false;
    Ref<Text> textComponent_;
    Ref<Graphic> placeholder_;
};

}  // namespace qb
