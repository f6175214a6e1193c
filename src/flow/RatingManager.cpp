// RatingManager: the prompt's counts and days, the popup and the review flow.
#include "flow/RatingManager.h"

#include <ctime>
#include <tuple>

#include "core/Utilities.h"
#include "data/GameSave.h"
#include "flow/GameManager.h"
#include "platform/base/Math.h"
#include "platform/log/Log.h"
#include "platform/review/InAppReview.h"
#include "platform/storage/Preferences.h"
#include "platform/tasks/Tasks.h"
#include "ui/CanvasManager.h"
#include "ui/IRatingPopup.h"

namespace quorble {
namespace {

// The static is built on first use, so a source set during another file's static initialization
// still lands in a live object. An empty function stands for the system clock.
std::function<std::int64_t()>& NowSource() {
    static std::function<std::int64_t()> now;
    return now;
}

std::int64_t Now() { return NowSource() ? NowSource()() : Utilities::GetUnixTimestamp(); }

// The device's local calendar date of a stamp.
std::tuple<int, int, int> LocalDate(std::int64_t ms) {
    // Floor division without negating: -ms overflows for the earliest 64-bit time.
    std::int64_t seconds = ms / 1000 - (ms % 1000 < 0 ? 1 : 0);
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr) {
        // Beyond what the C library converts: the UTC date is the best left.
        DateTime utc = Utilities::UnixTimestampToDateTime(ms);
        return {utc.year, utc.month, utc.day};
    }
    // tm_year counts from 1900 and tm_mon from 0, so 124, 2, 5 becomes 2024, 3, 5. Year first,
    // then month, then day lets the tuple's > compare dates.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace

// Compares calendar dates, not elapsed time: a stamp at 23:59 and a now of 00:01 are a day apart,
// 00:01 and 23:59 of one date are not. A clock set back gives false.
bool RatingManager::IsLaterLocalDay(std::int64_t nowMs, std::int64_t stampMs) {
    return LocalDate(nowMs) > LocalDate(stampMs);
}

void RatingManager::SetNowSource(std::function<std::int64_t()> now) { NowSource() = std::move(now); }

void RatingManager::CheckLogin() {
    if (IsLaterLocalDay(Now(), GameSave::I()->LastLoginTime())) qb::Preferences::SetInt(playCountKey, 0);
}

void RatingManager::IncreasePlayCount() {
    // Saturating, so a count at the int maximum stays there instead of overflowing.
    qb::Preferences::SetInt(playCountKey,
                            qb::math::SaturatingAdd(qb::Preferences::GetInt(playCountKey, defaultPlayCount), 1));
}

void RatingManager::CheckRate() {
    GameSave* save = GameSave::I();
    if (save->IsRateApp()) {
        qb::Log::Info("User has rated the app");
        return;
    }
    std::int64_t last = save->LastShowRateTime();
    qb::Log::Info("Last rate time: {0}", last);
    // Tested before the counts, so a call on the day of the last prompt leaves today's count
    // standing.
    if (!IsLaterLocalDay(Now(), last)) return;
    int played = save->PlayCount();
    int today = qb::Preferences::GetInt(playCountKey, defaultPlayCount);
    // With both settings at 5, the fifth match prompts at once, the sixth and later ones only when
    // today's count is 5 or more, and fewer than five never.
    if (played > _showRatePopupAfterPlayCount) {
        if (today < _showInterval) return;
        qb::Preferences::SetInt(playCountKey, 0);
    } else if (played != _showRatePopupAfterPlayCount) {
        return;
    }
    showRatePopup().Forget();
}

void RatingManager::ShowRatePopup() { showRatePopup().Forget(); }

qb::Task<void> RatingManager::showRatePopup() {
    // The coroutine may resume after the manager is gone, and the popup may call back later still,
    // so the callback holds a Ref and checks it before use.
    qb::Ref<RatingManager> self = this;
    qb::Ref<BaseUIComp> popup = co_await CanvasManager::Push(GameManager::I()->GetUIString(eUIID::RatingPopup));
    // Only a popup that opened uses up the day.
    if (!popup) co_return;
    GameSave::I()->UpdateLastShowRateTime();
    IRatingPopup* rating = popup->gameObject().GetComponent<IRatingPopup>();
    if (!rating) {
        qb::Log::Error("RatingManager: the screen '{0}' is no rating popup", popup->UIIdentifier);
        co_return;
    }
    rating->RegisterEvents(
        [self] {
            if (RatingManager* manager = self.Get()) manager->RateApp();
        },
        [] {});
}

void RatingManager::RateApp() {
    if (!IsActiveAndEnabled()) return;  // a routine needs a live owner
    qb::Tasks::StartRoutine(*this, IERateApp());
}

qb::Task<void> RatingManager::IERateApp() {
    qb::ReviewRequestResult request = co_await qb::InAppReview::RequestReviewFlow();
    // The rated flag is set only when both request and launch succeed; after a failure CheckRate
    // can still prompt on a later day.
    if (!request.ok) {
        qb::Log::Error("Error: {0}", qb::ToString(request.error));
        co_return;
    }
    qb::ReviewLaunchResult launch = co_await qb::InAppReview::LaunchReviewFlow(request.info);
    if (launch.ok)
        GameSave::I()->SetIsRateApp(true);
    else
        qb::Log::Error("Error: {0}", qb::ToString(launch.error));
}

}  // namespace quorble
