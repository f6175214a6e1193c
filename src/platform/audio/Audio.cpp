// The audio system: backend choice with its fallback, and the per-frame source update.
#include "platform/audio/Audio.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/log/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"

namespace qb {
namespace {

// Holds one process-wide record of the wanted output and turns it into a backend, falling back to
// the silent one when the device does not open. A choice is stored first and then applied to the
// running engine's system, if an engine runs; a system built later reads the same record in its
// constructor. At each end of frame the system hands the listener's pose and the positions of
// spatial sources to the backend, then advances its clock.
struct Choice {
    bool device = false;
    std::string deviceName;
};
Choice& Chosen() {
    static Choice choice;
    return choice;
}

std::unique_ptr<AudioBackend> MakeChosen() {
    const Choice& c = Chosen();
    if (!c.device) return MakeNullAudioBackend();
    if (auto backend = MakeOpenAlAudioBackend(c.deviceName.c_str())) return backend;
    Log::Warning("Audio: the sound device {0} could not be opened; playing silently",
                 c.deviceName.empty() ? std::string("(default)") : "'" + c.deviceName + "'");
    return MakeNullAudioBackend();
}

}  // namespace

AudioSystem::AudioSystem(Engine& engine) : engine_(engine), backend_(MakeChosen()) {
    stage_ = engine_.AddStage(Engine::Stage::EndOfFrame, "audio", [this] { Update(); });
}

AudioSystem::~AudioSystem() {
    for (AudioSource* s : sources_) s->voice_ = 0;
    // The stage's callback captures this, so it has to go before the object does.
    engine_.RemoveStage(stage_);
}

void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> backend) {
    for (AudioSource* s : sources_) {
        // Old voices are destroyed while the backend that made them still exists, since the
        // assignment below ends it. Zeroing the id keeps a number from the old backend out of the
        // new one.
        backend_->DestroyVoice(s->voice_);
        s->voice_ = 0;
    }
    backend_ = std::move(backend);
    for (AudioSource* s : sources_) s->Attach(*backend_);
}

void AudioSystem::Add(AudioSource& source) {
    if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end()) sources_.push_back(&source);
}

void AudioSystem::Remove(AudioSource& source) { std::erase(sources_, &source); }

void AudioSystem::Update() {
    if (listener_) {
        Transform& t = listener_->transform();
        backend_->SetListener(t.Position(), t.Rotation());
    }
    for (AudioSource* s : sources_)
        if (s->state_.spatialBlend > 0) s->SyncPosition();
    backend_->Advance(Time::UnscaledDeltaTime());
}

namespace {
// Makes the running engine's system use the chosen backend (a new system starts with it).
void ApplyChoice() {
    Engine* e = Engine::CurrentOrNull();
    if (!e) return;
    if (AudioSystem* system = e->FindService<AudioSystem>())
        system->SetBackend(MakeChosen());
    else
        e->Service<AudioSystem>();
}
}  // namespace

void Audio::UseDevice(const std::string& deviceName) {
    Chosen() = {true, deviceName};
    ApplyChoice();
}

void Audio::UseNull() {
    Chosen() = {};
    ApplyChoice();
}

const char* Audio::BackendName() { return System().Backend().Name(); }

AudioSystem& Audio::System() { return Engine::Current().Service<AudioSystem>(); }

}  // namespace qb
