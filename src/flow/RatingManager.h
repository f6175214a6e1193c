// RatingManager: when to offer the store-rating prompt, and the store's in-app review flow when the player
// agrees. A scene singleton for the whole run.
//
// The first prompt comes when the lifetime match count (GameSave::PlayCount) reaches exactly
// _showRatePopupAfterPlayCount; later ones after _showInterval matches on one day; at most one a day (by the
// device's local calendar date of now and of the last prompt); never again once a review flow completed.
//   CheckLogin()          at start-up, before the last login time changes: a new local day resets the day's count
//   IncreasePlayCount()   at the end of every match
//   CheckRate()           on the return home after a match; may open the popup (not awaited)
//   RateApp()             the popup's rate action: request and launch the review flow (a routine on the manager)
// State: the preferences "TodayPlayCount", "RateApp" and "LastShowRateTime" (through GameSave). The prompt's
// time is stored only once the popup has opened, so a popup that cannot open uses up no day.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "core/SingletonComponent.h"
#include "platform/tasks/Task.h"

namespace quorble {

class RatingManager : public SingletonComponent<RatingManager> {
    QB_COMPONENT(RatingManager)
public:
    static constexpr std::string_view playCountKey = "TodayPlayCount";
    static constexpr int defaultPlayCount = 0;

    int _showRatePopupAfterPlayCount = 5;
    int _showInterval = 5;

    void CheckLogin();
    void IncreasePlayCount();
    void CheckRate();
    // Opens the popup now, whatever the counts (no caller in the game).
    void ShowRatePopup();
    void RateApp();

    // Whether the local calendar date of `nowMs` is later than that of `stampMs` (Unix milliseconds, UTC).
    static bool IsLaterLocalDay(std::int64_t nowMs, std::int64_t stampMs);
    // Where "now" comes from (Unix milliseconds); tests set their own clock, null restores the system's.
    static void SetNowSource(std::function<std::int64_t()> now);

private:
    qb::Task<void> showRatePopup();
    qb::Task<void> IERateApp();
};

}  // namespace quorble
