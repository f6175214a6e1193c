// Pools of template copies, and the pooled objects' way back.
#include "core/ObjectPool.h"

#include "core/TransformExtensions.h"
#include "platform/log/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Templates.h"

namespace quorble {
namespace {

// A destroy request leaves the object resolvable for a while, so a live reference is not enough:
// the component and its game object are both asked.
bool IsGone(const qb::Ref<PooledObject>& ref) {
    PooledObject* object = ref.Get();
    return !object || object->IsDestroyRequested() || object->gameObject().IsDestroyRequested();
}

}  // namespace

qb::Task<void> PooledObject::Init() { co_return; }

// With the pool gone or about to go, the object is destroyed instead of being parked under a dying
// parent.
void PooledObject::ReturnToPool() {
    ObjectPool* pool = pool_.Get();
    if (pool && !pool->IsDestroyRequested() && !pool->gameObject().IsDestroyRequested()) {
        pool->AddObject(*this);
    } else {
        qb::Destroy(gameObject());
    }
}

ObjectPool* PooledObject::Pool() const { return pool_.Get(); }
void PooledObject::SetPool(ObjectPool* pool) { pool_ = pool; }

ObjectPool::Registry& ObjectPool::sPoolObjs() {
    static Registry registry;
    return registry;
}

std::string ObjectPool::KeyOf(std::string_view templateName) { return std::string(templateName) + " Pool"; }

ObjectPool* ObjectPool::Find(const std::string& key) {
    auto it = sPoolObjs().find(key);
    if (it == sPoolObjs().end()) return nullptr;
    ObjectPool* pool = it->second.Get();
    // A pool whose object was destroyed (or one from an earlier engine) is as good as none.
    if (!pool || pool->gameObject().IsDestroyRequested()) {
        // Dropping the stale entry lets GetPool build a fresh pool under the same key.
        sPoolObjs().erase(it);
        return nullptr;
    }
    return pool;
}

ObjectPool& ObjectPool::Create(std::string_view templateName) {
    const std::string key = KeyOf(templateName);
    qb::GameObject& object = qb::GameObject::Create(key);
    qb::DontDestroyOnLoad(object);
    ObjectPool& pool = object.AddComponent<ObjectPool>();
    pool.poolTemplate = std::string(templateName);
    sPoolObjs()[key] = &pool;
    return pool;
}

ObjectPool* ObjectPool::GetPool(std::string_view templateName) {
    if (ObjectPool* pool = Find(KeyOf(templateName))) return pool;
    return &Create(templateName);
}

// The count is a target for idle copies, not a number to add: with 3 idle and a count of 5 two are
// made, with 6 idle none. Destroyed entries go first so that they don't pass for idle ones.
ObjectPool* ObjectPool::CachePool(std::string_view templateName, int count) {
    ObjectPool* pool = GetPool(templateName);
    pool->DropDestroyedIdle();
    while (pool->IdleCount() < count) {
        PooledObject* copy = pool->MakeCopy();
        if (!copy) break;  // the template cannot be built: logged once, no endless retry
        // Init is started but not awaited, so a copy can be parked before its initialisation has
        // finished.
        copy->Init().Forget();
        pool->AddObject(*copy);
    }
    return pool;
}

ObjectPool* ObjectPool::CachePoolOrEmpty(std::string_view owner, std::string_view templateName, int count) {
    if (!qb::Templates::Has(templateName)) {
        qb::Log::Warning("{0}: no template '{1}' yet; its pool starts empty", owner, templateName);
        return GetPool(templateName);
    }
    return CachePool(templateName, count);
}

void ObjectPool::UseCustomPool(std::string_view templateName, ObjectPool& pool) {
    sPoolObjs()[KeyOf(templateName)] = &pool;
    pool.poolTemplate = std::string(templateName);
}

void ObjectPool::RemovePool(std::string_view templateName) {
    if (ObjectPool* pool = Find(KeyOf(templateName))) RemovePool(*pool);
}

// The entry is found by identity because the caller gives no name, and it is erased before the
// destruction so that a later GetPool starts anew. Copies still lent out are not in the idle list;
// those that outlive the pool are destroyed by ReturnToPool.
void ObjectPool::RemovePool(ObjectPool& pool) {
    Registry& registry = sPoolObjs();
    for (auto it = registry.begin(); it != registry.end(); ++it) {
        if (it->second.Get() == &pool) {
            registry.erase(it);
            break;
        }
    }
    for (const qb::Ref<PooledObject>& idle : pool.availableObjects)
        if (PooledObject* object = idle.Get()) qb::Destroy(object->gameObject());
    pool.availableObjects.clear();
    qb::Destroy(pool.gameObject());
}

// Reaches just the objects under this pool's transform, so a lent copy moved to another parent
// stays out. Each goes to the pool it is bound to, and one already idle there is not listed twice.
void ObjectPool::GatherAll(ObjectPool& pool) {
    for (PooledObject* object : TransformExtensions::GetAllChilds<PooledObject>(pool.transform()))
        object->ReturnToPool();
}

PooledObject* ObjectPool::MakeCopy() {
    qb::GameObject* root = qb::Templates::Instantiate(poolTemplate, &transform());
    if (!root) return nullptr;
    PooledObject* copy = root->GetComponent<PooledObject>();
    if (!copy) {
        qb::Log::Error("ObjectPool {0}: template '{1}' builds no PooledObject at its root", gameObject().Name(),
                       poolTemplate);
        // The instance already hangs under the pool, so a rejected one has to be destroyed here or
        // it would stay there.
        qb::Destroy(*root);
        return nullptr;
    }
    copy->pool_ = this;
    // Counts copies both idle and lent; finding a destroyed idle entry lowers it again.
    ++cacheNum;
    return copy;
}

void ObjectPool::DropDestroyedIdle() {
    std::erase_if(availableObjects, [this](const qb::Ref<PooledObject>& ref) {
        if (!IsGone(ref)) return false;
        --cacheNum;
        return true;
    });
}

// Takes the most recently parked copy first. With A, B and C idle and C destroyed, C is discarded,
// the count drops by one and B is lent. When none is left a new copy is made, which gives null if
// the template fails.
PooledObject* ObjectPool::Lend() {
    while (!availableObjects.empty()) {
        qb::Ref<PooledObject> last = availableObjects.back();
        availableObjects.pop_back();
        if (IsGone(last)) {
            --cacheNum;  // it no longer exists, so it is neither idle nor out
            continue;
        }
        PooledObject* object = last.Get();
        // Must be cleared on lending, or AddObject would take the object for idle and never list
        // it again.
        object->idleIn_ = {};
        object->gameObject().SetActive(true);
        return object;
    }
    return MakeCopy();
}

void ObjectPool::AddObject(PooledObject& object) {
    object.transform().SetParent(&transform(), true);
    object.gameObject().SetActive(false);
    // A second return stops here; otherwise the object would be listed twice and lent to two
    // callers at once.
    if (object.idleIn_ == Id()) return;
    if (ObjectPool* other = static_cast<ObjectPool*>(qb::Object::Find(object.idleIn_))) {
        // Idle in another pool: it moves here.
        std::erase(other->availableObjects, qb::Ref<PooledObject>(&object));
    }
    object.idleIn_ = Id();
    availableObjects.push_back(&object);
}

}  // namespace quorble
