// RatingPopup: the stars, the entrance and the opener's two actions.
#include "ui/RatingPopup.h"

#include <exception>

#include "core/AnimatorExtensions.h"
#include "platform/log/Log.h"
#include "platform/tasks/Tasks.h"
#include "ui/UIItemStar.h"

namespace quorble {

RatingPopup::RatingPopup() { isUnique = true; }

qb::Task<void> RatingPopup::Init(const UIParameters* /*parameters*/) {
    UnregisterEvents();
    OnClickStar(_defaultStar);
    co_await qb::Tasks::NextFrame();
}

qb::Task<void> RatingPopup::Show() {
    qb::Task<void> show = AnimatorExtensions::PlayAsync(animator, ShowState, 0, 0.0f);
    co_await show;
    co_await qb::Tasks::Delay(ShowWaitSeconds);
}

qb::Task<void> RatingPopup::Hide() {
    Pop();
    UnregisterEvents();
    co_await qb::Tasks::NextFrame();
}

void RatingPopup::RegisterEvents(std::function<void()> onRate, std::function<void()> onClose) {
    // Both actions are replaced together, so an empty function passed for one of them clears
    // whatever was set there before.
    _onRate = std::move(onRate);
    _onClose = std::move(onClose);
}

void RatingPopup::UnregisterEvents() {
    _onRate = nullptr;
    _onClose = nullptr;
}

void RatingPopup::Run(const std::function<void()>& action, std::string_view what) {
    if (!action) return;
    try {
        action();
    } catch (const std::exception& e) {
        qb::Log::Error("RatingPopup: the {0} action failed: {1}", what, e.what());
    }
}

void RatingPopup::OnBtnRate() {
    // The action runs while it is still stored, since only the Hide reached through Close clears
    // it. An unset action makes Run return at once, and the popup closes all the same.
    Run(_onRate, "rate");
    Close(this).Forget();
}

void RatingPopup::OnButtonClose() {
    Run(_onClose, "close");
    Close(this).Forget();
}

qb::Task<void> RatingPopup::Close(qb::Ref<RatingPopup> self) {
    // The body goes through the reference, so a popup that is already gone is skipped.
    if (RatingPopup* popup = self.Get()) co_await popup->Hide();
}

void RatingPopup::OnClickStar(int index) {
    // With five stars, index 2 lights positions 0, 1 and 2, and a negative index darkens the whole
    // row. An empty slot is skipped but still counts as a position.
    for (std::size_t i = 0; i < stars.size(); ++i)
        if (UIItemStar* star = stars[i].Get()) star->SetStar(static_cast<int>(i) <= index);
}

void RatingPopup::OnClickStar(UIItemStar& item) { OnClickStar(item.Index()); }

}  // namespace quorble
