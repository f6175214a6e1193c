// ParticleSystem: an emitter simulated headless, so effects can be played, timed and stopped in tests.
//
//   auto& ps = go.AddComponent<ParticleSystem>(ParticleSystemDef{.duration = 1.5f, .looping = false});
//   ps.Play();  ...  ps.IsPlaying();  ps.ParticleCount();  ps.Stop();  ps.Clear();
//
// While playing, the system's time runs (game time, or real time with useUnscaledTime) and it emits
// `emissionRate` particles a second, each living `startLifetime` seconds, at most `maxParticles` alive.
// A looping system plays until stopped, its time wrapping at `duration`; one that does not loop stops
// playing (and emitting) when its time reaches `duration`, its particles living out their lifetime.
// Play on a playing system does nothing; Play after Stop starts from time 0. Stop keeps the live particles
// (Stop(true) clears them too); Clear removes them and leaves playing as it is. With playOnAwake the system
// plays whenever it becomes enabled on an active object; disabling stops and clears it.
// Simulated in the render system's pass (RenderSystem.h), so a frame's changes show in that frame's record.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/Math.h"
#include "platform/render/Material.h"
#include "platform/scene/Component.h"

namespace qb {

struct ParticleSystemDef {
    float duration = 5;  // seconds of one cycle
    bool looping = true;
    bool playOnAwake = true;
    float startLifetime = 5;  // seconds each particle lives
    float startSize = 1;
    Color startColor{1, 1, 1, 1};
    float emissionRate = 10;  // particles per second
    int maxParticles = 1000;
    bool useUnscaledTime = false;
};

class ParticleSystem final : public Component {
    QB_COMPONENT(ParticleSystem)
public:
    explicit ParticleSystem(ParticleSystemDef def = {});

    void Play();
    void Stop(bool clear = false);
    void Clear();

    bool IsPlaying() const { return playing_; }
    bool IsEmitting() const { return playing_; }
    // Playing, or particles still alive.
    bool IsAlive() const { return playing_ || !births_.empty(); }
    int ParticleCount() const { return static_cast<int>(births_.size()); }
    // Seconds into the current cycle.
    float PlaybackTime() const { return static_cast<float>(time_); }

    // Settings (the definition's fields); negative times and rates count as 0, maxParticles at least 0.
    const ParticleSystemDef& Settings() const { return def_; }
    float Duration() const { return def_.duration; }
    void SetDuration(float seconds);
    bool Looping() const { return def_.looping; }
    void SetLooping(bool looping) { def_.looping = looping; }
    void SetEmissionRate(float perSecond);
    void SetStartColor(const Color& color) { def_.startColor = color; }
    void SetStartSize(float size) { def_.startSize = size; }
    void SetStartLifetime(float seconds);
    void SetMaxParticles(int count);

    const std::shared_ptr<Material>& material() const { return material_; }
    void SetMaterial(std::shared_ptr<Material> material) { material_ = std::move(material); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderSystem;
    void Simulate(float gameDelta, float realDelta);
    void Sanitise();

    ParticleSystemDef def_;
    std::shared_ptr<Material> material_;
    std::vector<double> births_;  // birth times on the system's own clock, oldest first
    double clock_ = 0;            // seconds simulated while alive
    double time_ = 0;             // seconds into the cycle
    double emitCarry_ = 0;        // fraction of a particle owed to the next step
    bool playing_ = false;
};

}  // namespace qb
