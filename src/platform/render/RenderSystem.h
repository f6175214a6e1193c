// The render system: the current engine's render-side state, run once per frame in the Render stage.
//
// Each frame, at the Render stage (after LateUpdate, tweens and animators), in this order:
//   1. constraints   every active position, rotation and scale constraint, in the order they were enabled
//   2. simulation    particle systems and trails advance by the frame's game delta (particles set to
//                    unscaled time by its real delta)
//   3. frame         the cameras, visible mesh draws, particle systems and trails are gathered into a
//                    RenderFrame (RenderFrame.h) and handed to the backend; skipped when the backend wants
//                    no frames (RenderBackend::WantsFrames: a headless run with recording off)
// A mesh renderer is visible when it is enabled on an active object and has a valid mesh; there is no
// culling here (the drawing backend culls).
//
//   RenderSystem::SetScreenSize(1080, 1920);             the screen the cameras project onto, in pixels
//   RenderSystem::SetBackend(&myBackend);                not owned; null goes back to the headless one
//   RenderSystem::Headless().LastFrame()                  what the headless backend recorded
//   RenderSystem::Headless().SetRecording(false)          a run that reads no frames builds none
//
// The state belongs to the current Engine (made on first use, gone with it): every engine starts with the
// headless backend and a 1080 × 1920 screen. Main thread only.
#pragma once

#include <vector>

#include "platform/render/HeadlessRenderBackend.h"

namespace qb {

class Engine;
class Camera;
class Constraint;
class MeshRenderer;
class ParticleSystem;
class TrailRenderer;

struct ScreenSize {
    int width = 1080;
    int height = 1920;
};

class RenderSystem {
public:
    explicit RenderSystem(Engine& engine);
    ~RenderSystem();
    RenderSystem(const RenderSystem&) = delete;

    // The current engine's render system, made on first use (asserts that an engine exists).
    static RenderSystem& Current();
    static RenderSystem* Find();

    static void SetBackend(RenderBackend* backend);
    static RenderBackend& Backend();
    static HeadlessRenderBackend& Headless();
    // Pixels; sizes below 1 are refused (logged) and the size stays.
    static void SetScreenSize(int width, int height);
    static ScreenSize GetScreenSize();

    // The enabled cameras, in the order they were enabled.
    const std::vector<Camera*>& Cameras() const { return cameras_; }

private:
    friend class Camera;
    friend class Constraint;
    friend class MeshRenderer;
    friend class ParticleSystem;
    friend class TrailRenderer;
    template <typename T>
    static void Enlist(std::vector<T*> RenderSystem::*list, T* item);
    template <typename T>
    static void Delist(std::vector<T*> RenderSystem::*list, T* item);

    void RunStage();
    void BuildFrame();

    Engine& engine_;
    int stageId_ = 0;
    HeadlessRenderBackend headless_;
    RenderBackend* backend_ = nullptr;  // null: headless_
    ScreenSize screen_;
    std::vector<Camera*> cameras_;
    std::vector<Constraint*> constraints_;
    std::vector<MeshRenderer*> meshRenderers_;
    std::vector<ParticleSystem*> particleSystems_;
    std::vector<TrailRenderer*> trails_;
    RenderFrame frame_;
};

}  // namespace qb
