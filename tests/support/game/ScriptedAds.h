// ScriptedAds: an advert provider on the test's script. `available` says whether a rewarded advert is ready; a
// show waits until the test answers it (Answer) unless `answerAtOnce` holds; an interstitial answers
// `interstitialShown`. Answers given without the test come `answerFrames` frames after the show (0: at once);
// with `faults` they throw "advert network down" instead. The banner calls are the do-nothing defaults.
//
//   ScriptedAds ads;
//   korvex::KorvexSupport::SetKorvexAds(&ads);
//   ... tap the button that shows an advert ...
//   ASSERT_TRUE(ads.Waiting());
//   ads.Answer(true);                             rewarded
//   EXPECT_EQ(ads.interstitials, 0);              interstitials asked for
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>

#include "platform/tasks/Task.h"
#include "platform/tasks/TaskCompletionSource.h"
#include "platform/tasks/Tasks.h"
#include "services/IKorvexAds.h"

namespace quorble::test {

class ScriptedAds final : public korvex::KorvexAdsDefaults {
public:
    bool available = true;
    std::optional<bool> answerAtOnce;  // set: every rewarded show answers this without the test
    bool interstitialShown = true;
    int answerFrames = 0;  // frames from a show to an answer given without the test
    bool faults = false;   // answers given without the test throw instead
    int shows = 0;         // rewarded shows
    int interstitials = 0;

    // Whether a show waits for its answer.
    bool Waiting() const { return pending_ && !pending_->IsCompleted(); }
    // Answers the show that waits, if any.
    void Answer(bool rewarded) {
        if (pending_) pending_->TrySetResult(korvex::KorvexResutlAds{rewarded});
    }

    qb::Task<korvex::KorvexResutlAds> ShowVideoRewardAsync(korvex::RewardAdsPosition) override {
        ++shows;
        if (answerAtOnce) {
            const bool rewarded = *answerAtOnce, fault = faults;  // as scripted at the show
            if (answerFrames > 0) co_await qb::Tasks::Frames(answerFrames);
            if (fault) throw std::runtime_error("advert network down");
            co_return korvex::KorvexResutlAds{rewarded};
        }
        pending_ = std::make_shared<qb::TaskCompletionSource<korvex::KorvexResutlAds>>();
        auto pending = pending_;
        co_return co_await pending->GetTask();
    }
    qb::Task<bool> ShowInterstitialAdAsync() override {
        ++interstitials;
        const bool shown = interstitialShown, fault = faults;
        if (answerFrames > 0) co_await qb::Tasks::Frames(answerFrames);
        if (fault) throw std::runtime_error("advert network down");
        co_return shown;
    }
    bool IsRewardedVideoAvailable() override { return available; }

private:
    std::shared_ptr<qb::TaskCompletionSource<korvex::KorvexResutlAds>> pending_;
};

}  // namespace quorble::test
