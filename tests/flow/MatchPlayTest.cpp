// Whole matches played out on the shipped content, seeded: the player's character on the autopilot, the NPCs on
// their graphs, the arena breaking (or not). Every match ends with one character left, every kill is credited,
// and the same seed gives the same match. The balance sweep over many seeds per arena is a disabled test run by
// hand (its figures are in docs/balance.md).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include "MatchRunner.h"
#include "platform/json/Json.h"
#include "platform/storage/Files.h"

namespace quorble::test {
namespace {

// One match in a fresh world of its own, from `seed`; `content` empty: the shipped content.
MatchSummary Play(std::uint64_t seed, const MatchRunOptions& options, const std::filesystem::path& content = {}) {
    qb::test::TestWorld world(seed);
    qb::Preferences::SetString(Utilities::DeviceIdPreferenceKey, "device-under-test");
    PrepareMatchWorld(world, true, content);
    return PlayMatch(world, options);
}

std::string Describe(const MatchSummary& s) {
    std::string text = qb::Format("{0}: last one left at {1:0.0} s, player's place {2}\n", s.arena, s.lastOneSeconds,
                                  s.playerPlace);
    for (const Fall& f : s.falls)
        text += qb::Format("  {0:0.00} s {1} ({2}{3}{4})\n", f.seconds, f.name, f.cause, f.killer.empty() ? "" : ", by ",
                           f.killer);
    return text;
}

bool SameMatch(const MatchSummary& a, const MatchSummary& b) {
    if (a.arena != b.arena || a.board != b.board || a.falls.size() != b.falls.size()) return false;
    for (std::size_t i = 0; i < a.falls.size(); ++i)
        if (a.falls[i].name != b.falls[i].name || a.falls[i].seconds != b.falls[i].seconds ||
            a.falls[i].killer != b.falls[i].killer)
            return false;
    return true;
}

TEST(MatchPlayTest, ASeededMatchEndsWithOneLeftCreditsEveryKillAndRepeatsForTheSameSeed) {
    MatchRunOptions options;  // breaking on, the revive offer declined
    const MatchSummary first = Play(21, options);
    ASSERT_TRUE(first.started);
    EXPECT_GE(first.lastOneSeconds, 0.0f) << "ends within " << options.maxSeconds << " s\n" << Describe(first);
    EXPECT_GE(first.endSeconds, 0.0f) << "the match manager ended the match";
    ASSERT_EQ(first.board.size(), 9u) << "the board is full once one is left\n" << Describe(first);
    EXPECT_TRUE(first.killsCredited) << Describe(first);
    int eliminated = 0;
    for (const Fall& fall : first.falls) eliminated += fall.eliminated;
    EXPECT_EQ(eliminated, 8);

    const MatchSummary again = Play(21, options);
    EXPECT_TRUE(SameMatch(first, again)) << "first:\n" << Describe(first) << "again:\n" << Describe(again);
}

TEST(MatchPlayTest, WithoutBreakingAMatchIsWonByBallsAndBumpsEachCreditedToItsKiller) {
    MatchRunOptions options;
    options.breaking = false;
    const MatchSummary s = Play(13, options);
    ASSERT_TRUE(s.started);
    EXPECT_GE(s.lastOneSeconds, 0.0f) << Describe(s);
    EXPECT_TRUE(s.killsCredited) << Describe(s);
    bool byBall = false, byBump = false;
    for (const Fall& fall : s.falls) {
        byBall = byBall || (fall.eliminated && fall.cause == "ball" && !fall.killer.empty());
        byBump = byBump || (fall.eliminated && fall.cause == "bump" && !fall.killer.empty());
    }
    EXPECT_TRUE(byBall) << Describe(s);
    EXPECT_TRUE(byBump) << Describe(s);
}

// Twenty seeds on each shipped arena, breaking on: how long matches last and whether every one ends.
TEST(MatchBalanceSweep, DISABLED_TwentySeedsOnEachArena) {
    const std::filesystem::path shipped = std::filesystem::path(QUORBLE_SOURCE_DIR) / "content";
    qb::test::TempFolder folder;
    auto maps = qb::json::Parse(qb::files::ReadAll(shipped / "tables" / "MapListConfig.json").Value()).Value();
    for (const auto& row : maps["records"]) {
        const std::string arena = row["prefabName"].get<std::string>();
        const std::filesystem::path content = folder.Path() / arena;
        std::filesystem::copy(shipped, content, std::filesystem::copy_options::recursive);
        auto only = maps;
        only["records"] = qb::Json::array({row});
        std::ofstream(content / "tables" / "MapListConfig.json") << only.dump(2);
        std::vector<float> lengths;
        int unfinished = 0, wins = 0;
        std::map<std::string, int> causes;
        for (std::uint64_t seed = 1; seed <= 20; ++seed) {
            const MatchSummary s = Play(seed, MatchRunOptions{}, content);
            lengths.push_back(s.lastOneSeconds < 0 ? 1e9f : s.lastOneSeconds);
            unfinished += s.lastOneSeconds < 0;
            wins += s.playerWon;
            for (const Fall& f : s.falls) ++causes[f.cause];
        }
        std::sort(lengths.begin(), lengths.end());
        std::printf("%s: median %.1f s, shortest %.1f s, longest %.1f s, unfinished %d, player wins %d, falls by ball "
                    "or blast %d, bump %d, edge %d\n",
                    arena.c_str(), lengths[10], lengths.front(), lengths.back(), unfinished, wins, causes["ball"],
                    causes["bump"], causes["edge"]);
    }
}

}  // namespace
}  // namespace quorble::test
