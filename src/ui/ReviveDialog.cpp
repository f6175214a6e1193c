// ReviveDialog: the revive offer's countdown, its two answers and their single-press guard.
#include "ui/ReviveDialog.h"

#include <any>
#include <exception>
#include <utility>

#include "flow/GameManager.h"
#include "platform/log/Log.h"
#include "platform/tasks/Tasks.h"
#include "platform/time/Time.h"
#include "ui/CanvasManager.h"

namespace quorble {

ReviveDialog::ReviveDialog() {
    layer = eUILayer::Popup;
    isUnique = true;
}

qb::Task<void> ReviveDialog::Init(const UIParameters* parameters) {
    decided = false;
    callback = nullptr;
    if (parameters && !parameters->empty())
        if (const auto* receiver = std::any_cast<std::function<void(bool)>>(&(*parameters)[0])) callback = *receiver;
    SetAnimationSpeed(1);
    // A reused dialog starts its countdown display over, as a freshly enabled animator would.
    if (qb::Animator* countdown = countdownAnimator.Get())
        if (const qb::AnimatorController* controller = countdown->Controller();
            controller && !controller->States().empty())
            countdown->Play(controller->States()[static_cast<std::size_t>(controller->DefaultState())].hash, 0, 0);
    timer = reviveTime;
    co_await qb::Tasks::NextFrame();
}

qb::Task<void> ReviveDialog::Show() {
    if (qb::Animator* a = animator.Get()) a->Play(ShowState, 0, 0);
    co_await qb::Tasks::NextFrame();
}

qb::Task<void> ReviveDialog::Hide() {
    Pop();
    co_await qb::Tasks::NextFrame();
}

void ReviveDialog::Update() {
    if (decided) return;
    timer -= qb::Time::DeltaTime();
    if (timer <= 0) OnClickButtonClose();
}

void ReviveDialog::OnClickButtonClose() {
    if (decided) return;
    decided = true;
    DeclineFlow(this).Forget();
}

void ReviveDialog::OnClickButtonRevive() {
    if (decided) return;
    decided = true;
    SetAnimationSpeed(0);  // the countdown display freezes; the timer is stopped by the guard
    ReviveFlow(this).Forget();
}

qb::Task<void> ReviveDialog::DeclineFlow(qb::Ref<ReviveDialog> self) {
    // A notice left open by a failed advert goes first.
    if (BaseUIComp* top = CanvasManager::GetCurrentMenu(eUILayer::Popup); top && top != self.Get()) {
        qb::Ref<BaseUIComp> notice = top;
        co_await notice->Hide();
    }
    if (!self) co_return;
    co_await self->Hide();
    ReviveDialog* dialog = self.Get();
    if (!dialog) co_return;
    std::function<void(bool)> receiver = std::exchange(dialog->callback, nullptr);
    if (receiver) receiver(false);
}

qb::Task<void> ReviveDialog::ReviveFlow(qb::Ref<ReviveDialog> self) {
    bool rewarded = false;
    try {
        qb::Task<bool> advert = GameManager::I()->ShowAdsReward(korvex::RewardAdsPosition::Normal, AdsReason);
        rewarded = co_await advert;
    } catch (const std::exception& e) {
        // The advert front failed outright: the offer goes on as after a refused advert.
        qb::Log::Error("ReviveDialog: the revive advert failed: {0}", e.what());
        rewarded = false;
    }
    ReviveDialog* dialog = self.Get();
    if (!dialog) co_return;
    if (!rewarded) {
        dialog->SetAnimationSpeed(1);
        dialog->decided = false;
        co_return;
    }
    // The answer goes out before the dialog closes.
    std::function<void(bool)> receiver = std::exchange(dialog->callback, nullptr);
    if (receiver) receiver(true);
    if (!self) co_return;
    co_await self->Hide();
}

void ReviveDialog::SetAnimationSpeed(float speed) {
    if (qb::Animator* a = animator.Get()) a->SetSpeed(speed);
    if (qb::Animator* a = countdownAnimator.Get()) a->SetSpeed(speed);
}

}  // namespace quorble
