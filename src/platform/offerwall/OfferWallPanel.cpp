// The simulated offer wall's panel, built from the UI's widgets.
#include "platform/offerwall/OfferWallPanel.h"

#include <memory>
#include <string>
#include <utility>

#include "platform/base/Format.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace qb {
namespace {

// Pins both anchors to one point, so position is an offset from that point of the parent and size
// is the child's own size. The name matters: MarkCompleted later finds rows, buttons and captions
// by the names given here.
RectTransform& AddChild(Transform& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size) {
    GameObject& go = GameObject::Create(name);
    go.transform().SetParent(&parent, false);
    auto& rect = go.AddComponent<RectTransform>();
    rect.SetAnchors(anchor, anchor);
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
    return rect;
}

Text& AddLabel(GameObject& go, std::string_view text, int size, UIAlignment alignment) {
    auto& label = go.AddComponent<Text>();
    label.SetText(text);
    label.SetFontSize(size);
    label.SetAlignment(alignment);
    label.SetRichText(false);  // offer names are the wall's texts, shown as written
    // A label lies over its button's image; as it takes no raycasts, a tap on the caption reaches
    // the button beneath it.
    label.SetRaycastTarget(false);
    return label;
}

Button& AddButton(Transform& parent, const std::string& name, Vector2 anchor, Vector2 position, std::string_view text,
                  const Color& colour) {
    RectTransform& rect = AddChild(parent, name, anchor, position, {260, 110});
    auto& image = rect.gameObject().AddComponent<Image>();
    image.SetColor(colour);
    auto& button = rect.gameObject().AddComponent<Button>();
    // The image is both the button's visible face and its target graphic. MarkCompleted recolours
    // this same image, so it must stay on the button's own object and not on a child.
    button.SetTargetGraphic(image);
    RectTransform& caption = AddChild(rect.transform(), "Text", {0.5f, 0.5f}, {0, 0}, {260, 110});
    AddLabel(caption.gameObject(), text, 40, UIAlignment::MiddleCenter).SetColor({1, 1, 1, 1});
    return button;
}

}  // namespace

// Returns the root, which the caller must keep: it is what MarkCompleted expects and what has to
// be destroyed to take the wall down. Nothing here changes an offer; the buttons only call back
// with the row's index, which is the offer's index in `offers`.
GameObject& OfferWallPanel::Build(OfferWallKind kind, const std::vector<WallOffer>& offers,
                                  std::function<void(int)> onComplete, std::function<void()> onClose) {
    GameObject& root = GameObject::Create(kObjectName);
    auto& canvas = root.AddComponent<Canvas>();
    canvas.SetSortingOrder(kSortingOrder);
    root.AddComponent<CanvasScaler>();
    // The wall outlives a scene load, so only an explicit Destroy of the root removes it.
    DontDestroyOnLoad(root);

    GameObject& backdrop = GameObject::Create("Backdrop");
    backdrop.transform().SetParent(&root.transform(), false);
    auto& backdropRect = backdrop.AddComponent<RectTransform>();
    // Anchors at opposite corners with a zero size delta stretch the backdrop over the whole
    // canvas, whatever its resolution.
    backdropRect.SetAnchors({0, 0}, {1, 1});
    backdropRect.SetSizeDelta({0, 0});
    backdrop.AddComponent<Image>().SetColor({0, 0, 0, 0.6f});

    RectTransform& panel = AddChild(root.transform(), "Panel", {0.5f, 0.5f}, {0, 0}, {920, 1280});
    panel.gameObject().AddComponent<Image>().SetColor({0.13f, 0.16f, 0.24f, 1});

    RectTransform& title = AddChild(panel.transform(), "Title", {0.5f, 1}, {0, -90}, {860, 100});
    AddLabel(title.gameObject(), Format("{0} offer wall", ToString(kind)), 56, UIAlignment::MiddleCenter)
        .SetColor({1, 1, 1, 1});

    // All rows share one callback through the pointer, so copying a listener copies a pointer and
    // not the caller's function with its captures.
    auto complete = std::make_shared<std::function<void(int)>>(std::move(onComplete));
    for (int i = 0; i < static_cast<int>(offers.size()); ++i) {
        const WallOffer& offer = offers[static_cast<std::size_t>(i)];
        // Rows step down by 220 and are 190 high, which leaves a gap of 30: offers 0, 1 and 2 sit
        // at -260, -480 and -700 below the panel's top edge.
        RectTransform& row = AddChild(panel.transform(), Format("Offer{0}", i), {0.5f, 1},
                                      {0, -260.0f - 220.0f * static_cast<float>(i)}, {860, 190});
        row.gameObject().AddComponent<Image>().SetColor({0.2f, 0.24f, 0.34f, 1});
        RectTransform& label = AddChild(row.transform(), "Label", {0, 0.5f}, {280, 0}, {540, 170});
        AddLabel(label.gameObject(), Format("{0}: {1} diamonds", offer.name, offer.reward), 34, UIAlignment::MiddleLeft)
            .SetColor({1, 1, 1, 1});
        Button& button =
            AddButton(row.transform(), "Complete", {1, 0.5f}, {-150, 0}, "complete", {0.16f, 0.6f, 0.32f, 1});
        // The index is captured by value, since each listener runs long after the loop has ended.
        // An empty callback makes the press do nothing.
        button.onClick.AddListener([complete, i] {
            if (*complete) (*complete)(i);
        });
        // Must follow AddButton, because MarkCompleted looks up the finished "Complete" button
        // under the root.
        if (offer.completed) MarkCompleted(root, i);
    }

    auto close = std::make_shared<std::function<void()>>(std::move(onClose));
    Button& closeButton = AddButton(panel.transform(), "Close", {0.5f, 0}, {0, 110}, "close", {0.7f, 0.25f, 0.25f, 1});
    closeButton.onClick.AddListener([close] {
        if (*close) (*close)();
    });
    return root;
}

// Takes the root that Build returned, not its "Panel" child, and walks Panel, Offer<index>,
// Complete by name. An index without a row ends quietly at the null check. It changes only what is
// seen; the offer's own completed flag is set in OfferWallState::Pay.
void OfferWallPanel::MarkCompleted(GameObject& panel, int index) {
    Transform* holder = panel.transform().Find("Panel");
    holder = holder ? holder->Find(Format("Offer{0}", index)) : nullptr;
    Transform* row = holder ? holder->Find("Complete") : nullptr;
    if (!row) return;
    // Disabling the button is what stops further presses; the new text and the grey only show it.
    if (auto* button = row->gameObject().GetComponent<Button>()) button->SetInteractable(false);
    if (Transform* caption = row->Find("Text"))
        if (auto* label = caption->gameObject().GetComponent<Text>()) label->SetText("completed");
    if (auto* image = row->gameObject().GetComponent<Image>()) image->SetColor({0.35f, 0.38f, 0.45f, 1});
}

}  // namespace qb
