// UIItemStar: a star's two sprites and its tap.
#include "ui/UIItemStar.h"

#include "platform/scene/GameObject.h"
#include "ui/RatingPopup.h"

namespace quorble {

// The star must already sit under its popup when this runs, since the parents are searched just
// this once.
void UIItemStar::Awake() { ratingPopup = gameObject().GetComponentInParent<RatingPopup>(); }

void UIItemStar::OnEnable() { index = transform().GetSiblingIndex(); }

void UIItemStar::SetStar(bool isOn) {
    if (qb::Image* image = starImage.Get()) image->SetSprite(isOn ? starOn : starOff);
}

void UIItemStar::OnClick() {
    // The star leaves its own image alone and only passes itself on.
    if (RatingPopup* popup = ratingPopup.Get()) popup->OnClickStar(*this);
}

}  // namespace quorble
