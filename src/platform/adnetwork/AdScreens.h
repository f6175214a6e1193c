// AdScreens: how the advert network looks in the window, drawn with the UI widgets on a canvas of its own
// above every other (the advert network's panel presentation; internal to the module).
//
//   AdvertCanvas (Canvas, sorting order kSortingOrder)
//     BannerStrip      the banner: a 960 x 150 strip at its position; a tap is AdNetwork::ClickBanner
//     AdvertPanel      full screen, taking every tap below it: a title, the advert, a countdown line and
//       CloseButton    AdNetwork::CloseShow (or, for the advertiser's page, AdNetwork::CloseBannerScreen)
//
// Sync() is told each frame what the network holds and shows or hides, and writes the texts; the objects are
// made at the first Sync that needs them and live with the scene (kept across scene loads). Main thread only.
#pragma once

#include "platform/scene/GameObject.h"
#include "platform/ui/Text.h"

namespace qb {

class AdScreens {
public:
    static constexpr int kSortingOrder = 32000;

    enum class Panel { None, Rewarded, Interstitial, AdvertiserPage };
    struct View {
        Panel panel = Panel::None;
        float secondsLeft = 0;  // of the advert on screen
        bool finished = false;  // its time is up; it waits for its close
        bool rewarded = false;  // its reward was paid
        bool bannerShown = false;
        int bannerPosition = 0;  // 1..7
    };

    void Sync(const View& view);
    // Whether the objects exist (tests).
    bool Built() const { return root_.IsValid(); }

    // The texts the panel shows.
    static constexpr const char* kRewardedTitle = "Rewarded video";
    static constexpr const char* kInterstitialTitle = "Advert";
    static constexpr const char* kPageTitle = "Advertiser's page";
    static constexpr const char* kBannerText = "Advert";
    static constexpr const char* kCloseText = "Close";

private:
    void Build();

    Ref<GameObject> root_;
    Ref<GameObject> banner_;
    Ref<GameObject> panel_;
    Ref<Text> title_;
    Ref<Text> countdown_;
};

}  // namespace qb
