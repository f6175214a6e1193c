// Transform: cached world pose over a parent chain.
#include "platform/scene/Transform.h"

#include <algorithm>

#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace qb {

// Keeps the local values as the source and derives the world matrix and rotation when they are
// read. Setters store a local value and mark the transform and its descendants dirty; the next
// world read rebuilds it through UpdateWorld, parents first. World setters convert into the
// parent's space and then use the local setters. Because a parent is cleaned before its child, a
// dirty transform has no clean descendants, and marking can stop at the first dirty one.
void Transform::MarkDirty() {
    // Counted before the early return, so a second change made before any read still shows in
    // Revision.
    ++revision_;
    if (dirty_) return;  // a dirty transform's descendants are dirty already
    dirty_ = true;
    for (Transform* child : children_) child->MarkDirty();
}

void Transform::UpdateWorld() const {
    if (!dirty_) return;
    // Applied to a point from right to left: scale, then rotation, then translation.
    Matrix4 local = glm::translate(Matrix4(1), localPosition_) * glm::mat4_cast(localRotation_) *
                    glm::scale(Matrix4(1), localScale_);
    if (parent_) {
        world_ = parent_->LocalToWorldMatrix() * local;
        // Kept apart from the matrix, whose upper part also carries scale and would not give a
        // pure rotation.
        worldRotation_ = parent_->Rotation() * localRotation_;
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
    }
    dirty_ = false;
}

void Transform::SetLocalPosition(const Vector3& p) {
    localPosition_ = p;
    MarkDirty();
}
void Transform::SetLocalRotation(const Quaternion& r) {
    // World rotations are products of these, so unit length is restored on each set to stop
    // rounding errors from building up.
    localRotation_ = glm::normalize(r);
    MarkDirty();
}
void Transform::SetLocalScale(const Vector3& s) {
    localScale_ = s;
    MarkDirty();
}

const Matrix4& Transform::LocalToWorldMatrix() const {
    UpdateWorld();
    return world_;
}
Matrix4 Transform::WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }

Vector3 Transform::Position() const { return Vector3(LocalToWorldMatrix()[3]); }
Quaternion Transform::Rotation() const {
    UpdateWorld();
    return worldRotation_;
}
Vector3 Transform::LossyScale() const {
    Vector3 s = localScale_;
    // Multiplies local scales up the chain, axis by axis and without regard to rotation: (2,1,1)
    // under (3,1,1) gives (6,1,1).
    for (Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
    return s;
}

void Transform::SetPosition(const Vector3& p) {
    SetLocalPosition(parent_ ? Vector3(parent_->WorldToLocalMatrix() * Vector4(p, 1)) : p);
}
void Transform::SetRotation(const Quaternion& r) {
    // World rotation is parent times local, so the parent's inverse goes on the left: with the
    // parent at 90 degrees about y, a wanted 120 becomes a local 30.
    SetLocalRotation(parent_ ? glm::inverse(parent_->Rotation()) * r : r);
}
void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& r) {
    SetPosition(p);
    SetRotation(r);
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& worldUp) {
    Vector3 dir = worldPoint - Position();
    // A target at the transform's own position gives no direction, so the rotation stays as it is.
    if (glm::length2(dir) < math::Epsilon * math::Epsilon) return;
    SetRotation(math::LookRotation(dir, worldUp));
}

void Transform::Translate(const Vector3& delta, bool inWorldSpace) {
    // A local delta is turned by the rotation but not scaled, so a step keeps its length in world
    // units under a scaled parent.
    SetPosition(Position() + (inWorldSpace ? delta : TransformDirection(delta)));
}

void Transform::Rotate(const Vector3& eulerDegrees, bool inWorldSpace) {
    Quaternion q = math::Euler(eulerDegrees);
    // Multiplying on the left turns about the world axes, on the right about the transform's own.
    if (inWorldSpace)
        SetRotation(q * Rotation());
    else
        SetLocalRotation(localRotation_ * q);
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    return Vector3(LocalToWorldMatrix() * Vector4(local, 1));
}
Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    return Vector3(WorldToLocalMatrix() * Vector4(world, 1));
}
Vector3 Transform::InverseTransformDirection(const Vector3& world) const { return glm::inverse(Rotation()) * world; }

std::vector<Transform*>& Transform::SiblingList() { return parent_ ? parent_->children_ : owner_->scene().roots_; }

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (parent && parent->IsChildOf(*this)) {
        Log::Error("Transform.SetParent: '{0}' cannot become a child of itself or of its descendant '{1}'",
                   owner_->Name(), parent->owner_->Name());
        return;
    }
    // The world pose must be read before the links change, as afterwards it would be worked out
    // under the new parent.
    Vector3 worldPos = Position();
    Quaternion worldRot = Rotation();
    Vector3 worldScale = LossyScale();

    // SiblingList follows parent_, so this call removes from the old list and the one after the
    // assignment adds to the new.
    std::erase(SiblingList(), this);
    parent_ = parent;
    SiblingList().push_back(this);

    if (worldPositionStays) {
        if (parent_) {
            Vector3 parentScale = parent_->LossyScale();
            // A parent scale of 0 on an axis has no inverse, so the local scale there becomes 0;
            // otherwise world 6 under parent 3 gives 2.
            auto safeDiv = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
            localScale_ = {safeDiv(worldScale.x, parentScale.x), safeDiv(worldScale.y, parentScale.y),
                           safeDiv(worldScale.z, parentScale.z)};
            localRotation_ = glm::normalize(glm::inverse(parent_->Rotation()) * worldRot);
            localPosition_ = Vector3(parent_->WorldToLocalMatrix() * Vector4(worldPos, 1));
        } else {
            localScale_ = worldScale;
            localRotation_ = worldRot;
            localPosition_ = worldPos;
        }
    }
    dirty_ = false;  // force the walk below
    MarkDirty();
    // Comes last because it may run OnEnable and OnDisable hooks, which should see the finished
    // links and pose. A root counts as having an active parent.
    owner_->scene().RefreshActive(*owner_, parent_ ? parent_->owner_->ActiveInHierarchy() : true);
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

Transform* Transform::Find(std::string_view name) const {
    for (Transform* child : children_)
        if (child->owner_->Name() == name) return child;
    return nullptr;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    auto& list = const_cast<Transform*>(this)->SiblingList();
    return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

void Transform::SetSiblingIndex(int index) {
    auto& list = SiblingList();
    std::erase(list, this);
    // The index refers to the list without this transform: moving A to 1 in [A, B, C] leaves [B,
    // C] and gives [B, A, C]. SetAsLastSibling passes 3 here, clamped to 2, the end.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(static_cast<int>(SiblingList().size())); }

std::uint64_t Transform::Revision() const {
    std::uint64_t sum = 0;
    // Summing up the chain picks up ancestor changes that stopped at a dirty transform. With a
    // clean root and child both at 1, moving the root twice without a read takes the child's sum
    // from 2 to 4, then 5, so compare for difference and not for step size.
    for (const Transform* t = this; t; t = t->parent_) sum += t->revision_;
    return sum;
}

}  // namespace qb
