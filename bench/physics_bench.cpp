// Physics: one fixed step of a match-sized scene through the layer, against the same scene on bare Bullet.
//
// The scene: 60 convex arena parts (kinematic hexagonal prisms), a water box, 9 capsule characters steering
// round the arena (velocity set every step, a knock-up impulse now and then, extra gravity while airborne)
// and 9 balls rolling round it. The layer side runs it through Engine::Frame (one fixed step a frame, with
// transform sync, forces and event derivation); the bare side builds the same bodies with the same shapes,
// masses, damping, CCD settings and one internal Bullet step per fixed step, and does the steering inline.
// The two are run in interleaved rounds; the medians and their ratio are printed last:
//   physics overhead ratio: R        (goal: at most 0.80)
// The ground-ray pair measures the queries the characters make between steps, through the layer and on
// Bullet.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/physics/Physics.h"
#include "platform/scene/Engine.h"

namespace {

using qb::Vector3;

// Fifty steps a second, used by both scenes.
constexpr float kStep = 0.02f;
constexpr int kParts = 60;
constexpr int kCharacters = 9;
constexpr int kBalls = 9;
// From a part's centre to a corner, not to a side.
constexpr float kPartRadius = 1.2f;
constexpr float kSpeed = 4.0f;
constexpr float kBallSpeed = 3.0f;
// With 9 characters each one is knocked up once in 180 steps, which is 3.6 simulated seconds.
constexpr int kKnockEvery = 20;   // steps between two knock-ups (each time the next character)
constexpr float kKnockUp = 5.0f;  // m/s
constexpr float kGravity = -9.81f;

// The one description both scenes are built from, so they start alike. `characters` and
// `characterMass` share an index.
struct Layout {
    std::vector<Vector3> parts;       // centres of the parts' top faces
    std::vector<Vector3> hexagon;     // a part's corners, local
    std::vector<Vector3> characters;  // feet
    std::vector<float> characterMass;
    std::vector<Vector3> balls;  // centres
};

Layout MakeLayout() {
    Layout l;
    // Spacing for hexagons that touch without gaps: about 2.08 between neighbours in a row and 1.8
    // between rows. Odd rows move half a column sideways, so column 0 lies at x = -9.35 in row 0
    // and at -8.31 in row 1.
    float dx = std::sqrt(3.0f) * kPartRadius, dz = 1.5f * kPartRadius;
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 10; ++col)
            l.parts.push_back(
                {(static_cast<float>(col) - 4.5f + (row % 2) * 0.5f) * dx, 0, (static_cast<float>(row) - 2.5f) * dz});
    // The 30 degree offset puts corners on the z axis and flat sides toward x, as the spacing
    // above needs. Each corner is added at y 0 and y -1, giving 12 points and a prism one unit
    // thick whose top is the ground level.
    for (int i = 0; i < 6; ++i) {
        float a = qb::math::Pi / 3 * static_cast<float>(i) + qb::math::Pi / 6;
        l.hexagon.push_back({kPartRadius * std::cos(a), 0, kPartRadius * std::sin(a)});
        l.hexagon.push_back({kPartRadius * std::cos(a), -1, kPartRadius * std::sin(a)});
    }
    // Start radii cycle through 2, 3 and 4 and masses through 1, 1.5, 2 and 2.5. Z is squeezed by
    // 0.6 because the arena is narrower that way. Character 4, for example, gets an angle of 160
    // degrees, radius 3 and mass 1.
    for (int i = 0; i < kCharacters; ++i) {
        float a = 2 * qb::math::Pi * static_cast<float>(i) / kCharacters;
        float r = 2.0f + static_cast<float>(i % 3);
        l.characters.push_back({r * std::cos(a), 0, r * std::sin(a) * 0.6f});
        l.characterMass.push_back(1.0f + 0.5f * static_cast<float>(i % 4));
    }
    // Half a slot of angle places the balls between the characters' directions. The height of 0.5
    // equals their radius, so they start resting on the parts.
    for (int i = 0; i < kBalls; ++i) {
        float a = 2 * qb::math::Pi * (static_cast<float>(i) + 0.5f) / kBalls;
        float r = 3.0f + static_cast<float>(i % 3);
        l.balls.push_back({r * std::cos(a), 0.5f, r * std::sin(a) * 0.6f});
    }
    return l;
}

// Round the arena's centre, pulled back toward the ring it started on.
Vector3 SteerVelocity(const Vector3& p, float ring, float speed) {
    // Height is ignored, so a falling body is steered like one on the ground. At (3, 0, 0) with
    // ring 2 and speed 4 the tangent is (0, 0, 1) and the pull -1 along x, giving (-1, 0, 4).
    Vector3 flat(p.x, 0, p.z);
    // The floor avoids a division by zero at the exact centre, where the resulting velocity is
    // simply zero.
    float r = std::max(glm::length(flat), 1e-3f);
    Vector3 radial = flat / r;
    Vector3 tangent(-radial.z, 0, radial.x);
    return tangent * speed + radial * (ring - r);
}

// Measured from the actual start, since the squeeze in z makes it differ from the radius used in
// `MakeLayout`.
float Ring(const Vector3& start) { return glm::length(Vector3(start.x, 0, start.z)); }

// Takes a copy, so the caller's order is kept. The vector must not be empty; for an even count
// this gives the upper of the two middle values.
float Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return static_cast<float>(v[v.size() / 2]);
}

// ---------------------------------------------------------------------------------------------------------
// Through the layer

class CharacterMover : public qb::Component, public qb::PhysicsListener {
    QB_COMPONENT(CharacterMover)
public:
    float ring = 0;
    int index = 0;
    // Points into the scene's `StepCount`, so it must be set before the first fixed step.
    int* step = nullptr;
    int hits = 0;

protected:
    void FixedUpdate() override {
        qb::Rigidbody& body = *GetComponent<qb::Rigidbody>();
        Vector3 v = body.Velocity();
        // On step 40, 40 / 20 = 2 picks character 2; on step 180, 9 % 9 = 0 comes back to
        // character 0.
        if (*step % kKnockEvery == 0 && (*step / kKnockEvery) % kCharacters == index) {
            body.SetVelocity(Vector3(0));
            // Scaling by mass makes the impulse give 5 m/s whatever the character weighs. As the
            // velocity was just cleared, the result matches what the bare scene sets directly. The
            // return keeps steering from overwriting it in this step.
            body.AddForce({0, kKnockUp * body.Mass(), 0}, qb::ForceMode::Impulse);
            return;
        }
        Vector3 steer = SteerVelocity(transform().Position(), ring, kSpeed);
        // The vertical speed is carried over; writing zero there would cancel gravity and the
        // knock-up on the next step.
        body.SetVelocity({steer.x, v.y, steer.z});
        // Vertical speed stands in for being airborne, rising or falling. The extra 2.5 g comes on
        // top of normal gravity, 3.5 g in all.
        if (std::fabs(v.y) > 0.5f) body.AddForce({0, 2.5f * kGravity, 0}, qb::ForceMode::Acceleration);
    }
    void OnCollisionEnter(const qb::Collision& collision) override {
        if (!collision.CompareTag("DeadArea")) ++hits;
    }
};

class BallMover : public qb::Component, public qb::PhysicsListener {
    QB_COMPONENT(BallMover)
public:
    float ring = 0;
    int hits = 0;

protected:
    void FixedUpdate() override {
        GetComponent<qb::Rigidbody>()->SetVelocity(SteerVelocity(transform().Position(), ring, kBallSpeed));
    }
    void OnCollisionEnter(const qb::Collision&) override { ++hits; }
};

// Counting in `FixedUpdate` ties the number to physics steps and not to frames; the character
// movers read it to choose whom to knock up.
class StepCount : public qb::Component {
    QB_COMPONENT(StepCount)
public:
    int step = 0;

protected:
    void FixedUpdate() override { ++step; }
};

struct LayerScene {
    // Declared before the engine, which holds its address, so it is built first and destroyed
    // last.
    qb::ManualClock clock;
    qb::Engine engine{qb::EngineDef{&clock, 1}};
    StepCount* counter = nullptr;

    explicit LayerScene(const Layout& l) {
        counter = &qb::GameObject::Create("Steps").AddComponent<StepCount>();
        for (const Vector3& p : l.parts) {
            qb::GameObject& part = qb::GameObject::Create("Part");
            // The ground-ray benchmark selects the parts by this layer.
            part.SetLayer(8);
            part.transform().SetPosition(p);
            part.AddComponent<qb::Rigidbody>(qb::RigidbodyDef{.isKinematic = true});
            part.AddComponent<qb::MeshCollider>(qb::MeshColliderDef{.points = l.hexagon});
        }
        // The box spans y -11 to -5, well under the parts, and catches what falls off. It is given
        // here by full size, while Bullet's box shape takes half of each.
        qb::GameObject& water = qb::GameObject::Create("Water");
        water.SetTag("DeadArea");
        water.transform().SetPosition({0, -8, 0});
        water.AddComponent<qb::BoxCollider>(qb::BoxColliderDef{.size = {100, 6, 100}});
        for (int i = 0; i < kCharacters; ++i) {
            qb::GameObject& c = qb::GameObject::Create("Character");
            c.SetLayer(9);
            // The position is the capsule's centre, one unit above the feet since it is 2 high.
            c.transform().SetPosition(l.characters[i] + Vector3(0, 1, 0));
            c.AddComponent<qb::Rigidbody>(
                qb::RigidbodyDef{.mass = l.characterMass[i], .constraints = qb::RigidbodyConstraints::FreezeRotation});
            c.AddComponent<qb::CapsuleCollider>(qb::CapsuleColliderDef{.radius = 0.5f, .height = 2});
            auto& mover = c.AddComponent<CharacterMover>();
            mover.ring = Ring(l.characters[i]);
            mover.index = i;
            mover.step = &counter->step;
        }
        for (int i = 0; i < kBalls; ++i) {
            qb::GameObject& b = qb::GameObject::Create("Ball");
            b.SetTag("Quorble");
            b.transform().SetPosition(l.balls[i]);
            b.AddComponent<qb::Rigidbody>(qb::RigidbodyDef{.mass = 0.5f, .useGravity = false});
            b.AddComponent<qb::SphereCollider>(qb::SphereColliderDef{.radius = 0.5f});
            b.AddComponent<BallMover>().ring = Ring(l.balls[i]);
        }
    }
    void Step() {
        clock.Advance(kStep);
        engine.Frame();  // exactly one fixed step
    }
};

// ---------------------------------------------------------------------------------------------------------
// On bare Bullet

struct BareScene {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    // Members are destroyed in reverse order, so the objects go before the shapes they point to,
    // and both go before the world.
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    // Non-owning pointers into `objects`; each list shares its index with its list of rings.
    std::vector<btRigidBody*> characters, balls;
    std::vector<float> characterRings, ballRings;
    int step = 0;

    static btVector3 Bt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }

    // `objects` takes ownership of the body, but the shape stays the caller's, who must move it
    // into `shapes` so that it outlives the body.
    btRigidBody& AddBody(btCollisionShape* shape, float mass, const btVector3& origin, bool kinematic) {
        btVector3 inertia(0, 0, 0);
        if (!kinematic) shape->calculateLocalInertia(mass, inertia);
        // With no motion state, the body takes its start from `m_startWorldTransform`, set next.
        btRigidBody::btRigidBodyConstructionInfo info(kinematic ? 0 : mass, nullptr, shape, inertia);
        info.m_startWorldTransform.setOrigin(origin);
        info.m_friction = 0.6f;
        info.m_restitution = 0;
        info.m_linearDamping = 0;
        // Bullet multiplies the spin by (1 - damping) to the power of the step time, so a per-step
        // factor has to be converted. Drag 0.05 means 1 - 0.05 * 0.02 = 0.999 a step; over 50
        // steps that is 0.951, hence a damping of about 0.049.
        info.m_angularDamping = 1 - std::pow(1 - 0.05f * kStep, 1 / kStep);  // angular drag 0.05
        auto* body = new btRigidBody(info);
        objects.emplace_back(body);
        if (kinematic) body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        world.addRigidBody(body);
        // Bodies never fall asleep, so late steps cost as much work as early ones.
        body->forceActivationState(DISABLE_DEACTIVATION);
        return *body;
    }

    explicit BareScene(const Layout& l) {
        world.setGravity(btVector3(0, kGravity, 0));
        for (const Vector3& p : l.parts) {
            auto hull = std::make_unique<btConvexHullShape>();
            // `false` puts off the bounding box update, which is then done once after the last
            // corner.
            for (const Vector3& c : l.hexagon) hull->addPoint(Bt(c), false);
            hull->recalcLocalAabb();
            AddBody(hull.get(), 0, Bt(p), true);
            shapes.push_back(std::move(hull));
        }
        auto waterShape = std::make_unique<btBoxShape>(btVector3(50, 3, 50));
        auto water = std::make_unique<btCollisionObject>();
        water->setCollisionShape(waterShape.get());
        water->getWorldTransform().setOrigin(btVector3(0, -8, 0));
        water->setFriction(0.6f);
        // The water is in the static group and its mask leaves that group out, so it is not paired
        // with the arena parts.
        world.addCollisionObject(water.get(), btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        shapes.push_back(std::move(waterShape));
        objects.push_back(std::move(water));
        for (int i = 0; i < kCharacters; ++i) {
            // Bullet's capsule height runs between the centres of the two caps: 1 plus two radii
            // of 0.5 gives the total of 2 used in the layer scene.
            auto capsule = std::make_unique<btCapsuleShape>(0.5f, 1.0f);
            btRigidBody& body =
                AddBody(capsule.get(), l.characterMass[i], Bt(l.characters[i] + Vector3(0, 1, 0)), false);
            // No torque can turn the capsule, the counterpart of `FreezeRotation`.
            body.setAngularFactor(btVector3(0, 0, 0));
            // The swept test starts once a body moves more than 0.25 in one step, which is 12.5
            // m/s. Ordinary steering at 4 m/s covers 0.08 and stays below it.
            body.setCcdMotionThreshold(0.25f);
            body.setCcdSweptSphereRadius(0.4f);
            shapes.push_back(std::move(capsule));
            characters.push_back(&body);
            characterRings.push_back(Ring(l.characters[i]));
        }
        for (int i = 0; i < kBalls; ++i) {
            auto sphere = std::make_unique<btSphereShape>(0.5f);
            btRigidBody& body = AddBody(sphere.get(), 0.5f, Bt(l.balls[i]), false);
            // `AddBody` has already put the ball in the world, which handed it the world's
            // gravity. The flag only stops later updates, so the gravity must be zeroed as well.
            body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(btVector3(0, 0, 0));
            body.setCcdMotionThreshold(0.25f);
            body.setCcdSweptSphereRadius(0.4f);
            shapes.push_back(std::move(sphere));
            balls.push_back(&body);
            ballRings.push_back(Ring(l.balls[i]));
        }
    }
    // The world is still alive here, but its objects are about to be destroyed before it, so they
    // are taken out first to leave it no dangling pointers.
    ~BareScene() {
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }

    void Step() {
        // Counted before use, so the first step is 1 and the first knock-up, on step 20, goes to
        // character 1.
        ++step;
        for (int i = 0; i < kCharacters; ++i) {
            btRigidBody& body = *characters[i];
            btVector3 v = body.getLinearVelocity();
            if (step % kKnockEvery == 0 && (step / kKnockEvery) % kCharacters == i) {
                body.setLinearVelocity(btVector3(0, kKnockUp, 0));
                continue;
            }
            const btVector3& o = body.getWorldTransform().getOrigin();
            Vector3 steer = SteerVelocity({o.x(), o.y(), o.z()}, characterRings[i], kSpeed);
            float vy = v.y();
            // The layer's extra acceleration written as a change of speed: 2.5 * -9.81 * 0.02 is
            // about -0.49 m/s a step. Normal gravity is added by the world itself.
            if (std::fabs(vy) > 0.5f) vy += 2.5f * kGravity * kStep;
            body.setLinearVelocity(btVector3(steer.x, vy, steer.z));
        }
        for (int i = 0; i < kBalls; ++i) {
            const btVector3& o = balls[i]->getWorldTransform().getOrigin();
            balls[i]->setLinearVelocity(Bt(SteerVelocity({o.x(), o.y(), o.z()}, ballRings[i], kBallSpeed)));
        }
        // With 0 as the maximum of substeps Bullet simulates the given time as exactly one step,
        // with no accumulator that rounding could make skip or double a step.
        world.stepSimulation(kStep, 0, kStep);
    }
};

// One simulated second, run before timing so that first contacts and allocations are not measured.
constexpr int kWarmUp = 50;

void BM_LayerFixedStep(benchmark::State& state) {
    Layout layout = MakeLayout();
    LayerScene scene(layout);
    for (int i = 0; i < kWarmUp; ++i) scene.Step();
    for (auto _ : state) scene.Step();
}
BENCHMARK(BM_LayerFixedStep)->Unit(benchmark::kMicrosecond);

void BM_BareBulletFixedStep(benchmark::State& state) {
    Layout layout = MakeLayout();
    BareScene scene(layout);
    for (int i = 0; i < kWarmUp; ++i) scene.Step();
    for (auto _ : state) scene.Step();
}
BENCHMARK(BM_BareBulletFixedStep)->Unit(benchmark::kMicrosecond);

// Ground queries as the characters make them between steps: a short ray down from just above each of 18
// points (the characters' and balls' starting spots) and two all-hits rays down the arena, on the scene after
// the warm-up. The bare side asks Bullet's own closest-hit ray test the same short rays.
std::vector<Vector3> GroundPoints(const Layout& l) {
    // These are start positions, not current ones, so both sides cast identical rays however their
    // simulations have drifted apart. Balls are brought down to ground level.
    std::vector<Vector3> points = l.characters;
    for (const Vector3& b : l.balls) points.push_back({b.x, 0, b.z});
    return points;
}

void BM_LayerGroundRays(benchmark::State& state) {
    Layout layout = MakeLayout();
    LayerScene scene(layout);
    for (int i = 0; i < kWarmUp; ++i) scene.Step();
    std::vector<Vector3> points = GroundPoints(layout);
    const std::uint32_t ground = qb::LayerMask::Bit(8);
    int hits = 0;
    for (auto _ : state) {
        // From 0.05 above the ground to 0.05 below it, limited to the parts' layer.
        for (const Vector3& p : points)
            hits += qb::Physics::Raycast(p + Vector3(0, 0.05f, 0), {0, -1, 0}, 0.1f, {.layerMask = ground}) ? 1 : 0;
        // From y 1 down to -99, long enough to pass through both the arena and the water.
        for (int k = 0; k < 2; ++k)
            hits += static_cast<int>(qb::Physics::RaycastAll(points[k] + Vector3(0, 1, 0), {0, -1, 0}, 100).size());
    }
    // Keeps the compiler from dropping the queries because their result is otherwise not needed.
    benchmark::DoNotOptimize(hits);
    state.counters["rays"] = static_cast<double>(points.size() + 2);
}
BENCHMARK(BM_LayerGroundRays)->Unit(benchmark::kMicrosecond);

void BM_BareBulletGroundRays(benchmark::State& state) {
    Layout layout = MakeLayout();
    BareScene scene(layout);
    for (int i = 0; i < kWarmUp; ++i) scene.Step();
    std::vector<Vector3> points = GroundPoints(layout);
    int hits = 0;
    for (auto _ : state) {
        for (const Vector3& p : points) {
            // Bullet takes end points instead of direction and length; these give the same 0.1
            // long ray. No ground mask is set here, so characters and balls are candidates too.
            btVector3 from = BareScene::Bt(p + Vector3(0, 0.05f, 0)), to = BareScene::Bt(p - Vector3(0, 0.05f, 0));
            btCollisionWorld::ClosestRayResultCallback closest(from, to);
            scene.world.rayTest(from, to, closest);
            hits += closest.hasHit() ? 1 : 0;
        }
        for (int k = 0; k < 2; ++k) {
            btVector3 from = BareScene::Bt(points[k] + Vector3(0, 1, 0)),
                      to = BareScene::Bt(points[k] - Vector3(0, 99, 0));
            btCollisionWorld::AllHitsRayResultCallback every(from, to);
            scene.world.rayTest(from, to, every);
            hits += every.m_collisionObjects.size();
        }
    }
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_BareBulletGroundRays)->Unit(benchmark::kMicrosecond);

// Mean microseconds per step over `steps` steps of a freshly built, warmed-up scene.
template <typename Scene>
double TimeRound(const Layout& layout, int steps) {
    // A new scene for each round gives every round the same starting state. Building, warm-up and
    // destruction all lie outside the timed span.
    Scene scene(layout);
    for (int i = 0; i < kWarmUp; ++i) scene.Step();
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < steps; ++i) scene.Step();
    std::chrono::duration<double, std::micro> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count() / steps;
}

}  // namespace

int main(int argc, char** argv) {
    // Takes the benchmark library's own flags out of `argv`; whatever is left over is reported and
    // ends the program with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // An odd number of rounds gives the median a true middle value, the eighth of 15 after
    // sorting. The 300 steps are 6 simulated seconds and contain 15 knock-ups.
    const int rounds = 15, steps = 300;
    Layout layout = MakeLayout();
    std::vector<double> layer, bare;
    // Alternating the sides lets slow changes of the machine, such as its clock speed, fall on
    // both alike.
    for (int r = 0; r < rounds; ++r) {
        layer.push_back(TimeRound<LayerScene>(layout, steps));
        bare.push_back(TimeRound<BareScene>(layout, steps));
    }
    float layerMedian = Median(layer), bareMedian = Median(bare);
    std::printf("layer fixed step median: %.2f us\n", layerMedian);
    std::printf("bare Bullet fixed step median: %.2f us\n", bareMedian);
    // Below 1 the layer is the faster side: 40 us against 50 us prints 0.800.
    std::printf("physics overhead ratio: %.3f\n", layerMedian / bareMedian);
    return 0;
}
