// The advert network's panel and banner strip, built from the UI widgets.
#include "platform/adnetwork/AdScreens.h"

#include <cmath>

#include "platform/adnetwork/AdNetwork.h"
#include "platform/base/Format.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace qb {
namespace {

const Color kPanelColor{0.07f, 0.08f, 0.11f, 1.0f};
const Color kAdvertColor{0.93f, 0.55f, 0.16f, 1.0f};
const Color kButtonColor{0.25f, 0.27f, 0.33f, 1.0f};
const Color kBannerColor{0.16f, 0.42f, 0.80f, 1.0f};
const Color kTextColor{1, 1, 1, 1};

// Passing false to SetParent keeps the object's local placement instead of preserving its world
// placement, so the layout is relative to the parent from the start.
RectTransform& Child(Transform& parent, const char* name) {
    GameObject& go = GameObject::Create(name);
    go.transform().SetParent(&parent, false);
    return go.AddComponent<RectTransform>();
}

// A rectangle of `size` whose anchors and pivot are all `at` (fractions of the parent), moved by `offset`.
RectTransform& Placed(Transform& parent, const char* name, Vector2 at, Vector2 size, Vector2 offset = {0, 0}) {
    RectTransform& rect = Child(parent, name);
    rect.SetAnchors(at, at);
    // With pivot and anchors at the same fractions, the offset is measured between matching points
    // of the two rectangles. At {1, 1} with offset {-40, -60}, the top right corner lies 40 left
    // of and 60 below the parent's.
    rect.SetPivot(at);
    // The anchors coincide, so the size delta is the full size and does not depend on the
    // parent's.
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(offset);
    return rect;
}

Text& Label(RectTransform& rect, std::string_view text, int size) {
    Text& label = rect.gameObject().AddComponent<Text>();
    label.SetText(text);
    label.SetFontSize(size);
    label.SetColor(kTextColor);
    label.SetAlignment(UIAlignment::MiddleCenter);
    // Texts let taps through, so a tap on a button's caption reaches the button underneath it.
    label.SetRaycastTarget(false);
    return label;
}

Text& FullLabel(Transform& parent, const char* name, std::string_view text, int size) {
    RectTransform& rect = Child(parent, name);
    rect.SetFullScreen();
    return Label(rect, text, size);
}

// Where a banner position (1 TOP ... 7 CENTER) sits, as fractions of the screen.
Vector2 BannerAnchor(int position) {
    // Position 2 has no case of its own: it shares the default, bottom centre, with 0 and anything
    // outside 1 to 7.
    switch (position) {
        case 1: return {0.5f, 1.0f};
        case 3: return {0.0f, 1.0f};
        case 4: return {1.0f, 1.0f};
        case 5: return {0.0f, 0.0f};
        case 6: return {1.0f, 0.0f};
        case 7: return {0.5f, 0.5f};
        default: return {0.5f, 0.0f};
    }
}

const char* TitleOf(AdScreens::Panel panel) {
    switch (panel) {
        case AdScreens::Panel::Rewarded: return AdScreens::kRewardedTitle;
        case AdScreens::Panel::Interstitial: return AdScreens::kInterstitialTitle;
        case AdScreens::Panel::AdvertiserPage: return AdScreens::kPageTitle;
        case AdScreens::Panel::None: break;
    }
    return "";
}

// The order of the tests sets the priority. A paid reward is announced even when the advert has
// finished too, and the advertiser's page has no countdown at all.
std::string CountdownOf(const AdScreens::View& view) {
    if (view.panel == AdScreens::Panel::AdvertiserPage) return "";
    if (view.rewarded) return "Reward earned";
    if (view.finished) return "Finished";
    // Rounding up keeps the line from reaching 0 early: 4.2 s left shows 5, and 0.1 s still shows
    // 1. A negative remainder is raised to 0 first.
    const int seconds = static_cast<int>(std::ceil(std::max(0.0f, view.secondsLeft)));
    if (view.panel == AdScreens::Panel::Rewarded) return Format("Reward in {0} s", seconds);
    return Format("Advert ends in {0} s", seconds);
}

}  // namespace

// Makes both parts once, with empty title and countdown texts; Sync fills those in and decides
// what is visible.
void AdScreens::Build() {
    GameObject& root = GameObject::Create("AdvertCanvas");
    root.AddComponent<Canvas>().SetSortingOrder(kSortingOrder);
    root.AddComponent<CanvasScaler>();  // the game's 1080 x 1920 reference
    // Loading another scene would otherwise destroy the canvas, and with it an advert being shown.
    DontDestroyOnLoad(root);
    root_ = &root;

    // The banner first, so the panel covers it.
    RectTransform& banner = Placed(root.transform(), "BannerStrip", {0.5f, 0.0f}, {960, 150});
    banner.gameObject().AddComponent<Image>().SetColor(kBannerColor);
    banner.gameObject().AddComponent<Button>().onClick.AddListener([] { AdNetwork::ClickBanner(); });
    FullLabel(banner.transform(), "Text", kBannerText, 44).SetRaycastTarget(false);
    banner_ = &banner.gameObject();

    RectTransform& panel = Child(root.transform(), "AdvertPanel");
    panel.SetFullScreen();
    panel.gameObject().AddComponent<Image>().SetColor(kPanelColor);  // takes every tap below the advert
    title_ = &Label(Placed(panel.transform(), "Title", {0.5f, 1.0f}, {900, 140}, {0, -260}), "", 64);
    RectTransform& advert = Placed(panel.transform(), "Advert", {0.5f, 0.5f}, {900, 900}, {0, 40});
    Image& advertImage = advert.gameObject().AddComponent<Image>();
    advertImage.SetColor(kAdvertColor);
    advertImage.SetRaycastTarget(false);
    FullLabel(advert.transform(), "Text", "Quorble\nAd Network", 72);
    countdown_ = &Label(Placed(panel.transform(), "Countdown", {0.5f, 0.0f}, {900, 120}, {0, 300}), "", 52);
    RectTransform& close = Placed(panel.transform(), "CloseButton", {1.0f, 1.0f}, {260, 120}, {-40, -60});
    close.gameObject().AddComponent<Image>().SetColor(kButtonColor);
    // One button closes either kind of panel. CloseShow is tried first, and its false result
    // passes the tap on to CloseBannerScreen.
    close.gameObject().AddComponent<Button>().onClick.AddListener([] {
        if (!AdNetwork::CloseShow()) AdNetwork::CloseBannerScreen();
    });
    FullLabel(close.transform(), "Text", kCloseText, 48);
    panel_ = &panel.gameObject();

    // Both parts start hidden, so Sync shows just the one that is asked for.
    banner.gameObject().SetActive(false);
    panel.gameObject().SetActive(false);
}

void AdScreens::Sync(const View& view) {
    const bool wanted = view.panel != Panel::None || view.bannerShown;
    // While no advert has been wanted, no objects are made. Once they exist the calls go on even
    // when nothing is wanted, because that is how the parts get hidden.
    if (!root_ && !wanted) return;
    if (!root_) Build();
    GameObject* banner = banner_.Get();
    GameObject* panel = panel_.Get();
    if (!banner || !panel) return;  // taken down with the scene

    if (view.bannerShown) {
        if (RectTransform* rect = RectTransform::Of(*banner)) {
            // Anchors and pivot are set on each call while the banner shows, so a changed position
            // takes effect at once. The offset stays 0 from Build, which puts the strip flush
            // against its edge or corner.
            const Vector2 at = BannerAnchor(view.bannerPosition);
            rect->SetAnchors(at, at);
            rect->SetPivot(at);
        }
    }
    // SetActive is called on a change of state and not every frame; the panel below is treated the
    // same way.
    if (banner->ActiveSelf() != view.bannerShown) banner->SetActive(view.bannerShown);

    const bool panelShown = view.panel != Panel::None;
    if (panel->ActiveSelf() != panelShown) panel->SetActive(panelShown);
    // A hidden panel's texts are left as they are and are rewritten in the same call that shows it
    // again.
    if (panelShown) {
        if (Text* title = title_.Get()) title->SetText(TitleOf(view.panel));
        if (Text* countdown = countdown_.Get()) countdown->SetText(CountdownOf(view));
    }
}

}  // namespace qb
