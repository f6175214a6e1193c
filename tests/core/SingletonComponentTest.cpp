// Scene singletons: adoption, creation, duplicates and re-creation after destruction.
#include <gtest/gtest.h>

#include "core/SingletonComponent.h"
#include "support/TestWorld.h"

namespace quorble {
namespace {

// Exercises the static accessor of scene singletons through two small managers, each in a real
// engine world that the fixture provides. PlacedManager is put into the scene by hand or created
// on demand, while SelfReachingManager records what its own accessor returns during Awake. The
// tests follow an instance through adoption, creation, duplication, destruction and explicit
// registration, and the last one calls the accessor with no world at all.
class PlacedManager : public SingletonComponent<PlacedManager> {
    QB_COMPONENT(PlacedManager)
public:
    int setting = 1;
};

// Reaches its own accessor from Awake, as managers do.
class SelfReachingManager : public SingletonComponent<SelfReachingManager> {
    QB_COMPONENT(SelfReachingManager)
public:
    SelfReachingManager* seenInAwake = nullptr;
    // Static, so the count outlives a single test; a test that reads it has to reset it first.
    static inline int created = 0;

protected:
    void Awake() override {
        ++created;
        // The instance must already be registered at this point, otherwise the accessor would find
        // none and start creating another one from inside Awake.
        seenInAwake = I();
    }
};

using SingletonComponentTest = qb::test::EngineTest;

TEST_F(SingletonComponentTest, FirstAccessAdoptsThePlacedInstance) {
    qb::GameObject& placed = qb::GameObject::Create("Managers");
    auto& manager = placed.AddComponent<PlacedManager>();
    manager.setting = 42;
    EXPECT_EQ(PlacedManager::I(), &manager);
    EXPECT_EQ(PlacedManager::I()->setting, 42);
    EXPECT_EQ(PlacedManager::I()->gameObject().Name(), "Managers");
    // Only an instance the accessor creates itself becomes persistent; a placed one keeps the
    // lifetime its scene object had.
    EXPECT_FALSE(world.engine.scene().IsPersistent(placed)) << "adopted, not made persistent";
}

TEST_F(SingletonComponentTest, MissingInstanceIsCreatedOnceNamedAfterItsType) {
    SelfReachingManager::created = 0;
    SelfReachingManager* first = SelfReachingManager::I();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject().Name(), "SelfReachingManager");
    EXPECT_EQ(first->seenInAwake, first) << "current before its Awake runs";
    EXPECT_EQ(SelfReachingManager::I(), first);
    EXPECT_EQ(SelfReachingManager::created, 1);
    EXPECT_TRUE(world.engine.scene().IsPersistent(first->gameObject()));
    EXPECT_TRUE(SelfReachingManager::instantiated());
}

TEST_F(SingletonComponentTest, TwoPlacedInstancesThrowWithTheTypeName) {
    qb::GameObject::Create("A").AddComponent<PlacedManager>();
    qb::GameObject::Create("B").AddComponent<PlacedManager>();
    // A try block instead of EXPECT_THROW, because the message with the type name is part of what
    // is checked.
    try {
        PlacedManager::I();
        FAIL() << "expected an error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "More than one 'PlacedManager' singleton in the scene.");
    }
}

TEST_F(SingletonComponentTest, DestroyedInstanceIsReplacedOnNextAccess) {
    PlacedManager* first = PlacedManager::I();
    qb::Ref<PlacedManager> firstRef = first;
    qb::Destroy(first->gameObject());
    // The step lets the engine carry out the destruction before the reference is tested.
    world.Step();
    EXPECT_FALSE(firstRef.IsValid());
    PlacedManager* second = PlacedManager::I();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->IsActiveAndEnabled());
    EXPECT_EQ(second->setting, 1) << "a bare instance has only its defaults";
}

TEST_F(SingletonComponentTest, RegisterAndUnregisterRefuseMisuse) {
    PlacedManager* current = PlacedManager::I();
    EXPECT_NO_THROW(PlacedManager::Register(current)) << "already registered: nothing happens";
    EXPECT_THROW(PlacedManager::Register(nullptr), std::invalid_argument);
    // Adding a second component while one is registered does not throw by itself; the refusals
    // come from the explicit Unregister and Register calls.
    auto& other = qb::GameObject::Create("Other").AddComponent<PlacedManager>();
    try {
        PlacedManager::Unregister(&other);
        FAIL() << "expected an error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Trying to destroy invalid instance of 'PlacedManager' singleton.");
    }
    EXPECT_THROW(PlacedManager::Register(&other), std::runtime_error);
    // Only the registered instance can be unregistered. The failed attempts above left it in
    // place, so this call succeeds.
    PlacedManager::Unregister(current);
    EXPECT_FALSE(PlacedManager::instantiated());
}

// A plain TEST without the engine fixture: the accessor must answer null here and not try to
// create an object.
TEST(SingletonWithoutEngine, AccessorIsNullWhenNothingRuns) { EXPECT_EQ(PlacedManager::I(), nullptr); }

}  // namespace
}  // namespace quorble
