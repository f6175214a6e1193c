// The engine: one scene, one task scheduler, the clock, and the frame loop that drives them.
//
// One frame, in this order (every backend keeps to it):
//   1. time      read the clock; game delta = min(real delta, 1/3 s) × time scale
//   2. Input     stage: input backends sample devices
//   3. Start     first-frame hooks of components enabled since the last frame
//   4. fixed     while a fixed step (0.02 s of game time) is due: FixedUpdate hooks, then the Physics stage
//                (physics step, contact and trigger events)
//   5. Update    Start for components enabled during the fixed steps, then the per-frame hooks
//   6. tasks     due waits resume
//   7. Late      LateUpdate hooks
//   8. Tweens, Animators, Render stages
//   9. sweep     destroyed objects: OnDisable, OnDestroy, freed; stopped routines freed; EndOfFrame stage
//
// Modules plug into the stages with AddStage. The engine makes its scene and scheduler current; one engine
// exists at a time (tests make a fresh one per test).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/scene/Scene.h"
#include "platform/tasks/TaskScheduler.h"
#include "platform/time/Time.h"

namespace qb {

struct EngineDef {
    const Clock* clock = nullptr;  // not owned; null: the engine's own real clock
    std::uint64_t randomSeed = 0;  // 0: seeded from the system clock
};

class Engine {
public:
    enum class Stage { Input, Physics, Tweens, Animators, Render, EndOfFrame };

    explicit Engine(EngineDef def = {});
    ~Engine();  // destroys every object (their hooks run) and frees every waiting task
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();  // asserts that an engine exists
    static Engine* CurrentOrNull();

    Scene& scene() { return *scene_; }
    TaskScheduler& tasks() { return *scheduler_; }
    const Clock& clock() const { return *clock_; }
    // The seed the shared random generator started from (the clock's when EngineDef gave 0), for modules that
    // seed generators of their own from the run's seed.
    std::uint64_t RandomSeed() const { return randomSeed_; }
    // Reseeds the shared generator with exactly `seed` (0 included) and records it as the run's seed.
    void ReseedRandom(std::uint64_t seed);

    // Runs one frame.
    void Frame();

    // Adds a callback to a stage; stages run their callbacks in the order added. The id removes it.
    int AddStage(Stage stage, std::string name, std::function<void()> callback);
    void RemoveStage(int id);

    // Application events, sent to every active, enabled component.
    void SendFocus(bool hasFocus) { scene_->SendFocus(hasFocus); }
    void SendPause(bool paused) { scene_->SendPause(paused); }
    // Per-engine module state: made on first use (from the engine when T takes an Engine&), destroyed with the
    // engine after its scene (so OnDestroy hooks may still use it), in reverse order of creation.
    template <typename T>
    T& Service() {
        const void* key = ServiceKeyOf<T>();
        for (auto& s : services_)
            if (s.key == key) return static_cast<ServiceHolder<T>&>(*s.holder).value;
        std::unique_ptr<ServiceHolder<T>> holder;
        if constexpr (std::is_constructible_v<T, Engine&>)
            holder = std::make_unique<ServiceHolder<T>>(*this);
        else
            holder = std::make_unique<ServiceHolder<T>>();
        T& value = holder->value;
        services_.push_back({key, std::move(holder)});
        return value;
    }
    // The service if it was made, else null.
    template <typename T>
    T* FindService() {
        for (auto& s : services_)
            if (s.key == ServiceKeyOf<T>()) return &static_cast<ServiceHolder<T>&>(*s.holder).value;
        return nullptr;
    }

    // Sends OnApplicationQuit once and marks the engine as quitting.
    void Quit();
    void RequestQuit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }

private:
    struct ServiceBase {
        virtual ~ServiceBase() = default;
    };
    template <typename T>
    struct ServiceHolder final : ServiceBase {
        template <typename... A>
        explicit ServiceHolder(A&&... args) : value(std::forward<A>(args)...) {}
        T value;
    };
    struct ServiceEntry {
        const void* key;
        std::unique_ptr<ServiceBase> holder;
    };
    template <typename T>
    static const void* ServiceKeyOf() {
        static const char key = 0;
        return &key;
    }

    struct StageEntry {
        int id;
        Stage stage;
        std::string name;
        std::function<void()> callback;
    };
    void RunStage(Stage stage);
    void AdvanceTime();

    std::unique_ptr<RealClock> ownClock_;
    const Clock* clock_;
    std::unique_ptr<TaskScheduler> scheduler_;
    std::unique_ptr<Scene> scene_;
    std::vector<StageEntry> stages_;
    std::vector<ServiceEntry> services_;
    int nextStageId_ = 1;
    std::uint64_t randomSeed_ = 0;
    bool quitRequested_ = false;
    bool quitSent_ = false;
};

// Keeps a root object (the root of the given object) alive across scene loads.
inline void DontDestroyOnLoad(GameObject& object) { object.scene().MarkPersistent(object); }

}  // namespace qb
