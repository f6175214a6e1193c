// Indicator: an arrow's set-up, placement and smoothing.
#include "ui/Indicator.h"

#include <algorithm>
#include <cmath>

#include "core/ColorExtensions.h"
#include "gameplay/BaseCharacter.h"
#include "ui/HeadIndicator.h"

namespace quorble {

// Moves an arrow in two stages: ShowAlert stores a target point and direction, and repeated
// UpdateAnchorPoint calls ease the transform toward them. The transform itself holds the current
// place and angle, so each step starts from where the arrow really is. DoInitialize also sets up
// the paired name tag, and a permanent HideAlert sends both back.
BaseCharacter* Indicator::Character() const { return character.Get(); }

quorble::HeadIndicator* Indicator::HeadIndicator() const { return headIndicator.Get(); }

void Indicator::DoInitialize(BaseCharacter& target, quorble::HeadIndicator& assistIndicator) {
    character = target;
    headIndicator = assistIndicator;
    if (qb::Image* image = indicatorImage.Get()) image->SetColor(ColorExtensions::RandomColor(image->GetColor(), 1));
    if (qb::Text* text = nameText.Get()) text->SetText(target.Name());
    assistIndicator.DoInitialize(target);
}

qb::Vector2 Indicator::Position() const {
    const qb::Vector3& p = transform().LocalPosition();
    return {p.x, p.y};
}

qb::Vector2 Indicator::RightAxis() const {
    qb::Vector3 right = transform().Right();
    return {right.x, right.y};
}

void Indicator::SetRightAxis(qb::Vector2 direction) {
    // The right axis along the direction (z = 0); a zero direction gives no turn.
    float degrees = 0;
    // Only the angle counts, so the direction need not be normalised: (0, 5) and (0, 500) both
    // give 90 degrees, and the name is then turned by -90.
    if (glm::length2(direction) > 0 && std::isfinite(direction.x) && std::isfinite(direction.y))
        degrees = std::atan2(direction.y, direction.x) * qb::math::Rad2Deg;
    transform().SetRotation(qb::math::AngleAxis(degrees, {0, 0, 1}));
    // The name turns back, so it reads upright wherever the arrow points.
    if (qb::Text* text = nameText.Get()) text->transform().SetLocalRotation(qb::math::AngleAxis(-degrees, {0, 0, 1}));
}

void Indicator::ShowAlert(qb::Vector2 anchorPoint, qb::Vector2 direction) {
    nextPoint = anchorPoint;
    nextDirection = direction;
    isActived = true;
    // Only a hidden arrow jumps to its target. One already showing keeps its place and is eased
    // there, or it would snap at every re-targeting.
    if (!gameObject().ActiveSelf()) {
        transform().SetLocalPosition({anchorPoint.x, anchorPoint.y, 0});
        SetRightAxis(direction);
        gameObject().SetActive(true);
    }
    if (quorble::HeadIndicator* tag = headIndicator.Get(); tag && !tag->gameObject().ActiveSelf())
        tag->gameObject().SetActive(true);
}

void Indicator::UpdateAnchorPoint(float lerpSpd) {
    qb::Vector2 position = Position();
    // The clamp stops a long frame from overshooting: 0.05 covers 5% of the remaining gap, and 1
    // or more lands exactly on the target.
    position += (nextPoint - position) * std::clamp(lerpSpd, 0.0f, 1.0f);
    transform().SetLocalPosition({position.x, position.y, 0});
    qb::Vector2 right = RightAxis();
    right += (nextDirection - right) * std::clamp(2 * lerpSpd, 0.0f, 1.0f);
    SetRightAxis(right);
}

void Indicator::HideAlert(bool permanent) {
    isActived = false;
    if (gameObject().ActiveSelf()) gameObject().SetActive(false);
    // A temporary hide ends here and leaves the name tag as it is, so a character on screen keeps
    // its name.
    if (!permanent) return;
    quorble::HeadIndicator* tag = headIndicator.Get();
    ReturnToPool();
    if (tag) tag->ReturnUI();
}

}  // namespace quorble
