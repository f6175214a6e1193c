// Whole matches played out on the shipped content, seeded: the player's character on the autopilot, the NPCs on
// their graphs, the arena breaking (or not). Every match ends with one character left, every kill is credited,
// the same seed gives the same match, and matches on every arena end within five minutes.
// The balance sweep over twenty seeds per arena is a disabled test run by hand in a release build (its figures
// are in docs/balance.md).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "MatchRunner.h"
#include "platform/json/Json.h"
#include "platform/storage/Files.h"

namespace quorble::test {
namespace {

constexpr float kLaunched = 4.0f;  // m/s: a knock-up this fast is a real blow; slower is a tap (a ball just
                                   // started against its target), after which only a push sends one off

// One match in a fresh world of its own, from `seed`; `content` empty: the shipped content.
MatchRun Play(std::uint64_t seed, const MatchRunOptions& options, const std::filesystem::path& content = {}) {
    qb::test::TestWorld world(seed);
    qb::Preferences::SetString(Utilities::DeviceIdPreferenceKey, "device-under-test");
    PrepareMatchWorld(world, true, content);
    return PlayMatch(world, options);
}

std::string Describe(const MatchRun& s) {
    std::string text =
        qb::Format("{0}: last one left at {1:0.0} s, player's place {2}\n", s.arena, s.lastOneSeconds, s.playerPlace);
    for (const MatchFall& f : s.falls)
        text += qb::Format("  {0:0.00} s {1} ({2}{3}{4}{5}, flew at {6:0.0} m/s)\n", f.seconds, f.name, f.cause,
                           f.killer.empty() ? "" : ", by ", f.killer, f.eliminated ? ", out" : "", f.knockSpeed);
    return text;
}

bool SameMatch(const MatchRun& a, const MatchRun& b) {
    if (a.arena != b.arena || a.board != b.board || a.falls.size() != b.falls.size()) return false;
    for (std::size_t i = 0; i < a.falls.size(); ++i)
        if (a.falls[i].name != b.falls[i].name || a.falls[i].seconds != b.falls[i].seconds ||
            a.falls[i].killer != b.falls[i].killer)
            return false;
    return true;
}

// The falls that put a character out of the match. The winner, last on the board, is never out (a fall of its
// own was a spare life).
std::vector<MatchFall> Eliminations(const MatchRun& s) {
    std::vector<MatchFall> out;
    const std::string winner = s.board.empty() ? std::string() : s.board.back();
    for (const MatchFall& f : s.falls)
        if (f.eliminated && f.name != winner) out.push_back(f);
    return out;
}

// How an elimination came: launched by a ball or a blast, or sent off by a push (a bump, or a tap of a ball
// followed by one) with a knocker to credit.
bool ByBall(const MatchFall& f) { return !f.killer.empty() && f.cause == "ball" && f.knockSpeed >= kLaunched; }
bool ByBump(const MatchFall& f) {
    return !f.killer.empty() && (f.cause == "bump" || (f.cause == "ball" && f.knockSpeed < kLaunched));
}

// A copy of the shipped content whose map table holds only `arena`, in `folder`.
std::filesystem::path ContentWithOnly(const std::filesystem::path& folder, const std::string& arena) {
    const std::filesystem::path shipped = std::filesystem::path(QUORBLE_SOURCE_DIR) / "content";
    auto maps = qb::json::Parse(qb::files::ReadAll(shipped / "tables" / "MapListConfig.json").Value()).Value();
    const std::filesystem::path content = folder / arena;
    std::filesystem::copy(shipped, content, std::filesystem::copy_options::recursive);
    auto only = maps;
    only["records"] = qb::Json::array();
    for (const auto& row : maps["records"])
        if (row["prefabName"].get<std::string>() == arena) only["records"].push_back(row);
    EXPECT_EQ(only["records"].size(), 1u) << arena << " is not in the map table";
    std::ofstream(content / "tables" / "MapListConfig.json") << only.dump(2);
    return content;
}

std::vector<std::string> ShippedArenas() {
    const std::filesystem::path shipped = std::filesystem::path(QUORBLE_SOURCE_DIR) / "content";
    auto maps = qb::json::Parse(qb::files::ReadAll(shipped / "tables" / "MapListConfig.json").Value()).Value();
    std::vector<std::string> arenas;
    for (const auto& row : maps["records"]) arenas.push_back(row["prefabName"].get<std::string>());
    return arenas;
}

TEST(MatchPlayTest, ASeededMatchEndsWithOneLeftCreditsEveryKillAndRepeatsForTheSameSeed) {
    MatchRunOptions options;  // breaking on, the revive offer declined
    const MatchRun first = Play(21, options);
    ASSERT_TRUE(first.started);
    EXPECT_GE(first.lastOneSeconds, 0.0f) << "ends within " << options.maxSeconds << " s\n" << Describe(first);
    EXPECT_GE(first.endSeconds, 0.0f) << "the match manager ended the match";
    ASSERT_EQ(first.board.size(), 9u) << "the board is full once one is left\n" << Describe(first);
    EXPECT_TRUE(first.killsCredited) << Describe(first);
    EXPECT_EQ(Eliminations(first).size(), 8u) << Describe(first);
    EXPECT_GT(first.falls.size(), 8u) << "NPCs carry a spare life: some falls send one back\n" << Describe(first);

    const MatchRun again = Play(21, options);
    EXPECT_TRUE(SameMatch(first, again)) << "first:\n" << Describe(first) << "again:\n" << Describe(again);
}

// With the arena whole, characters go out both launched by balls and pushed off, each credited to its knocker.
// On the islands and bridges of the cross a push counts; the first of a few seeds whose match shows both is
// taken, so the test does not hang on one seed's course, and every match tried must end and credit its kills.
TEST(MatchPlayTest, WithoutBreakingAMatchIsWonByBallsAndBumpsEachCreditedToItsKiller) {
    qb::test::TempFolder folder;
    const std::filesystem::path content = ContentWithOnly(folder.Path(), "Arena_Cross");
    MatchRunOptions options;
    options.breaking = false;
    std::string tried;
    bool found = false;
    for (std::uint64_t seed = 1; seed <= 8 && !found; ++seed) {
        const MatchRun s = Play(seed, options, content);
        ASSERT_TRUE(s.started);
        tried += Describe(s);
        if (s.lastOneSeconds < 0) continue;  // a whole arena can keep the last two apart for long
        EXPECT_TRUE(s.killsCredited) << Describe(s);
        const std::vector<MatchFall> out = Eliminations(s);
        found = std::any_of(out.begin(), out.end(), ByBall) && std::any_of(out.begin(), out.end(), ByBump);
    }
    EXPECT_TRUE(found) << tried;
}

// The sweep's hard part, cheaply: two seeds on every shipped arena, each match ending with a winner and a full
// board within five minutes (single matches range from under a minute to over four; the median is the
// sweep's below).
TEST(MatchBalanceSweep, TwoSeedsOnEachArenaEndWithAWinnerWithinFiveMinutes) {
    qb::test::TempFolder folder;
    for (const std::string& arena : ShippedArenas()) {
        const std::filesystem::path content = ContentWithOnly(folder.Path(), arena);
        for (std::uint64_t seed : {1, 2}) {
            const MatchRun s = Play(seed, MatchRunOptions{}, content);
            EXPECT_GE(s.lastOneSeconds, 0.0f) << arena << " seed " << seed << " did not end\n" << Describe(s);
            EXPECT_EQ(s.board.size(), 9u) << arena << " seed " << seed << "\n" << Describe(s);
        }
    }
}

// Twenty seeds on each shipped arena, breaking on: how long matches last and whether every one ends. The goal:
// every match ends within 300 s and the median lies between 120 and 180 s. Run by hand in a release build;
// QUORBLE_SWEEP_FIRST_SEED=21 plays seeds 21 to 40 instead, and so on. Matches are played up to the headless
// runner's 600 s, so one that ends late is told from one that never ends; each match past 300 s is printed
// with its seed and falls.
TEST(MatchBalanceSweep, DISABLED_TwentySeedsOnEachArena) {
    constexpr float kBand = 300.0f;
    qb::test::TempFolder folder;
    MatchRunOptions options;
    options.maxSeconds = 600.0f;
    for (const std::string& arena : ShippedArenas()) {
        const std::filesystem::path content = ContentWithOnly(folder.Path(), arena);
        std::vector<float> lengths;
        int unfinished = 0, late = 0, wins = 0;
        std::vector<int> places;
        std::map<std::string, int> causes;
        const char* from = std::getenv("QUORBLE_SWEEP_FIRST_SEED");
        const std::uint64_t first = from ? std::stoull(from) : 1;
        for (std::uint64_t seed = first; seed < first + 20; ++seed) {
            const MatchRun s = Play(seed, options, content);
            lengths.push_back(s.lastOneSeconds < 0 ? 1e9f : s.lastOneSeconds);
            unfinished += s.lastOneSeconds < 0;
            late += s.lastOneSeconds < 0 || s.lastOneSeconds > kBand;
            wins += s.playerWon;
            places.push_back(s.playerPlace);
            for (const MatchFall& f : s.falls) ++causes[f.cause];
            if (s.lastOneSeconds < 0 || s.lastOneSeconds > kBand)
                std::printf("seed %llu: %s", static_cast<unsigned long long>(seed), Describe(s).c_str());
        }
        std::sort(lengths.begin(), lengths.end());
        std::sort(places.begin(), places.end());
        std::printf(
            "%s: median %.1f s, shortest %.1f s, longest %.1f s, past 300 s %d, unfinished %d, player wins %d, "
            "player's median place %d, falls by ball or blast %d, bump %d, edge %d\n",
            arena.c_str(), lengths[10], lengths.front(), lengths.back(), late, unfinished, wins, places[10],
            causes["ball"], causes["bump"], causes["edge"]);
        EXPECT_EQ(unfinished, 0) << arena;
        EXPECT_LE(lengths.back(), kBand) << arena;
        EXPECT_GE(lengths[10], 120.0f) << arena;
        EXPECT_LE(lengths[10], 180.0f) << arena;
    }
}

}  // namespace
}  // namespace quorble::test
