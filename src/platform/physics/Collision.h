// What a contact callback is told about the other side of a touching pair.
//
// A Collision is made for one call of OnCollisionEnter / Stay / Exit and is valid for that call only; the
// pointers in it stay usable until the end of the frame (destruction is deferred), hold Ref<T> beyond that.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/Math.h"
#include "platform/scene/GameObject.h"

namespace qb {

class Collider;
class Rigidbody;

struct ContactPoint {
    Vector3 point{0};         // world position, midway between the two surfaces
    Vector3 normal{0, 1, 0};  // unit; points from the other collider toward the receiver
    float separation = 0;     // metres between the surfaces; negative when they overlap
};

struct Collision {
    Collider* collider = nullptr;    // the other collider
    Rigidbody* rigidbody = nullptr;  // the body the other collider belongs to; null when it is static
    ContactPoint contact;            // the pair's first touching point
    int contactCount = 0;            // touching points of the pair (1..4; 0 in OnCollisionExit)
    Vector3 relativeVelocity{0};     // the other body's velocity minus the receiver's at the start of the step, m/s

    // The other collider's object, its transform, tag and layer.
    GameObject& gameObject() const;
    Transform& transform() const { return gameObject().transform(); }
    const std::string& Tag() const { return gameObject().Tag(); }
    bool CompareTag(std::string_view tag) const { return gameObject().CompareTag(tag); }
    int Layer() const { return gameObject().Layer(); }
    // A component of the other collider's object, or null.
    template <typename T>
    T* GetComponent() const {
        return gameObject().GetComponent<T>();
    }
};

}  // namespace qb
