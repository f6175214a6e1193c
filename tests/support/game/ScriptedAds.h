// ScriptedAds: a rewarded-advert provider on the test's script. `available` says whether an advert is ready; a
// show waits until the test answers it (Answer) unless `answerAtOnce` holds; an interstitial answers
// `interstitialShown` at once. The banner calls are the do-nothing defaults.
//
//   ScriptedAds ads;
//   korvex::KorvexSupport::SetKorvexAds(&ads);
//   ... tap the button that shows an advert ...
//   ASSERT_TRUE(ads.Waiting());
//   ads.Answer(true);                             rewarded
#pragma once

#include <memory>
#include <optional>

#include "platform/tasks/Task.h"
#include "platform/tasks/TaskCompletionSource.h"
#include "services/IKorvexAds.h"

namespace quorble::test {

class ScriptedAds final : public korvex::KorvexAdsDefaults {
public:
    bool available = true;
    std::optional<bool> answerAtOnce;  // set: every show answers this at once
    bool interstitialShown = true;
    int shows = 0;

    // Whether a show waits for its answer.
    bool Waiting() const { return pending_ && !pending_->IsCompleted(); }
    // Answers the show that waits, if any.
    void Answer(bool rewarded) {
        if (pending_) pending_->TrySetResult(korvex::KorvexResutlAds{rewarded});
    }

    qb::Task<korvex::KorvexResutlAds> ShowVideoRewardAsync(korvex::RewardAdsPosition) override {
        ++shows;
        if (answerAtOnce) co_return korvex::KorvexResutlAds{*answerAtOnce};
        pending_ = std::make_shared<qb::TaskCompletionSource<korvex::KorvexResutlAds>>();
        auto pending = pending_;
        co_return co_await pending->GetTask();
    }
    qb::Task<bool> ShowInterstitialAdAsync() override { co_return interstitialShown; }
    bool IsRewardedVideoAvailable() override { return available; }

private:
    std::shared_ptr<qb::TaskCompletionSource<korvex::KorvexResutlAds>> pending_;
};

}  // namespace quorble::test
