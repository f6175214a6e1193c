// The audio system of the running engine: which backend plays, and the per-frame update of sources and
// the listener.
//
//   Audio::UseDevice("")        the app: OpenAL on the default device; when it cannot be opened, the null
//                               backend with one log line, and the game goes on
//   Audio::UseNull()            tests (also the default when nothing was chosen)
//   Audio::BackendName()        "null" or "OpenAL"
// Sources update in the EndOfFrame stage; the null backend's clock runs on real time (sounds ignore the time
// scale). Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace qb {

class AudioSource;
class AudioListener;
class Engine;

class AudioSystem {
public:
    explicit AudioSystem(Engine& engine);
    ~AudioSystem();

    AudioBackend& Backend() { return *backend_; }
    void SetBackend(std::unique_ptr<AudioBackend> backend);
    void Add(AudioSource& source);
    void Remove(AudioSource& source);
    void SetListener(AudioListener* listener) { listener_ = listener; }
    AudioListener* Listener() const { return listener_; }

private:
    void Update();
    Engine& engine_;
    int stage_;
    std::unique_ptr<AudioBackend> backend_;
    std::vector<AudioSource*> sources_;
    AudioListener* listener_ = nullptr;
};

class Audio {
public:
    static void UseDevice(const std::string& deviceName);
    static void UseNull();
    static const char* BackendName();
    // The running engine's audio system (asserts that an engine runs).
    static AudioSystem& System();
};

}  // namespace qb
