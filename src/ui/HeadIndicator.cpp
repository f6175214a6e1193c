// HeadIndicator: a name tag's following, rising and return.
#include "ui/HeadIndicator.h"

#include "gameplay/BaseCharacter.h"
#include "gameplay/CameraControl.h"

namespace quorble {

// Ties a pooled tag to one character through two links: a position constraint that carries it
// along, and a scale-up listener that recomputes the offset as the character grows. DoInitialize
// sets up both links, and ReturnUI undoes both before the tag goes back to its pool.
BaseCharacter* HeadIndicator::Character() const { return character.Get(); }

void HeadIndicator::DoInitialize(BaseCharacter& target) {
    // scaleUpListener is overwritten below, so the old listener has to go while its handle is
    // still known; 0 means there is none.
    if (BaseCharacter* previous = character.Get(); previous && scaleUpListener)
        previous->RemoveScaleUpListener(scaleUpListener);
    character = target;
    // The listener holds a Ref and looks the tag up at each call, so a growth after the tag is
    // gone does nothing.
    qb::Ref<HeadIndicator> self = this;
    scaleUpListener = target.AddScaleUpListener([self] {
        if (HeadIndicator* tag = self.Get()) tag->UpdateOffset();
    });
    if (qb::Text* text = nameText.Get()) text->SetText(target.Name());
    UpdateOffset();
    if (qb::PositionConstraint* follow = positionConstraint.Get()) {
        follow->AddSource({qb::Ref<qb::GameObject>(target.gameObject()), 1});
        follow->SetConstraintActive(true);
    }
    // Faces the camera's tilt, keeping its own turn and roll.
    qb::Vector3 angles = transform().EulerAngles();
    if (qb::Camera* camera = CameraControl::ActiveCam.Get()) angles.x = camera->transform().EulerAngles().x;
    transform().SetEulerAngles(angles);
}

void HeadIndicator::UpdateOffset() {
    BaseCharacter* target = character.Get();
    qb::PositionConstraint* follow = positionConstraint.Get();
    if (!target || !follow) return;
    // With the default offset and a scale y of 1.5, the tag sits 2.4 + 1.5 = 3.9 above the
    // character's position.
    follow->SetTranslationOffset(offset + qb::math::Up() * target->transform().LocalScale().y);
}

void HeadIndicator::ReturnUI() {
    if (qb::PositionConstraint* follow = positionConstraint.Get()) {
        follow->SetSources({});
        follow->SetConstraintActive(false);
    }
    // A tag lent again must not rise with the character it followed before.
    if (BaseCharacter* previous = character.Get(); previous && scaleUpListener)
        previous->RemoveScaleUpListener(scaleUpListener);
    scaleUpListener = 0;
    ReturnToPool();
}

}  // namespace quorble
