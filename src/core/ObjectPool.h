// ObjectPool: one pool per template, lending copies of it and taking them back, so matches never create and
// destroy their short-lived objects.
//
//   ObjectPool* pool = ObjectPool::CachePool("Ball", 10);   the template's pool, topped up to 10 idle copies
//   Ball* ball = pool->GetObject<Ball>();                  the most recently returned idle copy (activated), or
//                                                          a new one when none is idle (no size limit)
//   ball->ReturnToPool();                                  back: deactivated, under the pool, idle again
//   ObjectPool::GatherAll(*pool);                          every pooled object still under the pool comes back
//
// A template is a qb::Templates builder: every copy reruns it. A pool lives on its own persistent object named
// after its key, the template name followed by " Pool" ("Ball Pool"); new copies are its children. Idle copies
// that were destroyed meanwhile are dropped, never lent. Pools are created once and never shrink. Main thread
// only; pointers returned are valid for the call (hold a Ref across frames).
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/PooledObject.h"
#include "platform/scene/Component.h"

namespace quorble {

class ObjectPool : public qb::Component {
    QB_COMPONENT(ObjectPool)
public:
    // The registry key (and pool object name) of a template: its name and " Pool".
    static std::string KeyOf(std::string_view templateName);

    // The template's pool, created when missing, with at least `count` idle copies; each copy made here has
    // its Init started and is deactivated.
    static ObjectPool* CachePool(std::string_view templateName, int count);
    // CachePool for a template that may not be registered yet: then its pool starts empty, with the warning
    // "<owner>: no template '<name>' yet; its pool starts empty".
    static ObjectPool* CachePoolOrEmpty(std::string_view owner, std::string_view templateName, int count);
    // The template's pool, created empty when missing.
    static ObjectPool* GetPool(std::string_view templateName);
    // Registers an existing pool for a template (replacing any), making the template its template.
    static void UseCustomPool(std::string_view templateName, ObjectPool& pool);
    // Dissolves the template's pool (nothing when it has none): idle copies and the pool object are destroyed;
    // lent copies are left alone.
    static void RemovePool(std::string_view templateName);
    static void RemovePool(ObjectPool& pool);
    // Calls ReturnToPool on every PooledObject that is a direct child of the pool's object, in child order.
    static void GatherAll(ObjectPool& pool);

    // Lends one object (the last one returned first); a new copy when none is idle. Null when it is not a T
    // (the object then stays out and counted) or the template cannot be built (logged).
    template <typename T>
    T* GetObject() {
        PooledObject* object = Lend();
        return object ? dynamic_cast<T*>(object) : nullptr;
    }
    // Takes an object back: under the pool's object (world pose kept), deactivated, idle once only.
    void AddObject(PooledObject& object);
    // Whether any object of the pool is out.
    bool IsPoolUsed() const { return cacheNum != static_cast<int>(availableObjects.size()); }

    const std::string& PoolTemplate() const { return poolTemplate; }
    // Copies made by the pool (dropped destroyed ones no longer count).
    int CacheNum() const { return cacheNum; }
    int IdleCount() const { return static_cast<int>(availableObjects.size()); }

private:
    using Registry = std::unordered_map<std::string, qb::Ref<ObjectPool>>;
    static Registry& sPoolObjs();
    static ObjectPool* Find(const std::string& key);
    static ObjectPool& Create(std::string_view templateName);
    PooledObject* Lend();
    PooledObject* MakeCopy();
    void DropDestroyedIdle();

    std::string poolTemplate;
    std::vector<qb::Ref<PooledObject>> availableObjects;
    int cacheNum = 0;
};

template <typename T>
T* PooledObject::GetPooledInstance(std::string_view templateName) {
    return ObjectPool::GetPool(templateName)->GetObject<T>();
}

}  // namespace quorble
