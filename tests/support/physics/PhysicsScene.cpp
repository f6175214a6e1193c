// The physics test scene.
#include "support/physics/PhysicsScene.h"

#include <cmath>

namespace qb::test {

// Builds a small scene in which the floor, water, characters and ball each carry a PhysicsProbe,
// and reads back what the probes saw. A probe turns each callback into an Event stamped with the
// step number of the one shared StepCounter, so events on different objects can be compared in
// time. Tests advance the scene with RunSteps, then search the events by kind and by the other
// object's name, where an empty name matches every object.
int PhysicsProbe::Count(PhysicsEventKind kind, std::string_view other) const {
    int n = 0;
    for (const Event& e : events)
        if (e.kind == kind && (other.empty() || e.other == other)) ++n;
    return n;
}

// The pointer leads into `events`, so it holds only until the next event is recorded; null when
// nothing matches.
const PhysicsProbe::Event* PhysicsProbe::First(PhysicsEventKind kind, std::string_view other) const {
    for (const Event& e : events)
        if (e.kind == kind && (other.empty() || e.other == other)) return &e;
    return nullptr;
}

const PhysicsProbe::Event* PhysicsProbe::Last(PhysicsEventKind kind, std::string_view other) const {
    for (auto it = events.rbegin(); it != events.rend(); ++it)
        if (it->kind == kind && (other.empty() || it->other == other)) return &*it;
    return nullptr;
}

void PhysicsProbe::Record(PhysicsEventKind kind, const Collision& c) {
    // Name and tag are stored as strings, so the event can be read after the other object is gone.
    events.push_back({kind, c.gameObject().Name(), counter_->steps, c.Tag(), c.Layer(), c.contact, c.contactCount,
                      c.relativeVelocity});
}

void PhysicsProbe::Record(PhysicsEventKind kind, Collider& other) {
    // A trigger has no contact data, so the contact, its count and the relative velocity keep
    // their defaults.
    events.push_back(
        {kind, other.gameObject().Name(), counter_->steps, other.gameObject().Tag(), other.gameObject().Layer()});
}

void PhysicsProbe::OnCollisionEnter(const Collision& c) {
    Record(PhysicsEventKind::Enter, c);
    if (onEnter) onEnter(*this, *c.collider);
}
void PhysicsProbe::OnCollisionStay(const Collision& c) { Record(PhysicsEventKind::Stay, c); }
void PhysicsProbe::OnCollisionExit(const Collision& c) { Record(PhysicsEventKind::Exit, c); }
void PhysicsProbe::OnTriggerEnter(Collider& other) {
    Record(PhysicsEventKind::TriggerEnter, other);
    if (onEnter) onEnter(*this, other);
}
void PhysicsProbe::OnTriggerExit(Collider& other) { Record(PhysicsEventKind::TriggerExit, other); }

void Steerer::FixedUpdate() {
    Rigidbody& body = *GetComponent<Rigidbody>();
    // The body's own y velocity is written back so that gravity keeps acting; input.y is ignored.
    body.SetVelocity({input.x, body.Velocity().y, input.z});
}

PhysicsSceneTest::PhysicsSceneTest() {
    LayerMask::SetLayerName(kBattlefieldLayer, "Battlefield");
    LayerMask::SetLayerName(kPlayerLayer, "Player");
    // The counter comes first because every probe made below is given its pointer.
    counter = &GameObject::Create("Clock").AddComponent<StepCounter>();

    // A hexagonal prism one unit thick, its top at y = 0, as the arena's parts are.
    std::vector<Vector3> hexagon;
    // Corners lie 60 degrees apart, each giving a top and a bottom point, 12 in all; i = 1 gives x
    // = 3 and z = 5.196 for the radius of 6.
    for (int i = 0; i < 6; ++i) {
        float a = math::Pi / 3 * static_cast<float>(i);
        hexagon.push_back({kFloorRadius * std::cos(a), 0, kFloorRadius * std::sin(a)});
        hexagon.push_back({kFloorRadius * std::cos(a), -1, kFloorRadius * std::sin(a)});
    }
    floor = &GameObject::Create("Floor");
    floor->SetLayer(kBattlefieldLayer);
    floor->AddComponent<Rigidbody>(RigidbodyDef{.isKinematic = true});
    floor->AddComponent<MeshCollider>(MeshColliderDef{.points = hexagon});
    floor->AddComponent<PhysicsProbe>(counter);

    water = &GameObject::Create("Water");
    water->SetTag("DeadArea");
    // The box is placed by its centre: (-5 + -11) / 2 = -8, with a height of 6.
    water->transform().SetPosition({0, (kWaterTop + kWaterBottom) / 2, 0});
    water->AddComponent<BoxCollider>(BoxColliderDef{.size = {80, kWaterTop - kWaterBottom, 80}});
    water->AddComponent<PhysicsProbe>(counter);

    characterA = &MakeCharacter("CharacterA", {-2, 0, 0});
    characterB = &MakeCharacter("CharacterB", {2, 0, 0});

    ball = &GameObject::Create("Ball");
    ball->SetTag("Quorble");
    ball->transform().SetPosition({0, 3, 4});
    ball->AddComponent<Rigidbody>(RigidbodyDef{.useGravity = false});
    ball->AddComponent<SphereCollider>(SphereColliderDef{.radius = 0.5f});
    ball->AddComponent<PhysicsProbe>(counter);
}

GameObject& PhysicsSceneTest::MakeCharacter(std::string_view name, const Vector3& feet) {
    GameObject& c = GameObject::Create(name);
    c.SetLayer(kPlayerLayer);
    // The position is the capsule's centre, half its height of 2 above the feet.
    c.transform().SetPosition(feet + Vector3(0, 1, 0));
    c.AddComponent<Rigidbody>(RigidbodyDef{.constraints = RigidbodyConstraints::FreezeRotation});
    c.AddComponent<CapsuleCollider>(CapsuleColliderDef{.radius = 0.5f, .height = 2});
    c.AddComponent<PhysicsProbe>(counter);
    return c;
}

void PhysicsSceneTest::RunSteps(int steps) {
    int target = counter->steps + steps;
    // At 50 steps to 60 frames a second, five steps take about six frames. The frame limit ends
    // the loop if the counter stops advancing.
    for (int frames = 0; counter->steps < target && frames < 100000; ++frames) world.Step(kFrame);
}

}  // namespace qb::test
