// UIItemStar: one star of the rating popup (RatingPopup): lit or dark, and a tap that lights the stars up to it.
//
//   star.SetStar(true);   the image shows starOn (false: starOff)
//   star.OnClick();       the star's button: the popup's OnClickStar with this star's Index
//
// ratingPopup is the RatingPopup found among the star's parents when it is created; Index is its position
// among its siblings, taken each time it is enabled. Without a popup a tap does nothing. Main thread only.
#pragma once

#include "platform/scene/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/UITypes.h"

namespace quorble {

class RatingPopup;

class UIItemStar final : public qb::Component {
    QB_COMPONENT(UIItemStar)
public:
    // Template data.
    qb::Ref<qb::Image> starImage;
    qb::SpriteRef starOn;
    qb::SpriteRef starOff;

    qb::Ref<RatingPopup> ratingPopup;

    int Index() const { return index; }

    void SetStar(bool isOn);
    void OnClick();

protected:
    void Awake() override;
    void OnEnable() override;

private:
    int index = 0;
};

}  // namespace quorble
