// The base of everything the scene owns, and the generational handles that refer to it safely.
//
// Every GameObject and Component gets an ObjectId (a slot index and a generation) when it is made. The id
// reads as gone once the object has been destroyed, so a Ref<T> never dangles:
//
//   Ref<Enemy> target = enemy;       // from a reference or pointer
//   if (Enemy* e = target.Get()) ... // null once the enemy's object was swept at the end of a frame
//
// Raw pointers and references to scene objects are for the length of one call; anything kept across frames
// (and anything a coroutine keeps across a suspension point) is a Ref. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace qb {

struct ObjectId {
    std::uint32_t index = 0;  // 0 is the null id
    std::uint32_t generation = 0;

    bool IsNull() const { return index == 0; }
    friend bool operator==(ObjectId, ObjectId) = default;
};

class Object;

namespace object_detail {
struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 0;
};
// Slot 0 is never used (the null id); it is made with the first object. Constant-initialised, so objects
// made during static initialisation find it ready.
struct ObjectTable {
    std::vector<Slot> slots;
    std::vector<std::uint32_t> freeSlots;
    std::size_t live = 0;
};
inline constinit ObjectTable table;
}  // namespace object_detail

class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    ObjectId Id() const { return id_; }
    const std::string& Name() const { return name_; }
    void SetName(std::string_view name) { name_ = name; }
    // Whether Destroy was called on this object (or its game object); it stays usable until the sweep.
    bool IsDestroyRequested() const { return destroyRequested_; }

    // The object behind an id, or null when it is gone (inline: handles are read everywhere, every frame).
    static Object* Find(ObjectId id);
    // How many objects are alive (tests and leak checks).
    static std::size_t LiveCount();

protected:
    explicit Object(std::string_view name);

private:
    friend class Scene;
    ObjectId id_;
    std::string name_;
    bool destroyRequested_ = false;
};

inline Object* Object::Find(ObjectId id) {
    const object_detail::ObjectTable& t = object_detail::table;
    if (id.index == 0 || id.index >= t.slots.size()) return nullptr;
    const object_detail::Slot& slot = t.slots[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
}

// A handle that reads empty once its object is destroyed.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : id_(object ? object->Id() : ObjectId{}) {}
    Ref(T& object) : id_(object.Id()) {}
    template <typename U>
    requires std::is_base_of_v<T, U> Ref(const Ref<U>& other) : id_(other.Id()) {}

    // A handle from a bare id: for a base class naming its derived object before that is fully built.
    static Ref FromId(ObjectId id) {
        Ref r;
        r.id_ = id;
        return r;
    }

    // The object, or null when it was destroyed or never set.
    T* Get() const { return id_.IsNull() ? nullptr : static_cast<T*>(Object::Find(id_)); }
    bool IsValid() const { return Get() != nullptr; }
    explicit operator bool() const { return IsValid(); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    ObjectId Id() const { return id_; }
    void Reset() { id_ = {}; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.id_ == b.id_; }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    ObjectId id_;
};

}  // namespace qb
