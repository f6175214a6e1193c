// Whole matches played out: the player's character on the autopilot, the NPCs on their graphs, seeded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "MatchRunner.h"
#include "gameplay/Ball.h"
#include "gameplay/BattlefieldHooks.h"

namespace quorble::test {
namespace {

void Print(const MatchSummary& s) {
    std::printf("arena %s started %d end %.1f lastOne %.1f place %d credited %d falls %zu\n", s.arena.c_str(), s.started,
                s.endSeconds, s.lastOneSeconds, s.playerPlace, s.killsCredited, s.falls.size());
    for (const Fall& f : s.falls)
        std::printf("  %6.1f %-8s %-5s by %-8s %s  knocked %.2fs before at %.1f m/s\n", f.seconds, f.name.c_str(),
                    f.cause.c_str(), f.killer.c_str(), f.eliminated ? "out" : "back", f.sinceKnock, f.knockSpeed);
}

MatchSummary Play(std::uint64_t seed, const MatchRunOptions& options) {
    qb::test::TestWorld world(seed);
    qb::Preferences::SetString(Utilities::DeviceIdPreferenceKey, "device-under-test");
    const char* content = std::getenv("QB_CONTENT");
    PrepareMatchWorld(world, true, content ? std::filesystem::path(content) : std::filesystem::path());
    if (const char* speed = std::getenv("QB_BALLSPEED")) {
        const float value = static_cast<float>(std::atof(speed));
        BattlefieldHooks::Current().getBall = [value]() -> Ball* {
            Ball* ball = LevelManager::I()->GetBall();
            if (ball) ball->speed = value;
            return ball;
        };
    }
    return PlayMatch(world, options);
}

TEST(MatchPlayScratch, DISABLED_Print) {
    const char* env = std::getenv("QB_SEEDS");
    const int seeds = env ? std::atoi(env) : 12;
    std::map<std::string, std::vector<float>> lengths;
    int unfinished = 0;
    const char* first = std::getenv("QB_FIRST");
    const int from = first ? std::atoi(first) : 1;
    for (int seed = from; seed < from + seeds; ++seed) {
        MatchRunOptions o;
        o.breaking = !std::getenv("QB_NOBREAK");
        MatchSummary s = Play(static_cast<std::uint64_t>(seed), o);
        if (std::getenv("QB_VERBOSE")) Print(s);
        int ball = 0, bump = 0, edge = 0;
        for (const Fall& f : s.falls) (f.cause == "ball" ? ball : f.cause == "bump" ? bump : edge)++;
        std::printf("seed %2d %-15s last %6.1f player %5.1f place %d ball %d bump %d edge %d credited %d\n", seed,
                    s.arena.c_str(), s.lastOneSeconds, s.endSeconds, s.playerPlace, ball, bump, edge, s.killsCredited);
        if (s.lastOneSeconds < 0) ++unfinished;
        lengths[s.arena].push_back(s.lastOneSeconds < 0 ? 999.0f : s.lastOneSeconds);
    }
    for (auto& [arena, v] : lengths) {
        std::sort(v.begin(), v.end());
        std::printf("%s: n %zu median %.1f min %.1f max %.1f\n", arena.c_str(), v.size(), v[v.size() / 2], v.front(), v.back());
    }
    std::printf("unfinished %d\n", unfinished);
}

}  // namespace
}  // namespace quorble::test
