// The self-check's panel: its buttons bound to the services SDK's self-check components.
#include "SelfCheckPanel.h"

#include <functional>
#include <utility>

#include "platform/adnetwork/AdNetwork.h"
#include "platform/log/Log.h"
#include "platform/offerwall/OfferWallSimulation.h"

namespace quorble::app {
namespace {

// A full-screen advert or an offer wall that the person must be able to see and close.
bool SomethingOnScreen() {
    return qb::AdNetwork::IsShowing() || qb::OfferWallSimulation::IsOpen(qb::OfferWallKind::Tapjoy) ||
           qb::OfferWallSimulation::IsOpen(qb::OfferWallKind::Fyber);
}

}  // namespace

// Clear of the banner strips at the top and the bottom of the screen (an eighth of the width high each).
SelfCheckPanel::SelfCheckPanel(const korvex::SelfCheckWaits& waits)
    : panel_(qb::ToolPanelDef{.title = Title, .top = 0.09f, .height = 0.82f}) {
    unitTest_.waits = waits;
    // Awaited work runs on by itself; a failure reaches the error log.
    auto start = [](std::function<qb::Task<void>()> work) { return [work] { work().Forget(); }; };
    const std::vector<std::function<void()>> actions = {
        start([this] { return analytics_.SendEvent(); }),
        start([this] { return fyber_.Show(); }),
        start([this] { return tapjoy_.Login(); }),
        start([this] { return tapjoy_.ShowOfferWall(); }),
        [this] { notification_.test(); },
        start([this] { return ironsource_.Login(); }),
        start([this] { return ironsource_.ShowISVideo(); }),
        [this] { ironsource_.ShowUser(); },
        start([this] { return ironsource_.ReceivedReward(); }),
        [this] { ironsource_.GetData(); },
        [this] { ironsource_.SetData(); },
        start([this] { return ironsource_.GetAdsId(); }),
        [this] { ironsource_.ShowToken(); },
        [this] { ironsource_.ShowBanner(); },
        start([this] { return ironsource_.ShowInterstitial(); }),
        [this] { ironsource_.HideBanner(); },
        [this] { StartScriptedRun(); },
        [this] { unitTest_.TestGameConfig(); },
    };
    const std::vector<std::string>& labels = ButtonLabels();
    for (std::size_t i = 0; i < labels.size() && i < actions.size(); ++i) panel_.AddButton(labels[i], actions[i]);
    panel_.AddHeading("Report");
    panel_.AddLabel([this] { return ironsource_.text; });
}

const std::vector<std::string>& SelfCheckPanel::ButtonLabels() {
    static const std::vector<std::string> labels = {
        "AnalyticsTest.SendEvent()",
        "KorvexFyberTest.Show()",
        "KorvexTapjoyTest.Login()",
        "KorvexTapjoyTest.ShowOfferWall()",
        "Test.test()",
        "TestIronsource.Login()",
        "TestIronsource.ShowISVideo()",
        "TestIronsource.ShowUser()",
        "TestIronsource.ReceivedReward()",
        "TestIronsource.GetData()",
        "TestIronsource.SetData()",
        "TestIronsource.GetAdsId()",
        "TestIronsource.ShowToken()",
        "TestIronsource.ShowBanner()",
        "TestIronsource.ShowInterstitial()",
        "TestIronsource.HideBanner()",
        "UnitTestIronsource.Test()",
        "UnitTestIronsource.TestGameConfig()",
    };
    return labels;
}

void SelfCheckPanel::Frame() {
    if (!started_) {
        started_ = true;
        fyber_.Start();
    }
    panel_.SetVisible(!SomethingOnScreen());
    panel_.RunClicked();
}

void SelfCheckPanel::StartScriptedRun() {
    if (ScriptedRunGoing()) {
        qb::Log::Info("UnitTestIronsource.Test(): the scripted run is still going");
        return;
    }
    run_ = unitTest_.Test();
}

}  // namespace quorble::app
