// The money flight: the icons' shares add up to the amount, every icon lands on the target and pulses the bar,
// a second flight lands the icons still flying at once, and nothing is lost without actions or icons.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "PopupTestWorld.h"
#include "support/ui/UITestObjects.h"
#include "ui/FlyMoneyUI.h"

namespace quorble::test {
namespace {

// Flies money icons to a target and records each landing as a share of the amount and a last flag,
// in order of arrival. The share split is tested alone as a pure function; the fixture then builds
// a bar, an icon in it as the target, and a flight wired to both. Show sends the icons off,
// stepping the world moves them, and the callbacks fill the lists that the tests add up. Show's
// task ends once the icons have set off, so landings are judged by the lists and not by the task.
struct Arrival {
    int share;
    bool isLast;
};

int Sum(const std::vector<Arrival>& arrivals) {
    return std::accumulate(arrivals.begin(), arrivals.end(), 0, [](int s, const Arrival& a) { return s + a.share; });
}

TEST(FlyMoneyShares, AddUpToTheAmount) {
    using Shares = std::array<int, FlyMoneyUI::IconCount>;
    // 25 over 11 icons rounds up to 3 each: eight icons take 24, the ninth takes the 1 left over
    // and the last two carry 0.
    EXPECT_EQ(FlyMoneyUI::Shares(25), (Shares{3, 3, 3, 3, 3, 3, 3, 3, 1, 0, 0}));
    EXPECT_EQ(FlyMoneyUI::Shares(5), (Shares{1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(FlyMoneyUI::Shares(0), Shares{});
    EXPECT_EQ(FlyMoneyUI::Shares(-3), Shares{}) << "a negative amount flies nothing";
    for (int amount : {1, 10, 11, 12, 22, 23, 121, 150, 2000, 99999}) {
        Shares shares = FlyMoneyUI::Shares(amount);
        EXPECT_EQ(std::accumulate(shares.begin(), shares.end(), 0), amount) << amount;
        // Walking backwards, the shares must not fall, so from the front they never grow; equal
        // neighbours are allowed.
        EXPECT_TRUE(std::is_sorted(shares.rbegin(), shares.rend())) << "larger shares first: " << amount;
    }
}

class FlyMoneyUITest : public PopupTest {
protected:
    // The icon is a child of the bar: icons fly to the child while the parent is the one that
    // pulses. Both are set before the flight is made active, so they are in place by then.
    void SetUp() override {
        PopupTest::SetUp();
        qb::GameObject& ui = CanvasManager::UIRectTrans()->gameObject();
        bar = &qb::test::MakeImage(ui, "CoinBar", {300, 90}, {300, 860});
        icon = &qb::test::MakeImage(*bar, "CoinIcon", {80, 80}, {-100, 0});
        fly = &FlyMoneyUI::Create(CanvasManager::UIRectTrans()->transform(), FlyMoneyUI::Coin);
        fly->_target = &icon->transform();
        fly->_moneyBar = &bar->transform();
        fly->gameObject().SetActive(true);
    }
    qb::GameObject* bar = nullptr;
    qb::GameObject* icon = nullptr;
    FlyMoneyUI* fly = nullptr;
};

TEST_F(FlyMoneyUITest, ElevenIconsLandOnTheTargetWithSharesAddingUpToTheAmount) {
    std::vector<Arrival> arrivals;
    int firsts = 0;
    // Starts at -1 so that an action that never ran can't pass for one that ran with no arrivals,
    // which gives 0.
    int arrivalsAtFirst = -1;
    qb::Task<void> show = fly->Show(
        25, {-200, -300}, [&] { ++firsts, arrivalsAtFirst = static_cast<int>(arrivals.size()); },
        [&](int share, bool isLast) {
            arrivals.push_back({share, isLast});
        });
    // Checked before any step: Show places the flight's origin in the call itself.
    EXPECT_EQ(fly->cacheRect->AnchoredPosition(), qb::Vector2(-200, -300));
    world.StepSeconds(3.0f);
    EXPECT_TRUE(show.IsCompleted());

    ASSERT_EQ(arrivals.size(), 11u);
    EXPECT_EQ(Sum(arrivals), 25);
    // Icons with a share of 0 land and report too. For 25 the last flag therefore comes with the
    // eleventh arrival, whose share is 0, and a handler must not skip empty shares if it waits for
    // the end.
    for (std::size_t i = 0; i < arrivals.size(); ++i) EXPECT_EQ(arrivals[i].isLast, i == 10) << i;
    EXPECT_EQ(arrivals[8].share, 1);
    EXPECT_EQ(firsts, 1);
    EXPECT_EQ(arrivalsAtFirst, 0) << "the first arrival runs before its per-arrival action";
    for (const TransformRef& coin : fly->coinArr) {
        ASSERT_TRUE(coin);
        EXPECT_FALSE(coin->gameObject().ActiveSelf());
        EXPECT_LT(glm::distance(coin->Position(), icon->transform().Position()), 1.0f) << "landed on the target";
    }
    EXPECT_EQ(bar->transform().LocalScale(), qb::Vector3(1)) << "the pulse settles";
}

TEST_F(FlyMoneyUITest, ASecondFlightLandsTheIconsStillFlyingAtOnce) {
    std::vector<Arrival> first, second;
    // Five seconds is longer than the rest of the test, which steps 1.0 + 0.7 + 1.5 = 3.2 seconds,
    // so none of the first flight's landings can come from an icon finishing its own journey.
    fly->_moveDuration = 5.0f;
    qb::Task<void> slow = fly->Show(25, {}, nullptr, [&](int s, bool last) { first.push_back({s, last}); });
    world.StepSeconds(1.0f);
    ASSERT_TRUE(slow.IsCompleted()) << "every icon set off";
    EXPECT_TRUE(first.empty()) << "all still flying";

    fly->_moveDuration = 0.3f;
    qb::Task<void> quick = fly->Show(5, {}, nullptr, [&](int s, bool last) { second.push_back({s, last}); });
    world.StepSeconds(0.7f);
    ASSERT_EQ(first.size(), 11u) << "the second flight landed the first one's icons as it reused them";
    EXPECT_EQ(Sum(first), 25);
    EXPECT_TRUE(first.back().isLast);
    world.StepSeconds(1.5f);
    ASSERT_EQ(second.size(), 11u);
    EXPECT_EQ(Sum(second), 5);
    // Reusing an icon must drop its old journey after landing it, or the first list would grow
    // past 11.
    EXPECT_EQ(first.size(), 11u) << "each icon lands once per flight";
}

TEST_F(FlyMoneyUITest, FliesWithoutActionsAndReportsAtOnceWithoutIcons) {
    qb::Task<void> bare = fly->Show(7, {}, nullptr, nullptr);
    world.StepSeconds(3.0f);
    EXPECT_TRUE(bare.IsCompleted());
    for (const TransformRef& coin : fly->coinArr) EXPECT_FALSE(coin->gameObject().ActiveSelf());
    EXPECT_EQ(bar->transform().LocalScale(), qb::Vector3(1));

    // A rect with no icons under it; the warning appears as the component is added, before Show is
    // called.
    qb::GameObject& empty = qb::test::MakeRect(CanvasManager::UIRectTrans()->gameObject(), "NoIcons");
    FlyMoneyUI& iconless = empty.AddComponent<FlyMoneyUI>();
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Warning, "no icon to fly"));
    std::vector<Arrival> arrivals;
    qb::Task<void> at = iconless.Show(40, {}, nullptr, [&](int s, bool last) { arrivals.push_back({s, last}); });
    // No step is run between the call and this check: with nothing to fly, Show makes all eleven
    // reports before it returns, so the amount still arrives in full.
    EXPECT_TRUE(at.IsCompleted());
    ASSERT_EQ(arrivals.size(), 11u);
    EXPECT_EQ(Sum(arrivals), 40);
    EXPECT_TRUE(arrivals.back().isLast);
}

}  // namespace
}  // namespace quorble::test
