// FakeServer: the offline backend, answering every backend call when KorvexConfig::isFakeServer is on.
//
// It keeps its simulated server state in the encrypted store under keys beginning with two underscores
// ("__coin", "__money", "__exp", "__levelMapCurrent", "__win", "__lose", "__gameData"), so it survives
// restarts, and answers in the backend's envelope. The login hands out KorvexConfig::fakeServerToken.
// A body that is not a JSON object reads as an empty one (every member 0, false or absent).
//
// With KorvexConfig::isFakeServerAds it also plays the advert and shop side (docs/architecture.md):
//   PUT  "/api/v1/user/type-ads"   answered (data {}); opens a round for that placement, dropping rewards
//                                  recorded before it
//   GET  "/api/v1/user/reward"     confirms only a reward the advert network recorded (RecordReward), and
//                                  consumes it: data {"amount", "isSuccess", "user", "id"}; a Shop (1) reward
//                                  adds its amount to "__money". None recorded: "isSuccess" false,
//                                  "REWARD_NOT_FOUND"
//   PUT  "/api/v1/user/money"      body {"money": delta}: adds it to "__money", data {"money"}; a balance that
//                                  would go below 0 is refused ("NOT_ENOUGH_MONEY") and nothing changes.
//                                  Without a "money" member (the GET balance read) it answers the balance.
//   the login and user answers     carry stand-in advert keys in "ironSource" (the kAds* constants) and
//                                  stand-in offer-wall keys in "tapJoy" and "fyber" (kTapjoyKey, kFyberAppId)
//   CreditOffer                    an offer completed on a wall adds its reward to "__money" (the walls'
//                                  server paying, OfferWallPayout.h)
// The offer walls' opening reports ("tapjoy-click", "fyber-click") stay unanswered, as they are not awaited.
// Without it every answer is the plain one: the advert paths as above unanswered or always confirmed, money
// never changing. Recorded rewards and the open round live in memory only.
// Main thread only.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/Json.h"

namespace korvex {

class FakeServer {
public:
    static FakeServer& Instance();

    // The answer text for the exact path `url` and the request body `json`, or nothing for a path it does not
    // serve (for example "/api/v1/user/high-record", or "/api/v1/user/type-ads" without the advert side).
    std::optional<std::string> GetFakeUrl(std::string_view url, std::string_view json);

    // ---- the advert side (KorvexConfig::isFakeServerAds)
    // The advert keys the offline login hands out in "ironSource".
    static constexpr const char* kAdsAppId = "quorble-offline-app";
    static constexpr const char* kAdsBannerKey = "quorble-offline-banner";
    static constexpr const char* kAdsInterstitialKey = "quorble-offline-interstitial";
    static constexpr const char* kAdsRewardKey = "quorble-offline-reward";
    // The offer-wall keys the offline login hands out in "tapJoy" and "fyber".
    static constexpr const char* kTapjoyKey = "quorble-offline-tapjoy";
    static constexpr const char* kFyberAppId = "quorble-offline-fyber";
    // An offer completed on an offer wall: adds `amount` (below 0 counts as 0) to "__money" and returns the
    // balance. Without the advert side nothing changes (logged).
    int CreditOffer(int amount);

    // What the advert network reports when a rewarded video paid out: one reward of `amount` for the open
    // round's placement, confirmed by the next reward check (a negative amount counts as 0). Returns its id.
    std::string RecordReward(int amount = 1);
    std::size_t RecordedRewardCount() const { return rewards_.size(); }
    // Forgets the recorded rewards and the open round (tests).
    void ResetAdverts();

private:
    std::string Login(std::string_view json);
    std::string UserInfo(std::string_view json);
    std::string AddCoin(std::string_view json);
    std::string AddExp(std::string_view json);
    std::string AddMoney(std::string_view json);
    std::string SetLevelCurMap(std::string_view json);
    std::string SetWinLose(std::string_view json);
    std::string SetData(std::string_view json);
    std::string SetAll(std::string_view json);
    std::string GetRewar(std::string_view json);
    std::string Received(std::string_view json);

    std::string TypeAds(std::string_view json);

    // Adds `amount` to the stored integer `key` and returns the stored sum.
    static int AddStored(const char* key, int amount);
    static std::string Answer(qb::Json data, const char* code, const char* message);
    static std::string Refusal(int statusCode, const char* code, const char* message);

    struct RecordedReward {
        std::string id;
        int amount = 0;
        int typeAds = 0;  // the placement of the round it was recorded in
    };
    std::vector<RecordedReward> rewards_;
    int typeAds_ = 0;  // the open round's placement
    int rewardSerial_ = 0;
};

}  // namespace korvex
