// The frame loop.
#include "platform/scene/Engine.h"

#include <algorithm>
#include <chrono>

#include "platform/base/Assert.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"

namespace qb {
namespace {
Engine* gEngine = nullptr;
}

Engine::Engine(EngineDef def) {
    QB_ASSERT(gEngine == nullptr, "only one Engine may exist at a time");
    // Set before the members are built and cleared last in the destructor, so Current() works
    // throughout both.
    gEngine = this;
    if (!def.clock) ownClock_ = std::make_unique<RealClock>();
    clock_ = def.clock ? def.clock : ownClock_.get();
    TimeState::Current().Reset(clock_);
    std::uint64_t seed = def.randomSeed;
    if (seed == 0) seed = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    Random::InitState(seed);
    randomSeed_ = seed;
    scheduler_ = std::make_unique<TaskScheduler>();
    scene_ = std::make_unique<Scene>();
    // The listener reaches through scheduler_ whenever a component stops, so the scheduler must
    // outlive the scene.
    scene_->SetComponentStoppedListener([this](ObjectId id) { scheduler_->OwnerStopped(id); });
}

void Engine::ReseedRandom(std::uint64_t seed) {
    Random::InitState(seed);
    randomSeed_ = seed;
}

Engine::~Engine() {
    scene_.reset();  // hooks may still stop routines and use services: those go after
    while (!services_.empty()) services_.pop_back();
    scheduler_.reset();
    // The shared time state was given clock_, which may be the engine's own clock and dies with
    // it.
    TimeState::Current().Reset(nullptr);
    gEngine = nullptr;
}

Engine& Engine::Current() {
    QB_ASSERT(gEngine != nullptr, "no engine running");
    return *gEngine;
}

Engine* Engine::CurrentOrNull() { return gEngine; }

int Engine::AddStage(Stage stage, std::string name, std::function<void()> callback) {
    int id = nextStageId_++;
    stages_.push_back({id, stage, std::move(name), std::move(callback)});
    return id;
}

void Engine::RemoveStage(int id) {
    std::erase_if(stages_, [id](const StageEntry& e) { return e.id == id; });
}

void Engine::RunStage(Stage stage) {
    // Indexing with a fresh size check survives reallocation; a callback added to this stage while
    // it runs is called in the same pass.
    for (std::size_t i = 0; i < stages_.size(); ++i) {
        if (stages_[i].stage != stage) continue;
        auto callback = stages_[i].callback;  // a callback may add or remove stages
        callback();
    }
}

void Engine::AdvanceTime() {
    TimeState& t = TimeState::Current();
    double now = clock_->Now();
    // A clock that steps backwards counts as no time passed.
    double real = std::max(0.0, now - t.lastFrameReal);
    t.lastFrameReal = now;
    t.unscaledDeltaTime = static_cast<float>(real);
    t.unscaledTime += real;
    // The cap applies before the scale: with a cap of 1/3 s, a 2 s stall at scale 0.5 gives 1/6 s
    // of game time, while unscaledTime gains the full 2 s.
    t.deltaTime = static_cast<float>(std::min<double>(real, t.maximumDeltaTime) * t.timeScale);
    t.time += t.deltaTime;
}

void Engine::Frame() {
    TimeState& t = TimeState::Current();
    t.inFrame = true;
    AdvanceTime();
    RunStage(Stage::Input);
    scene_->RunStarts();

    // Fixed steps catch game time up in whole steps.
    while (t.fixedTime + t.fixedDeltaTime <= t.time + 1e-7) {
        // With 0.02 s steps and fixedTime at 0, a game time of 0.05 runs two steps and leaves 0.01
        // for later frames. The small tolerance in the condition keeps rounding from delaying a
        // step that is due.
        t.fixedTime += t.fixedDeltaTime;
        t.inFixedStep = true;
        scene_->RunFixedUpdates();
        RunStage(Stage::Physics);
        t.inFixedStep = false;
    }

    scene_->RunStarts();
    scene_->RunUpdates();
    scheduler_->ResumeDue();
    scene_->RunLateUpdates();
    RunStage(Stage::Tweens);
    RunStage(Stage::Animators);
    RunStage(Stage::Render);
    scene_->SweepDestroyed();
    // Runs after the sweep, so routines stopped by objects destroyed there are freed in the same
    // frame.
    scheduler_->FreeCancelled();
    RunStage(Stage::EndOfFrame);
    ++t.frameCount;
    t.inFrame = false;
}

void Engine::Quit() {
    quitRequested_ = true;
    if (quitSent_) return;
    // Set before the hooks run, so one that calls Quit() again returns early instead of sending
    // the event twice.
    quitSent_ = true;
    scene_->SendQuit();
}

}  // namespace qb
