// Window frame times at 540 x 960 on this machine's GL (software Mesa under Xvfb): a match-sized scene drawn by
// the GL backend, split into simulation, UI and rendering, with the shadow pass as the measured baseline's
// difference. Needs a display: run under `xvfb-run -s "-screen 0 1280x1280x24"` where there is none.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "platform/window/GlRenderBackend.h"
#include "platform/window/Window.h"

namespace {

using namespace qb;

// Nine figures, a hexagonal floor and some effects are drawn through one window shared by two
// benchmarks that differ only in the shadow setting. main creates that window before the
// benchmarks run and destroys it after them, or leaves it null. Each run attaches its own engine,
// builds and warms up a fresh scene, times its frames, copies the window's averages into counters
// and detaches.
std::unique_ptr<Window> gWindow;

std::shared_ptr<Material> Paint(const char* name, Color color, Color base = {1, 1, 1, 1}) {
    auto m = std::make_shared<Material>(name);
    m->SetMainColor(color);
    m->SetColor("_BaseColor", base);
    return m;
}

MeshRenderer& Put(const char* name, PrimitiveType shape, Vector3 position, Vector3 scale, std::shared_ptr<Material> m) {
    GameObject& go = GameObject::Create(name);
    go.transform().SetPosition(position);
    go.transform().SetLocalScale(scale);
    auto& r = go.AddComponent<MeshRenderer>();
    r.SetPrimitive(shape);
    r.SetSharedMaterial(std::move(m));
    return r;
}

// A match's worth of drawing: 37 hexagonal parts over the water, 9 characters (body, head, ball, trail),
// three effects, seen from the match camera's placement (23 up, 16 back, 55° down, 50° field of view).
struct MatchScene {
    // Bodies and balls alternate, so even indices are bodies and odd ones balls; Move depends on
    // this order. The pointers are not owned.
    std::vector<GameObject*> characters;

    void Build() {
        GameObject& cam = GameObject::Create("Main Camera");
        cam.SetTag(Camera::kMainCameraTag);
        cam.transform().SetPosition({0, 23, -16});
        cam.transform().SetEulerAngles({55, 0, 0});
        auto& camera = cam.AddComponent<Camera>();
        camera.SetFieldOfView(50);
        camera.SetBackgroundColor({0.55f, 0.78f, 0.95f, 1});
        MeshRenderer& water =
            Put("Surface", PrimitiveType::Plane, {0, -1.5f, 0}, {40, 1, 40}, Paint("Water", {0.16f, 0.45f, 0.82f, 1}));
        water.SetCastShadows(false);
        const Color tiles[] = {{0.95f, 0.78f, 0.45f, 1}, {0.55f, 0.85f, 0.5f, 1}, {0.9f, 0.6f, 0.55f, 1}};
        int index = 0;
        for (int q = -3; q <= 3; ++q)
            for (int r = -3; r <= 3; ++r) {
                // Keeping cells with |q + r| up to 3 trims the 7 by 7 grid to a hexagon, 49 - 12 =
                // 37. Each step in r shifts x by half a cell: q = 1, r = 2 gives x = 5.2, z = 4.5.
                if (std::abs(q + r) > 3) continue;
                float x = 2.6f * (static_cast<float>(q) + static_cast<float>(r) * 0.5f);
                float z = 2.25f * static_cast<float>(r);
                Put("Part", PrimitiveType::HexagonalPrism, {x, -0.5f, z}, {2.9f, 1, 2.9f},
                    Paint("Part", {1, 1, 1, 1}, tiles[index++ % 3]));
            }
        for (int i = 0; i < 9; ++i) {
            // 0.698 radians is about 40 degrees, so nine figures space evenly round a circle of
            // radius 6.
            float a = static_cast<float>(i) * 0.698f;
            Vector3 p{6 * std::cos(a), 0, 6 * std::sin(a)};
            Color skin{0.3f + 0.07f * static_cast<float>(i), 0.9f - 0.08f * static_cast<float>(i), 0.4f, 1};
            MeshRenderer& body = Put("Character", PrimitiveType::Capsule, p + Vector3(0, 0.8f, 0), {0.8f, 0.4f, 0.8f},
                                     Paint("Skin", skin));
            MeshRenderer& head = Put("Head", PrimitiveType::Sphere, {0, 0, 0}, {1, 1, 1}, Paint("Head", skin));
            // Position and scale are set after parenting, so they are relative to the squashed
            // body: 0.4 * 1.5 and 0.8 * 0.75 both give 0.6, keeping the head round, and 1.75 * 0.4
            // puts it 0.7 above the body's centre. Only the body is moved later; the head follows
            // it.
            head.transform().SetParent(&body.transform(), false);
            head.transform().SetLocalPosition({0, 1.75f, 0});
            head.transform().SetLocalScale({0.75f, 1.5f, 0.75f});
            MeshRenderer& ball = Put("Ball", PrimitiveType::Sphere, p + Vector3(0.8f, 0.3f, 0), {0.5f, 0.5f, 0.5f},
                                     Paint("Ball", {0.95f, 0.95f, 0.95f, 1}));
            auto& trail = ball.gameObject().AddComponent<TrailRenderer>();
            trail.SetTime(0.6f);
            trail.SetSharedMaterial(Paint("Trail", {1, 1, 1, 0.7f}));
            characters.push_back(&body.gameObject());
            characters.push_back(&ball.gameObject());
        }
        for (int i = 0; i < 3; ++i) {
            GameObject& fx = GameObject::Create("HitEffect");
            fx.transform().SetPosition({-4.0f + 4.0f * static_cast<float>(i), 1, 2});
            fx.AddComponent<ParticleSystem>(ParticleSystemDef{
                .startSize = 0.35f, .startColor = {1, 0.92f, 0.45f, 1}, .emissionRate = 120, .maxParticles = 60});
        }
    }

    // Everyone runs round the middle, so trails and shadows change every frame.
    void Move(float t) {
        for (std::size_t i = 0; i < characters.size(); ++i) {
            // i / 2 gives a body and its ball the same base angle, and the ball runs 0.15 radians
            // ahead. For i = 5 at t = 0 that is 2 * 0.698 + 0.15 = 1.546.
            float a = t * 0.8f + static_cast<float>(i / 2) * 0.698f + (i % 2 ? 0.15f : 0.0f);
            // The heights repeat those used in Build, 0.8 for bodies and 0.3 for balls.
            Vector3 p{6 * std::cos(a), i % 2 ? 0.3f : 0.8f, 6 * std::sin(a)};
            characters[i]->transform().SetPosition(p);
        }
    }
};

// The library may call this several times while it settles the iteration count, so setup and
// warm-up stay outside the timed loop.
void RunMatchFrames(benchmark::State& state, bool shadows) {
    if (!gWindow) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    // The engine holds this clock's address, so the clock is declared first and destroyed last.
    // Time advances by a fixed 1/60 s per frame, however long drawing takes.
    ManualClock clock;
    Engine engine(EngineDef{.clock = &clock, .randomSeed = 1});
    gWindow->Attach(engine);
    gWindow->SetPreciseTiming(true);
    // Set on every run, because the renderer belongs to the shared window and would otherwise keep
    // the previous benchmark's choice.
    gWindow->Renderer().Settings().shadows = shadows;
    MatchScene scene;
    scene.Build();
    for (int i = 0; i < 30; ++i) {  // trails filled, buffers made
        clock.Advance(1.0 / 60.0);
        scene.Move(static_cast<float>(clock.Now()));
        gWindow->RunFrame();
    }
    // Must follow the warm-up, so that the averages cover the timed frames alone.
    gWindow->ResetFrameTimes();
    for (auto _ : state) {
        clock.Advance(1.0 / 60.0);
        scene.Move(static_cast<float>(clock.Now()));
        gWindow->RunFrame();
    }
    FrameTimes t = gWindow->AverageFrameTimes();
    // QB_BENCH_SHOT=file.png keeps a picture of the last frame, to see what was measured.
    if (const char* shot = std::getenv("QB_BENCH_SHOT"); shot && shadows) (void)gWindow->ReadFrame().WritePng(shot);
    // These come from the window's own averages; the benchmark's reported time also includes
    // advancing the clock and moving the scene.
    state.counters["sim_ms"] = t.simulationMs;
    state.counters["ui_ms"] = t.uiMs;
    state.counters["render_ms"] = t.renderingMs;
    state.counters["frame_ms"] = t.totalMs;
    // Taken from the last frame, not averaged.
    state.counters["draws"] = gWindow->Renderer().LastStats().meshDraws;
    // The window outlives this function's engine, so it lets go before the engine is destroyed.
    gWindow->Detach();
}

void BM_MatchFrame540x960(benchmark::State& state) { RunMatchFrames(state, true); }
void BM_MatchFrame540x960NoShadows(benchmark::State& state) { RunMatchFrames(state, false); }
BENCHMARK(BM_MatchFrame540x960)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_MatchFrame540x960NoShadows)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (Window::DisplayAvailable()) {
        // With vsync on, waiting for the display's refresh would hide the real frame cost.
        auto made = Window::Create(WindowDef{.vsync = false, .hidden = true});
        if (made)
            gWindow = std::move(made.Value());
        else
            std::fprintf(stderr, "no window: %s\n", made.ErrorMessage().c_str());
    } else {
        std::fprintf(stderr, "no display: the window benchmarks are skipped (run under xvfb-run)\n");
    }
    // Runs even without a window; each benchmark then reports itself as skipped.
    benchmark::RunSpecifiedBenchmarks();
    gWindow.reset();
    benchmark::Shutdown();
    return 0;
}
