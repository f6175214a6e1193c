// A listener of the event bus: a callable plus the identity that makes two callbacks equal.
//
//   EventCallback::Of(this, &MainMenuUI::OnCoinChanged)   equal to every other callback of that method on
//                                                          that object; reads as gone once the object dies
//   EventCallback::Free(&OnChanged)                        a free function, equal by its address
//   EventCallback::Lambda(key, fn)                         a callable equal to others with the same key pointer
// A default-constructed callback is missing (the bus refuses it).
#pragma once

#include <any>
#include <cstring>
#include <functional>
#include <type_traits>
#include <vector>

#include "platform/scene/Component.h"

namespace quorble {

// The positional parameters of an event; a post without parameters passes no array (null).
using EventArgs = std::vector<std::any>;

class EventCallback {
public:
    using Function = std::function<void(qb::Component* sender, const EventArgs* args)>;

    EventCallback() = default;

    template <typename C>
    requires std::is_base_of_v<qb::Object, C>
    static EventCallback Of(C* target, void (C::*method)(qb::Component*, const EventArgs*)) {
        EventCallback cb;
        if (!target || !method) return cb;
        cb.target_ = target->Id();
        cb.hasTarget_ = true;
        static_assert(sizeof(method) <= sizeof(cb.key_), "member pointer too large");
        std::memcpy(cb.key_, &method, sizeof(method));
        qb::Ref<C> ref = target;
        cb.fn_ = [ref, method](qb::Component* sender, const EventArgs* args) {
            if (C* t = ref.Get()) (t->*method)(sender, args);
        };
        return cb;
    }

    static EventCallback Free(void (*fn)(qb::Component*, const EventArgs*)) {
        EventCallback cb;
        if (!fn) return cb;
        std::memcpy(cb.key_, &fn, sizeof(fn));
        cb.fn_ = fn;
        return cb;
    }

    static EventCallback Lambda(const void* key, Function fn) {
        EventCallback cb;
        if (!fn) return cb;
        std::memcpy(cb.key_, &key, sizeof(key));
        cb.fn_ = std::move(fn);
        return cb;
    }

    bool IsMissing() const { return !fn_; }
    // Bound to an object that has been destroyed.
    bool IsOrphaned() const { return hasTarget_ && !qb::Object::Find(target_); }
    void operator()(qb::Component* sender, const EventArgs* args) const { fn_(sender, args); }

    friend bool operator==(const EventCallback& a, const EventCallback& b) {
        return a.hasTarget_ == b.hasTarget_ && a.target_ == b.target_ &&
               std::memcmp(a.key_, b.key_, sizeof(a.key_)) == 0;
    }

private:
    Function fn_;
    qb::ObjectId target_;
    bool hasTarget_ = false;
    unsigned char key_[2 * sizeof(void*)] = {};
};

}  // namespace quorble
