// The headless particle simulation: a cycle clock, a steady emission and particle ages.
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/render/RenderSystem.h"

namespace qb {

ParticleSystem::ParticleSystem(ParticleSystemDef def) : def_(def) { Sanitise(); }

// Runs after construction and after each setter of a clamped field, so Simulate can rely on
// non-negative values. With 0 as the first argument, std::max also turns a NaN into 0.
void ParticleSystem::Sanitise() {
    def_.duration = std::max(0.0f, def_.duration);
    def_.startLifetime = std::max(0.0f, def_.startLifetime);
    def_.emissionRate = std::max(0.0f, def_.emissionRate);
    def_.maxParticles = std::max(0, def_.maxParticles);
}

void ParticleSystem::SetDuration(float seconds) {
    def_.duration = seconds;
    Sanitise();
}
void ParticleSystem::SetEmissionRate(float perSecond) {
    def_.emissionRate = perSecond;
    Sanitise();
}
void ParticleSystem::SetStartLifetime(float seconds) {
    def_.startLifetime = seconds;
    Sanitise();
}
void ParticleSystem::SetMaxParticles(int count) {
    def_.maxParticles = count;
    Sanitise();
    // Births are ordered oldest first, so the oldest go: with 5 alive and a new limit of 3, the
    // first two are erased.
    if (static_cast<int>(births_.size()) > def_.maxParticles)
        births_.erase(births_.begin(), births_.end() - def_.maxParticles);
}

void ParticleSystem::Play() {
    if (playing_) return;
    playing_ = true;
    // The cycle restarts but clock_ runs on, because particles left from before a Stop are aged
    // against it.
    time_ = 0;
    emitCarry_ = 0;
    births_.reserve(static_cast<std::size_t>(def_.maxParticles));
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    if (clear) Clear();
}

void ParticleSystem::Clear() { births_.clear(); }

void ParticleSystem::Simulate(float gameDelta, float realDelta) {
    double dt = def_.useUnscaledTime ? realDelta : gameDelta;
    // With nothing playing or alive the clock stands still.
    if (dt <= 0 || !IsAlive()) return;
    double emitFor = 0;  // seconds of emission in this step
    if (playing_) {
        double end = time_ + dt;
        // The last step emits only up to the end of the cycle: at time 1.4 of 1.5 a step of 0.25
        // emits for 0.1 s.
        if (!def_.looping && end >= def_.duration) {
            emitFor = std::max(0.0, def_.duration - time_);
            time_ = def_.duration;
            playing_ = false;
        } else {
            emitFor = dt;
            // fmod also handles a step longer than a whole cycle; the guard avoids dividing by a
            // zero duration.
            time_ = def_.duration > 0 ? std::fmod(end, static_cast<double>(def_.duration)) : 0;
        }
    }
    double start = clock_;
    clock_ += dt;
    // Particles past their lifetime die; new ones are spread over the emitting part of the step.
    double lifetime = def_.startLifetime;
    auto firstAlive = std::find_if(births_.begin(), births_.end(), [&](double b) { return clock_ - b < lifetime; });
    births_.erase(births_.begin(), firstAlive);
    // At 10 per second a step of 0.25 owes 2.5: two are born and 0.5 carries over, so the next
    // such step gives three.
    double owed = emitCarry_ + emitFor * def_.emissionRate;
    int count = static_cast<int>(owed);
    emitCarry_ = owed - count;
    for (int i = 0; i < count; ++i) {
        // Two births in 0.25 s fall at 0.125 and 0.25, ascending, which keeps the list sorted for
        // the erase above.
        double born = start + emitFor * (i + 1) / count;
        // In a long step, a particle already past its lifetime takes up no room.
        if (clock_ - born >= lifetime) continue;
        if (static_cast<int>(births_.size()) >= def_.maxParticles) break;  // full until older ones die
        births_.push_back(born);
    }
}

void ParticleSystem::OnEnable() {
    RenderSystem::Enlist(&RenderSystem::particleSystems_, this);
    if (def_.playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    Stop(true);
    RenderSystem::Delist(&RenderSystem::particleSystems_, this);
}

}  // namespace qb
