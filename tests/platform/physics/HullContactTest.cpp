// The capsule and sphere contacts with hulls against Bullet's own generic convex test: the same contact
// normal, distance and point over a table of poses on an arena part (a hexagonal prism), touching or
// overlapping its top, its sides and near its edges, upright, tilted and on a turned part.
#include <gtest/gtest.h>

#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <btBulletCollisionCommon.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/physics/BulletBridge.h"
#include "platform/physics/HullContact.h"

namespace qb::physics_detail {
namespace {

constexpr float kPartRadius = 1.2f;                        // corner radius; the top face at y 0, the bottom at -1
const float kApothem = kPartRadius * std::sqrt(3.0f) / 2;  // centre to a side face

std::vector<Vector3> Hexagon() {
    std::vector<Vector3> points;
    for (int i = 0; i < 6; ++i) {
        float a = math::Pi / 3 * static_cast<float>(i) + math::Pi / 6;
        points.push_back({kPartRadius * std::cos(a), 0, kPartRadius * std::sin(a)});
        points.push_back({kPartRadius * std::cos(a), -1, kPartRadius * std::sin(a)});
    }
    return points;
}

struct Contact {
    Vector3 normal;  // on the hull, toward the other
    Vector3 point;   // on the hull
    float distance;
};

// One pair of objects and the algorithm a dispatcher picks for it.
class Pair {
public:
    Pair(const HullData& hull, std::unique_ptr<btConvexShape> other, const btTransform& hullPose,
         const btTransform& otherPose, bool ours) {
        HullShape made = MakeHullShape(hull);
        hullShape_ = std::move(made.shape);
        owner_.hullCore = made.core;
        EXPECT_TRUE(made.core->prism) << "a part takes the prism's shortcut";
        other_ = std::move(other);
        if (ours) contacts_ = std::make_unique<HullContacts>(dispatcher_, configuration_);
        ours_ = ours;
        owner_.geometry.kind = ColliderShape::ConvexHull;
        owner_.geometry.hull = std::make_shared<HullData>(hull);
        EXPECT_GT(hullShape_->getMargin(), 0) << "a part's shape is rounded";
        hullObject_.setCollisionShape(hullShape_.get());
        hullObject_.setWorldTransform(hullPose);
        hullObject_.setUserPointer(&owner_);
        otherObject_.setCollisionShape(other_.get());
        otherObject_.setWorldTransform(otherPose);
    }

    // The contact the algorithm reports with the other object first (or the hull first), as the manifold
    // holds it after one pass.
    std::optional<Contact> Collide(bool hullFirst) {
        btCollisionObjectWrapper hull(nullptr, hullShape_.get(), &hullObject_, hullObject_.getWorldTransform(), -1, -1);
        btCollisionObjectWrapper other(nullptr, other_.get(), &otherObject_, otherObject_.getWorldTransform(), -1, -1);
        const btCollisionObjectWrapper* first = hullFirst ? &hull : &other;
        const btCollisionObjectWrapper* second = hullFirst ? &other : &hull;
        btCollisionAlgorithm* algorithm =
            dispatcher_.findAlgorithm(first, second, nullptr, BT_CONTACT_POINT_ALGORITHMS);
        EXPECT_EQ(dynamic_cast<btConvexConvexAlgorithm*>(algorithm) == nullptr, ours_) << "whose test ran";
        btManifoldResult result(first, second);
        algorithm->processCollision(first, second, btDispatcherInfo(), &result);
        btManifoldArray manifolds;
        algorithm->getAllContactManifolds(manifolds);
        std::optional<Contact> found;
        if (manifolds.size() == 1 && manifolds[0]->getNumContacts() > 0) {
            const btPersistentManifold& m = *manifolds[0];
            const btManifoldPoint& p = m.getContactPoint(0);
            // The manifold's second body carries the normal and point "on B".
            bool hullIsB = m.getBody1() == &hullObject_;
            Vector3 normal = ToQb(p.m_normalWorldOnB) * (hullIsB ? 1.0f : -1.0f);
            Vector3 point = ToQb(hullIsB ? p.getPositionWorldOnB() : p.getPositionWorldOnA());
            found = Contact{normal, point, p.getDistance()};
        }
        algorithm->~btCollisionAlgorithm();
        dispatcher_.freeCollisionAlgorithm(algorithm);
        return found;
    }

private:
    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_{&configuration_};
    std::unique_ptr<HullContacts> contacts_;
    bool ours_ = false;
    WorldObject owner_;
    std::unique_ptr<btConvexHullShape> hullShape_;
    std::unique_ptr<btConvexShape> other_;
    btCollisionObject hullObject_, otherObject_;
};

struct Pose {
    std::string name;
    bool sphere;          // else a capsule of radius 0.5 and straight part 1, upright in its own frame
    Vector3 position;     // of the sphere's or capsule's centre, in the part's frame
    Vector3 tilt;         // Euler angles of the capsule, radians
    Quaternion partTurn;  // the part's own rotation in the world
    float tolerance;      // on distance and point
    bool pointKnown;      // false where the contact is a line (a side along the capsule): any point on it
    bool touches;
};

const Quaternion kUpright(1, 0, 0, 0);
const Vector3 kCorner(kApothem, 0, kPartRadius / 2);  // a corner of the top face
const Quaternion kTurned = glm::angleAxis(0.35f, glm::normalize(Vector3(0.2f, 1, 0.1f)));

std::vector<Pose> Poses() {
    return {
        {"capsule standing in the top's middle", false, {0, 0.99f, 0}, {0, 0, 0}, kUpright, 2e-3f, true, true},
        {"capsule a centimetre above the top", false, {0.3f, 1.01f, -0.2f}, {0, 0, 0}, kUpright, 2e-3f, true, true},
        {"capsule standing off the middle", false, {0.5f, 0.97f, 0.3f}, {0, 0, 0}, kUpright, 2e-3f, true, true},
        {"capsule sunk into the top", false, {-0.2f, 0.8f, 0.1f}, {0, 0, 0}, kUpright, 5e-3f, true, true},
        {"capsule leaning on the top", false, {0.1f, 0.87f, 0}, {0, 0, 0.5f}, kUpright, 3e-3f, true, true},
        {"capsule against a side", false, {kApothem + 0.48f, -0.5f, 0}, {0, 0, 0}, kUpright, 3e-3f, false, true},
        {"capsule into a side", false, {kApothem + 0.4f, -0.5f, 0}, {0, 0, 0}, kUpright, 5e-3f, false, true},
        {"capsule leaning into a side", false, {kApothem + 0.3f, -0.2f, 0}, {0, 0, -0.6f}, kUpright, 5e-3f, true, true},
        {"capsule over a top edge", false, {kApothem + 0.2f, 0.95f, 0}, {0, 0, 0}, kUpright, 3e-3f, true, true},
        {"capsule on a turned part", false, {0.2f, 0.98f, 0.1f}, {0, 0, 0}, kTurned, 3e-3f, true, true},
        {"capsule well clear of the top", false, {0, 1.2f, 0}, {0, 0, 0}, kUpright, 0, true, false},
        {"capsule well clear of a side", false, {kApothem + 0.7f, -0.5f, 0}, {0.1f, 0, 0}, kUpright, 0, true, false},
        {"sphere resting on the top", true, {0.4f, 0.49f, -0.5f}, {0, 0, 0}, kUpright, 2e-3f, true, true},
        {"sphere sunk into the top", true, {0, 0.3f, 0}, {0, 0, 0}, kUpright, 5e-3f, true, true},
        {"sphere against a side", true, {-kApothem - 0.49f, -0.6f, 0}, {0, 0, 0}, kUpright, 3e-3f, true, true},
        {"sphere over a corner",
         true,
         kCorner + glm::normalize(Vector3(kCorner.x, 0.8f, kCorner.z)) * 0.47f,
         {0, 0, 0},
         kUpright,
         3e-3f,
         true,
         true},
        // Within reach of the sharp corner, clear of the corner as Bullet rounds it.
        {"sphere by a rounded corner",
         true,
         kCorner + glm::normalize(Vector3(kCorner.x, 0.8f, kCorner.z)) * 0.505f,
         {0, 0, 0},
         kUpright,
         0,
         true,
         false},
        {"sphere on a turned part", true, {-0.3f, 0.48f, 0.2f}, {0, 0, 0}, kTurned, 3e-3f, true, true},
        {"sphere well clear", true, {0, 0.6f, 0}, {0, 0, 0}, kUpright, 0, true, false},
    };
}

class HullContactTest : public ::testing::TestWithParam<Pose> {};

TEST_P(HullContactTest, GivesBulletsContact) {
    const Pose& pose = GetParam();
    std::shared_ptr<const HullData> hull = BuildHull(Hexagon());
    ASSERT_NE(hull, nullptr);
    btTransform hullPose(ToBt(pose.partTurn), btVector3(1.5f, 2.0f, -3.0f));
    btTransform otherLocal(ToBt(Quaternion(pose.tilt)), ToBt(pose.position));
    btTransform otherPose = hullPose * otherLocal;
    auto shape = [&]() -> std::unique_ptr<btConvexShape> {
        if (pose.sphere) return std::make_unique<btSphereShape>(0.5f);
        return std::make_unique<btCapsuleShape>(0.5f, 1.0f);
    };
    Pair bullet(*hull, shape(), hullPose, otherPose, false);
    Pair ours(*hull, shape(), hullPose, otherPose, true);
    for (bool hullFirst : {false, true}) {
        SCOPED_TRACE(hullFirst ? "the hull first" : "the hull second");
        std::optional<Contact> expected = bullet.Collide(hullFirst);
        std::optional<Contact> got = ours.Collide(hullFirst);
        ASSERT_EQ(expected.has_value(), pose.touches) << "the table's case is what Bullet says";
        ASSERT_EQ(got.has_value(), pose.touches);
        if (!got) continue;
        float angle = std::acos(std::clamp(glm::dot(got->normal, expected->normal), -1.0f, 1.0f));
        EXPECT_LT(angle, 0.02f) << "normal";
        EXPECT_NEAR(got->distance, expected->distance, pose.tolerance);
        if (pose.pointKnown) {
            EXPECT_LT(glm::length(got->point - expected->point), 2 * pose.tolerance + 1e-3f) << "point";
        } else {
            // Along the side: the point lies on the same face plane.
            EXPECT_NEAR(glm::dot(got->point - expected->point, expected->normal), 0, pose.tolerance);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Poses, HullContactTest, ::testing::ValuesIn(Poses()),
                         [](const ::testing::TestParamInfo<Pose>& info) {
                             std::string name;
                             for (char c : info.param.name)
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

// The geometry on its own: a point inside the part leaves by the nearest face, a segment through it by the
// shortest way, and nothing is reported beyond the reach.
TEST(HullContactGeometry, CoresInsideLeaveTheShortestWay) {
    std::shared_ptr<const HullData> part = BuildHull(Hexagon());
    ContactHull hull = ContactHullOf(part, *part, 0);
    ASSERT_TRUE(hull.prism);
    auto deep = CoreAgainstHull(hull, {0.1f, -0.2f, 0}, {0.1f, -0.2f, 0}, 0.1f, 0.02f);
    ASSERT_TRUE(deep);
    EXPECT_NEAR(deep->normal.y, 1, 1e-5f);
    EXPECT_NEAR(deep->distance, -0.3f, 1e-5f);
    EXPECT_NEAR(deep->point.y, 0, 1e-5f);
    // A horizontal segment through the part just under its top: out through the top, not the sides.
    auto through = CoreAgainstHull(hull, {-2, -0.1f, 0}, {2, -0.1f, 0}, 0.05f, 0.02f);
    ASSERT_TRUE(through);
    EXPECT_NEAR(through->normal.y, 1, 1e-5f);
    EXPECT_NEAR(through->distance, -0.15f, 1e-5f);
    EXPECT_FALSE(CoreAgainstHull(hull, {0, 0.53f, 0}, {0, 1.5f, 0}, 0.5f, 0.02f));
    EXPECT_TRUE(CoreAgainstHull(hull, {0, 0.51f, 0}, {0, 1.5f, 0}, 0.5f, 0.02f));
}

// The prism's shortcut for upright cores gives what the search over faces and edges gives, on a grid of
// spots round, over and beside the part, for points and upright segments; slanted hulls take no shortcut.
TEST(HullContactGeometry, UprightCoresOnAPrismMeetItAsTheFullSearchDoes) {
    std::shared_ptr<const HullData> part = BuildHull(Hexagon());
    ContactHull prism = ContactHullOf(part, *part, 0);
    ASSERT_TRUE(prism.prism);
    ContactHull searched = prism;
    searched.prism = false;
    int compared = 0;
    for (float x = -2.0f; x <= 2.0f; x += 0.23f)
        for (float z = -2.0f; z <= 2.0f; z += 0.29f)
            for (float y = -2.2f; y <= 1.8f; y += 0.31f)
                for (float half : {0.0f, 0.6f}) {
                    Vector3 a(x, y + half, z), b(x, y - half, z);
                    auto fast = CoreAgainstHull(prism, a, b, 0.5f, 0.02f);
                    auto full = CoreAgainstHull(searched, a, b, 0.5f, 0.02f);
                    ASSERT_EQ(fast.has_value(), full.has_value()) << x << " " << y << " " << z << " " << half;
                    if (!fast) continue;
                    ++compared;
                    EXPECT_NEAR(fast->distance, full->distance, 1e-4f) << x << " " << y << " " << z << " " << half;
                    EXPECT_GT(glm::dot(fast->normal, full->normal), 0.9999f) << x << " " << y << " " << z;
                    if (full->distance > -0.5f) {  // apart: one closest point (overlapping: the way out alone)
                        Vector3 along = fast->point - full->point;
                        EXPECT_LT(glm::length(along - full->normal * glm::dot(along, full->normal)), 0.61f);
                    }
                }
    EXPECT_GT(compared, 200);

    std::vector<Vector3> slanted = Hexagon();
    slanted[0].y += 0.3f;
    std::shared_ptr<const HullData> wedge = BuildHull(slanted);
    EXPECT_FALSE(ContactHullOf(wedge, *wedge, 0).prism);
}

}  // namespace
}  // namespace qb::physics_detail
