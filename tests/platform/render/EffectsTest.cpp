// Particle systems and trails, simulated headless: play, stop, clear, duration and looping, emission, ageing.
#include <gtest/gtest.h>

#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/TrailRenderer.h"
#include "support/TestWorld.h"

namespace qb {
namespace {

using EffectsTest = test::EngineTest;

// Sets up effects on fresh objects, advances the test world's clock in steps, and then compares
// what the component reports with what the headless renderer recorded. Particle systems take their
// settings at creation, so a system that plays on awake already runs before the first step. Trails
// are configured after they are added and get their points from frames, so the object is moved
// before each step. The draw lookups read the last recorded frame, so a change shows there after
// the next step.
ParticleSystem& MakeSystem(const char* name, ParticleSystemDef def) {
    return GameObject::Create(name).AddComponent<ParticleSystem>(def);
}

TEST_F(EffectsTest, NonLoopingSystemStopsAfterItsDurationAndItsParticlesDieOut) {
    ParticleSystem& ps = MakeSystem(
        "Hit", {.duration = 1, .looping = false, .playOnAwake = false, .startLifetime = 0.5f, .emissionRate = 20});
    EXPECT_FALSE(ps.IsPlaying()) << "no play on awake";
    ps.Play();
    world.StepSeconds(0.5f);
    EXPECT_TRUE(ps.IsPlaying());
    // 20 particles a second for 0.5 s make 10; the margin of 1 allows for where the frame steps
    // fall.
    EXPECT_NEAR(ps.ParticleCount(), 10, 1);
    EXPECT_NEAR(ps.PlaybackTime(), 0.5f, 1e-3f);
    world.StepSeconds(0.5f);
    EXPECT_FALSE(ps.IsPlaying()) << "stopped at its duration";
    EXPECT_TRUE(ps.IsAlive()) << "its particles live on";
    const ParticleDraw* drawn = RenderSystem::Headless().LastFrame().FindParticles("Hit");
    ASSERT_NE(drawn, nullptr);
    EXPECT_FALSE(drawn->playing);
    // The last particle is born no later than 1 s and lives 0.5 s, so 0.55 s more outlasts it by
    // 0.05 s.
    world.StepSeconds(0.55f);
    EXPECT_EQ(ps.ParticleCount(), 0);
    EXPECT_FALSE(ps.IsAlive());
    EXPECT_EQ(RenderSystem::Headless().LastFrame().FindParticles("Hit"), nullptr) << "nothing left to draw";

    ps.Play();  // after it ended: from the start again
    EXPECT_FLOAT_EQ(ps.PlaybackTime(), 0);
    world.StepSeconds(0.25f);
    EXPECT_TRUE(ps.IsPlaying());
}

TEST_F(EffectsTest, LoopingSystemPlaysOnWithItsTimeWrapping) {
    // 10 a second living 2 s each would level off near 20, so the maximum of 15 is what limits the
    // count.
    ParticleSystem& ps =
        MakeSystem("Smoke", {.duration = 1, .startLifetime = 2, .emissionRate = 10, .maxParticles = 15});
    EXPECT_TRUE(ps.IsPlaying()) << "plays on awake";
    world.StepSeconds(2.5f);
    EXPECT_TRUE(ps.IsPlaying());
    // 2.5 s over a loop of 1 s is two full passes and 0.5 s of the third.
    EXPECT_NEAR(ps.PlaybackTime(), 0.5f, 1e-3f);
    EXPECT_LE(ps.ParticleCount(), 15) << "held at the maximum";
    EXPECT_GE(ps.ParticleCount(), 14) << "refilled as the oldest die";
}

TEST_F(EffectsTest, StopKeepsParticlesStopWithClearAndClearDropThem) {
    ParticleSystem& ps = MakeSystem("Fire", {.startLifetime = 3, .emissionRate = 10});
    world.StepSeconds(1);
    int before = ps.ParticleCount();
    EXPECT_GT(before, 0);
    ps.Stop();
    // The oldest particle is now about 1.5 s into its 3 s, so a changed count could come from
    // emission alone.
    world.StepSeconds(0.5f);
    EXPECT_FALSE(ps.IsPlaying());
    EXPECT_EQ(ps.ParticleCount(), before) << "no emission, no deaths yet";
    ps.Clear();
    EXPECT_EQ(ps.ParticleCount(), 0);
    ps.Play();
    world.StepSeconds(0.5f);
    ps.Stop(true);
    EXPECT_EQ(ps.ParticleCount(), 0);
    EXPECT_FALSE(ps.IsAlive());

    // Disabling the object stops and clears it; enabling plays it again (play on awake).
    ps.Play();
    world.StepSeconds(0.5f);
    ps.gameObject().SetActive(false);
    EXPECT_FALSE(ps.IsAlive());
    world.StepSeconds(0.5f);
    EXPECT_EQ(ps.ParticleCount(), 0) << "no simulation while inactive";
    ps.gameObject().SetActive(true);
    EXPECT_TRUE(ps.IsPlaying());
}

TEST_F(EffectsTest, UnscaledSystemsRunWhileTheGameIsPaused) {
    ParticleSystem& game = MakeSystem("Game", {.duration = 1, .looping = false});
    ParticleSystem& real = MakeSystem("Real", {.duration = 1, .looping = false, .useUnscaledTime = true});
    Time::SetTimeScale(0);
    // 1.1 s of real time passes the 1 s duration of Real, while Game sees no time at all and
    // neither emits nor ends.
    world.StepSeconds(1.1f);
    EXPECT_TRUE(game.IsPlaying());
    EXPECT_EQ(game.ParticleCount(), 0);
    EXPECT_FALSE(real.IsPlaying());
    EXPECT_GT(real.ParticleCount(), 0);
    Time::SetTimeScale(1);
}

TEST_F(EffectsTest, BadSettingsAreClampedNotTrusted) {
    ParticleSystem& ps =
        MakeSystem("Odd", {.duration = -2, .startLifetime = -1, .emissionRate = -5, .maxParticles = -3});
    EXPECT_FLOAT_EQ(ps.Duration(), 0);
    EXPECT_FLOAT_EQ(ps.Settings().emissionRate, 0);
    EXPECT_EQ(ps.Settings().maxParticles, 0);
    // With a duration of zero the playback time has no length to wrap in; these frames show that
    // the system copes and emits nothing.
    world.StepFrames(3);
    EXPECT_EQ(ps.ParticleCount(), 0);
    EXPECT_TRUE(ps.IsPlaying()) << "a looping system of zero length still plays";
}

TEST_F(EffectsTest, TrailFollowsItsObjectAndAgesOut) {
    GameObject& ball = GameObject::Create("Ball");
    TrailRenderer& trail = ball.AddComponent<TrailRenderer>();
    trail.SetTime(0.5f);
    trail.SetMinVertexDistance(0.5f);
    for (int i = 0; i < 10; ++i) {
        ball.transform().SetPosition({i * 0.25f, 0, 0});  // a point every second frame
        world.Step();
    }
    // The ball goes from 0 to 2.25 in steps of 0.25, so points fall at 0, 0.5, 1, 1.5 and 2. Ten
    // frames take about 0.17 s, too short for the 0.5 s trail time to drop one.
    EXPECT_EQ(trail.PositionCount(), 5);
    EXPECT_EQ(trail.GetPosition(0), Vector3(0, 0, 0));
    const TrailDraw* drawn = RenderSystem::Headless().LastFrame().FindTrail("Ball");
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->points.size(), 5u);
    EXPECT_TRUE(drawn->emitting);

    trail.SetEmitting(false);
    // The jump is far beyond the minimum distance of 0.5, so only the emitting switch can hold
    // back a point.
    ball.transform().SetPosition({10, 0, 0});
    world.Step();
    EXPECT_EQ(trail.PositionCount(), 5) << "not emitting: no new point, the old ones stay for now";
    world.StepSeconds(0.5f);
    EXPECT_EQ(trail.PositionCount(), 0);
    EXPECT_EQ(RenderSystem::Headless().LastFrame().FindTrail("Ball"), nullptr);

    trail.SetEmitting(true);
    world.StepFrames(3);
    EXPECT_EQ(trail.PositionCount(), 1) << "standing still adds one point";
    trail.Clear();
    EXPECT_EQ(trail.PositionCount(), 0);
}

}  // namespace
}  // namespace qb
