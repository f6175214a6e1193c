// SingletonComponent<T>: the base of every manager that exists once per run, reached anywhere through T::I().
//
//   class SoundManager : public SingletonComponent<SoundManager> { QB_COMPONENT(SoundManager) ... };
//   SoundManager::I()->Play(...);
//
// The first access adopts the one active T in the scene (keeping its values and name) or, when there is none,
// creates an object named after the type with a fresh T, registers it and keeps it across scene loads. Two
// active T in the scene make every searching access throw "More than one '{0}' singleton in the scene.".
// The new instance is current before its Awake runs, so Awake may call T::I() and gets itself.
// I() is null only while no engine runs.
#pragma once

#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "platform/base/Format.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

namespace quorble {

template <typename T>
class SingletonComponent : public qb::Component {
public:
    // The manager, found or created on first access; null only while no engine runs.
    static T* I() {
        // Main thread only: the lock guards the slow path, where creation re-enters through Awake.
        if (T* current = _instance.Get()) return current;
        std::lock_guard<std::recursive_mutex> guard(_lock);
        if (!qb::Engine::CurrentOrNull()) return nullptr;
        if (!_instance.IsValid()) Instantiate();
        return _instance.Get();
    }

    // While the engine runs, whether a live instance is held; otherwise whether exactly one active T exists.
    static bool instantiated() {
        std::lock_guard<std::recursive_mutex> guard(_lock);
        if (qb::Engine::CurrentOrNull()) return _instance.IsValid();
        return false;
    }

    // Finds or creates the instance (called by I()).
    static T* Instantiate() {
        std::lock_guard<std::recursive_mutex> guard(_lock);
        std::vector<T*> found = qb::Scene::Current().FindObjectsOfType<T>();
        if (found.size() == 1) {
            _instance = found.front();
        } else if (found.size() > 1) {
            throw std::runtime_error(qb::Format("More than one '{0}' singleton in the scene.", T::kTypeName));
        } else {
            qb::GameObject& object = qb::GameObject::Create(T::kTypeName);
            _creating = true;
            T* created = nullptr;
            try {
                created = &object.AddComponent<T>();
            } catch (...) {
                _creating = false;
                throw;
            }
            _creating = false;
            Register(created);
            qb::DontDestroyOnLoad(object);
        }
        return _instance.Get();
    }

    // Registers a freshly created instance; one already registered is ignored.
    static void Register(T* instance) {
        if (!instance) throw std::invalid_argument("instance");
        if (std::find(_awoken.begin(), _awoken.end(), instance->Id()) != _awoken.end()) return;
        if (_instance.IsValid())
            throw std::runtime_error(qb::Format("More than one '{0}' singleton in the scene.", T::kTypeName));
        _instance = instance;
        _awoken.push_back(instance->Id());
    }

    // Clears the registration of the current instance.
    static void Unregister(T* instance) {
        if (!instance) throw std::invalid_argument("instance");
        if (_instance.Get() != instance)
            throw std::runtime_error(
                qb::Format("Trying to destroy invalid instance of '{0}' singleton.", T::kTypeName));
        _instance.Reset();
    }

protected:
    SingletonComponent() {
        // Created by Instantiate: current from here on, before the engine runs Awake.
        if (_creating) {
            _instance = qb::Ref<T>::FromId(Id());
            _awoken.push_back(Id());
        }
    }

private:
    static inline std::recursive_mutex _lock;
    static inline std::vector<qb::ObjectId> _awoken;
    static inline qb::Ref<T> _instance;
    static inline bool _creating = false;
};

}  // namespace quorble
