// DailyLoginNode: a day's look from its reward row and state, and its claim clip.
#include "ui/DailyLoginNode.h"

#include "core/AnimatorExtensions.h"
#include "platform/base/Format.h"

namespace quorble {
namespace {

// Shows one day's state and plays its claim. Initialisation stores the index, the flag and the
// callback, then recomputes the whole look from them. Claiming raises the flag at once and leaves
// the rest to a detached coroutine that resumes when the clip ends, so the flag can be ahead of
// what is drawn.
void SetActive(const qb::Ref<qb::GameObject>& object, bool active) {
    if (qb::GameObject* o = object.Get()) o->SetActive(active);
}

}  // namespace

void DailyLoginNode::DoInitialize(int index, const DailyRewardData& config, bool isClaimed, bool isCurrent,
                                  std::function<void(DailyLoginNode&)> onClickCallback) {
    // The index and the flag must be stored before LoadUI, which reads them from the fields.
    index_ = index;
    isClaimed_ = isClaimed;
    onClick = std::move(onClickCallback);
    LoadUI(config, isCurrent);
}

void DailyLoginNode::LoadUI(const DailyRewardData& config, bool isCurrent) {
    // A claim clip that played at an earlier opening holds its last frame; the look is recomputed here.
    if (qb::Animator* a = animator.Get())
        if (const qb::AnimatorController* controller = a->Controller(); controller && !controller->States().empty())
            a->Play(controller->States()[static_cast<std::size_t>(controller->DefaultState())].hash, 0, 0.0f);
    if (qb::Image* image = background.Get()) image->SetGrayscale(isClaimed_);
    SetActive(currentDayFrame, !isClaimed_ && isCurrent);
    SetActive(currentDayEffect, !isClaimed_ && isCurrent);
    SetActive(checkIcon, isClaimed_);
    if (qb::Text* text = dayText.Get()) {
        // The stored index counts from 0, so index 0 reads "Day 1" and index 6 "Day 7".
        text->SetText(qb::Format(DayFormat, index_ + 1));
        text->gameObject().SetActive(!isClaimed_);
    }
    if (config.rewardType == eRewardType::Skin) {
        SetActive(coinObject, false);
        SetActive(skinObject, true);
    } else if (config.rewardType == eRewardType::Coin) {
        SetActive(skinObject, false);
        if (qb::Text* text = coinText.Get()) text->SetText(config.value);
        SetActive(coinObject, true);
    }
}

void DailyLoginNode::PlayClaim() { ClaimFlow(this).Forget(); }

// Static, with the node passed as a reference held by the coroutine, so that after the wait it can
// ask whether the node still exists instead of using a stale "this".
qb::Task<void> DailyLoginNode::ClaimFlow(qb::Ref<DailyLoginNode> self) {
    // Set before the wait, so a ShowCurrent during the clip already hides the frame and the
    // effect.
    self->isClaimed_ = true;
    qb::Task<void> clip = AnimatorExtensions::PlayAsync(self->animator, ClaimState, 0, 0.0f);
    co_await clip;
    DailyLoginNode* node = self.Get();
    if (!node) co_return;
    if (qb::Image* image = node->background.Get()) image->SetGrayscale(true);
    SetActive(node->currentDayEffect, false);
}

void DailyLoginNode::ShowCurrent() {
    SetActive(currentDayFrame, !isClaimed_);
    SetActive(currentDayEffect, !isClaimed_);
}

void DailyLoginNode::OnClick() {
    if (onClick) onClick(*this);
}

}  // namespace quorble
