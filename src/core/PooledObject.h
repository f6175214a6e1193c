// PooledObject: the base of every pooled component (balls, mines, NPCs, effects, audio players, indicators).
//
// A copy made by an ObjectPool knows its pool; ReturnToPool gives it back (deactivated, under the pool's
// object), or destroys it when it has no pool or its pool is gone. Pooled types derive from it and declare
// their own QB_COMPONENT name:
//   class Ball : public PooledObject { QB_COMPONENT(Ball) ... };
//   Ball* ball = ObjectPool::CachePool("Ball", 10)->GetObject<Ball>();  ...  ball->ReturnToPool();
#pragma once

#include <string_view>

#include "platform/scene/Component.h"
#include "platform/tasks/Task.h"

namespace quorble {

class ObjectPool;

class PooledObject : public qb::Component {
    QB_COMPONENT(PooledObject)
public:
    // Set-up run when a pool pre-fills with a copy, not awaited by the pool; completes at once here.
    virtual qb::Task<void> Init();
    // Back to the pool that lent it; without a live pool the object destroys itself.
    virtual void ReturnToPool();

    // The pool this copy belongs to, or null.
    ObjectPool* Pool() const;
    void SetPool(ObjectPool* pool);

    // One object lent by the template's pool (made empty when missing), as T; null when it is not a T.
    template <typename T>
    static T* GetPooledInstance(std::string_view templateName);

private:
    friend class ObjectPool;
    qb::Ref<ObjectPool> pool_;
    qb::ObjectId idleIn_;  // the pool whose idle list holds this object, if any
};

}  // namespace quorble

#include "core/ObjectPool.h"
