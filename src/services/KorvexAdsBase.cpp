// The rewarded-advert flow with its reward check, and the interstitial flow.
#include "services/KorvexAdsBase.h"

#include <exception>
#include <utility>

#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/tasks/Tasks.h"
#include "services/KorvexConstants.h"
#include "services/KorvexEnvelope.h"
#include "services/KorvexHttpSupport.h"
#include "services/KorvexLoginSupport.h"
#include "services/KorvexResultRequest.h"

namespace korvex {

// One rewarded show: its completion and where its events have got to.
struct KorvexAdsBase::RewardedShow {
    explicit RewardedShow(RewardAdsPosition p) : position(p) {}
    RewardAdsPosition position;
    qb::TaskCompletionSource<KorvexResutlAds> done;
    bool rewarded = false;  // the reward event arrived: the reward check owns the completion
    bool closed = false;    // the video was closed: a late reward event may still come
    // Not ended and not handed to the reward check: the provider's events still decide.
    bool Open() const { return !rewarded && !done.IsCompleted(); }
};

namespace {

void LogIgnored(const char* event) {
    qb::Log::Info("Rewarded advert: a {0} event after the show's outcome is ignored", event);
}

// Ends a replaced show on the next frame, so its awaiter does not run inside the new show's start.
template <typename T>
qb::Task<void> FinishLater(qb::TaskCompletionSource<T> done, T value) {
    co_await qb::Tasks::NextFrame();
    done.TrySetResult(std::move(value));
}

}  // namespace

qb::Task<bool> KorvexAdsBase::ShowInterstitialAdAsync() { co_return co_await ShowInterstitialAdAync(); }

qb::Task<KorvexResutlAds> KorvexAdsBase::ShowVideoRewardAsync(RewardAdsPosition position) {
    co_return co_await ShowRewardAdsAsync(position);
}

qb::Task<bool> KorvexAdsBase::ShowInterstitialAdAync() {
    if (interstitialShow_ && !interstitialShow_->IsCompleted()) {
        qb::Log::Info("Interstitial advert: a new show replaces one still waiting; that one ends not shown");
        FinishLater(*interstitialShow_, false).Forget();
    }
    qb::TaskCompletionSource<bool> done;
    interstitialShow_ = done;
    InterstitialOnAdSuccess = [done]() mutable { done.TrySetResult(true); };
    InterstitialOnAdFailed = [done]() mutable { done.TrySetResult(false); };
    try {
        ShowInterstitialAd();
    } catch (const std::exception& e) {
        qb::Log::Error("Interstitial advert: the provider could not start the show: {0}", e.what());
        done.TrySetResult(false);
    }
    co_return co_await done.GetTask();
}

qb::Task<KorvexResutlAds> KorvexAdsBase::ShowRewardAdsAsync(RewardAdsPosition position) {
    qb::Ref<KorvexAdsBase> self = this;
    qb::Json body = qb::Json::object();
    body["typeAds"] = static_cast<int>(position);
    WebRequest report =
        co_await KorvexHttpSupport::SendRequest(KorvexConstants::Http::typeAds, "PUT", qb::json::Indented(body));
    if (!report.IsSuccess()) co_return KorvexResutlAds::CreateResultFail();
    if (!self) {
        qb::Log::Error("Rewarded advert: the advert provider is gone; no video");
        co_return KorvexResutlAds::CreateResultFail();
    }

    if (rewardedShow_ && rewardedShow_->Open()) {
        qb::Log::Info("Rewarded advert: a new show replaces one still waiting; that one ends not successful");
        FinishLater(rewardedShow_->done, KorvexResutlAds::CreateResultFail()).Forget();
    }
    auto show = std::make_shared<RewardedShow>(position);
    rewardedShow_ = show;
    SetRewardedCallbacks(show);
    try {
        ShowRewardAds();
    } catch (const std::exception& e) {
        qb::Log::Error("Rewarded advert: the provider could not start the show: {0}", e.what());
        if (show->Open()) show->done.TrySetResult(KorvexResutlAds::CreateResultFail());
    }
    qb::TaskCompletionSource<KorvexResutlAds> done = show->done;
    co_return co_await done.GetTask();
}

void KorvexAdsBase::SetRewardedCallbacks(const std::shared_ptr<RewardedShow>& show) {
    RewardedOnAdSuccess = [show] {
        if (!show->Open()) return LogIgnored("reward");
        show->rewarded = true;
        RunRewardCheck(show).Forget();
    };
    RewardedOnAdFailed = [show] {
        if (!show->Open()) return LogIgnored("show-failed");
        show->done.TrySetResult(KorvexResutlAds::CreateResultFail());
    };
    RewardedOnAdClosed = [show] {
        if (!show->Open()) return;  // the usual close after the reward
        if (show->closed) return;
        show->closed = true;
        WaitForLateReward(show).Forget();
    };
}

qb::Task<void> KorvexAdsBase::WaitForLateReward(std::shared_ptr<RewardedShow> show) {
    co_await qb::Tasks::Delay(kClosedRewardGraceSeconds, qb::TimeKind::Real);
    if (!show->Open()) co_return;
    qb::Log::Info("Rewarded advert: closed without a reward");
    show->done.TrySetResult(KorvexResutlAds::CreateResultFail());
}

qb::Task<void> KorvexAdsBase::RunRewardCheck(std::shared_ptr<RewardedShow> show) {
    KorvexResutlAds result = KorvexResutlAds::CreateResultFail();
    try {
        for (float wait : kRewardCheckWaits) {
            co_await qb::Tasks::Delay(wait, qb::TimeKind::Real);
            WebRequest answer = co_await KorvexHttpSupport::SendRequest(KorvexConstants::Http::Reward, "GET", "");
            if (answer.IsSuccess()) {
                // An answer that is not the envelope (logged by the reader) ends the check.
                auto envelope = KorvexEnvelope::Read(answer, "Reward check");
                if (!envelope) break;
                if (KorvexResultRequest::Parse(*envelope).isSuccess) {
                    result.isSuccess = true;
                    break;
                }
            }
            qb::Log::Info("không có phần thưởng, đang thử lại");
        }
        if (result.isSuccess && show->position == RewardAdsPosition::Shop) {
            if (KorvexUser* user = KorvexLoginSupport::User()) {
                (void)co_await user->GetMoneyAsync();
            } else {
                qb::Log::Error("Rewarded advert: no user record to re-read the balance of");
            }
        }
    } catch (const std::exception& e) {
        qb::Log::Error("Rewarded advert: the reward check failed: {0}", e.what());
    }
    show->done.TrySetResult(std::move(result));
}

}  // namespace korvex
