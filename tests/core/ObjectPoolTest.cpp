// Object pools: keys, pre-filling, lending order, growth, gathering, dissolving and the way back.
#include <gtest/gtest.h>

#include "core/ObjectPool.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Templates.h"
#include "support/TestWorld.h"

namespace quorble {
namespace {

// Checks how object pools are keyed, filled, lent from and dissolved, using two templates
// registered for each test: Pellet, a small tree with a PooledObject at its root, and Bare, which
// has none. Static counters record builder runs and Init calls, so a new copy can be told from a
// reused one. Copies leave through GetObject and come back through ReturnToPool or GatherAll;
// CacheNum counts lent and idle copies together, IdleCount just the waiting ones. Destroyed
// objects are swept at the end of a frame, so tests step the world before they expect a handle to
// read empty.
class Pellet : public PooledObject {
    QB_COMPONENT(Pellet)
public:
    static inline int inits = 0;
    // The body never suspends; co_return is what makes it a coroutine and lets it return a Task.
    qb::Task<void> Init() override {
        ++inits;
        co_return;
    }
};

// A PooledObject type that neither template builds, used to ask a pool for the wrong type.
class Spark : public PooledObject {
    QB_COMPONENT(Spark)
};

class ObjectPoolTest : public qb::test::EngineTest {
protected:
    static inline int built = 0;

    void SetUp() override {
        // The counters are static and outlive the fixture, so without this reset they would carry
        // over from the test before.
        built = 0;
        Pellet::inits = 0;
        qb::Templates::Register("Pellet", [](qb::Scene& scene) -> qb::GameObject& {
            ++built;
            qb::GameObject& root = scene.CreateObject("Pellet");
            root.AddComponent<Pellet>();
            // The child makes each copy a tree, so a pool that copied just the root would be
            // noticed.
            scene.CreateObject("Trail").transform().SetParent(&root.transform());
            return root;
        });
        qb::Templates::Register("Bare", [](qb::Scene& scene) -> qb::GameObject& { return scene.CreateObject(); });
    }
    void TearDown() override {
        // Templates are registered by name outside the fixture, so they must be taken out again
        // before another test registers the same names.
        qb::Templates::Unregister("Pellet");
        qb::Templates::Unregister("Bare");
    }
    static qb::Transform* ParentOf(qb::Component& c) { return c.transform().Parent(); }
};

TEST_F(ObjectPoolTest, CachePoolMakesOnePersistentKeyedObjectOfInactiveCopies) {
    EXPECT_EQ(ObjectPool::KeyOf("Ball"), "Ball Pool");
    ObjectPool* pool = ObjectPool::CachePool("Pellet", 10);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->gameObject().Name(), "Pellet Pool");
    EXPECT_TRUE(world.engine.scene().IsPersistent(pool->gameObject()));
    EXPECT_EQ(pool->transform().ChildCount(), 10u);
    EXPECT_EQ(pool->CacheNum(), 10);
    EXPECT_EQ(pool->IdleCount(), 10);
    EXPECT_FALSE(pool->IsPoolUsed());
    EXPECT_EQ(built, 10) << "every copy reruns the template's builder";
    EXPECT_EQ(Pellet::inits, 10) << "pre-filled copies have Init started";
    for (qb::Transform* child : pool->transform().Children()) {
        EXPECT_FALSE(child->gameObject().ActiveSelf());
        EXPECT_EQ(child->ChildCount(), 1u) << "a whole tree per copy";
        EXPECT_EQ(child->gameObject().GetComponent<Pellet>()->Pool(), pool);
    }
    EXPECT_EQ(ObjectPool::GetPool("Pellet"), pool) << "one pool per key";
    EXPECT_EQ(world.engine.scene().FindObjectByName("Pellet Pool"), &pool->gameObject());
    // Asking for a key that has no pool yet creates one, so this yields a separate pool and not
    // null.
    EXPECT_NE(ObjectPool::GetPool("Bare"), pool);
}

TEST_F(ObjectPoolTest, TheMostRecentlyReturnedObjectIsLentFirst) {
    // This pool starts empty, so the first two requests each build a copy.
    ObjectPool* pool = ObjectPool::GetPool("Pellet");
    Pellet* a = pool->GetObject<Pellet>();
    Pellet* b = pool->GetObject<Pellet>();
    ASSERT_TRUE(a && b && a != b);
    a->ReturnToPool();
    b->ReturnToPool();
    // The idle list works as a stack: a was returned first and b second, so b comes out first and
    // a next. No copy is built, and the total stays at 2.
    EXPECT_EQ(pool->GetObject<Pellet>(), b);
    EXPECT_TRUE(b->gameObject().ActiveSelf()) << "a lent idle object is activated";
    EXPECT_EQ(pool->GetObject<Pellet>(), a);
    EXPECT_EQ(pool->CacheNum(), 2);
}

TEST_F(ObjectPoolTest, AnEmptyPoolGrowsWithoutLimit) {
    ObjectPool* pool = ObjectPool::CachePool("Pellet", 2);
    std::vector<Pellet*> out;
    // The first two requests use up the pre-filled copies and the other 48 each build one, which
    // gives 50 in all.
    for (int i = 0; i < 50; ++i) out.push_back(pool->GetObject<Pellet>());
    EXPECT_EQ(pool->CacheNum(), 50);
    EXPECT_EQ(pool->IdleCount(), 0);
    EXPECT_TRUE(pool->IsPoolUsed());
    // The last of the 50 was certainly built on demand, not pre-filled.
    Pellet* made = out.back();
    EXPECT_EQ(ParentOf(*made), &pool->transform()) << "a lent copy stays under the pool until moved";
    EXPECT_TRUE(made->gameObject().ActiveSelf()) << "as active as the template builds it";
    EXPECT_EQ(Pellet::inits, 2) << "only pre-filled copies run Init";
    for (Pellet* p : out) p->ReturnToPool();
    EXPECT_FALSE(pool->IsPoolUsed());
}

TEST_F(ObjectPoolTest, ReturningTwiceKeepsOneIdleEntry) {
    ObjectPool* pool = ObjectPool::GetPool("Pellet");
    Pellet* p = pool->GetObject<Pellet>();
    p->ReturnToPool();
    // The second return must not add another entry, or the same object would later be handed to
    // two users.
    p->ReturnToPool();
    EXPECT_EQ(pool->IdleCount(), 1);
    EXPECT_EQ(pool->GetObject<Pellet>(), p);
    EXPECT_NE(pool->GetObject<Pellet>(), p) << "it is not lent twice";
}

TEST_F(ObjectPoolTest, CachePoolAgainTopsUpTheIdleListOnly) {
    ObjectPool* pool = ObjectPool::CachePool("Pellet", 10);
    for (int i = 0; i < 4; ++i) pool->GetObject<Pellet>();
    EXPECT_EQ(ObjectPool::CachePool("Pellet", 10), pool);
    // Lending 4 of 10 left 6 idle. The second call fills up to 10 idle, not to 10 in total, so it
    // builds 4 more: 10 idle and 4 lent make 14.
    EXPECT_EQ(pool->IdleCount(), 10);
    EXPECT_EQ(pool->CacheNum(), 14);
    ObjectPool::CachePool("Pellet", 3);
    EXPECT_EQ(pool->IdleCount(), 10) << "never removes";
}

TEST_F(ObjectPoolTest, GatherAllBringsBackWhatStillHangsUnderThePool) {
    ObjectPool* pool = ObjectPool::CachePool("Pellet", 2);
    Pellet* stays = pool->GetObject<Pellet>();
    Pellet* moved = pool->GetObject<Pellet>();
    Pellet* third = pool->GetObject<Pellet>();
    qb::GameObject& arena = qb::GameObject::Create("Arena");
    // Being under the pool's transform is what decides whether a lent copy is gathered, so this
    // move takes it out of reach.
    moved->transform().SetParent(&arena.transform());
    third->ReturnToPool();
    ObjectPool::GatherAll(*pool);
    // One is third, returned by hand, and the other is stays, brought back by the gathering.
    EXPECT_EQ(pool->IdleCount(), 2);
    EXPECT_FALSE(stays->gameObject().ActiveSelf());
    EXPECT_TRUE(moved->gameObject().ActiveSelf()) << "moved under another parent: not gathered";
    EXPECT_EQ(ParentOf(*moved), &arena.transform());
    // stays came back after third, so it lies on top of the idle list.
    EXPECT_EQ(pool->GetObject<Pellet>(), stays);
}

TEST_F(ObjectPoolTest, AnObjectWithoutALivePoolDestroysItselfOnReturn) {
    // This pellet was added by hand and never belonged to a pool, so returning it leaves no place
    // to go but destruction.
    qb::GameObject& loose = qb::GameObject::Create("Loose");
    qb::Ref<Pellet> pellet = &loose.AddComponent<Pellet>();
    pellet->ReturnToPool();
    world.Step();
    EXPECT_FALSE(pellet.IsValid());

    ObjectPool* pool = ObjectPool::GetPool("Pellet");
    qb::Ref<Pellet> lent = pool->GetObject<Pellet>();
    // Moved out from under the pool object so that it is still alive when it is returned after the
    // pool is gone.
    lent->transform().SetParent(nullptr);
    ObjectPool::RemovePool("Pellet");
    lent->ReturnToPool();
    world.Step();
    EXPECT_FALSE(lent.IsValid()) << "its pool was dissolved";
}

TEST_F(ObjectPoolTest, RemovePoolDestroysIdleCopiesAndLeavesLentOnes) {
    ObjectPool* pool = ObjectPool::CachePool("Pellet", 3);
    qb::Ref<Pellet> lent = pool->GetObject<Pellet>();
    lent->transform().SetParent(nullptr);
    // The pool is destroyed below, so a handle is needed to ask about it afterwards; the raw
    // pointer must not be used after the step.
    qb::Ref<ObjectPool> old = pool;
    ObjectPool::RemovePool(*pool);
    world.Step();
    EXPECT_FALSE(old.IsValid());
    EXPECT_TRUE(lent.IsValid());
    EXPECT_EQ(world.engine.scene().FindObjectByName("Pellet Pool"), nullptr);
    ObjectPool* fresh = ObjectPool::GetPool("Pellet");
    EXPECT_EQ(fresh->CacheNum(), 0) << "the key is free again";
    ObjectPool::RemovePool("Nothing");  // no pool: nothing happens
}

TEST_F(ObjectPoolTest, DestroyedIdleObjectsAreNeverLent) {
    ObjectPool* pool = ObjectPool::CachePool("Pellet", 3);
    qb::Transform& poolTransform = pool->transform();
    // Lending starts from the last child, so the three handles name the idle list from its bottom
    // to its top.
    qb::Ref<Pellet> first = poolTransform.GetChild(0).gameObject().GetComponent<Pellet>();
    qb::Ref<Pellet> middle = poolTransform.GetChild(1).gameObject().GetComponent<Pellet>();
    qb::Ref<Pellet> last = poolTransform.GetChild(2).gameObject().GetComponent<Pellet>();

    qb::Destroy(last->gameObject());  // marked: still in memory until the end of the frame
    // last is on top but already marked, so it has to be skipped even though its memory is still
    // there.
    EXPECT_EQ(pool->GetObject<Pellet>(), middle.Get());

    qb::Destroy(first->gameObject());
    world.Step();  // swept: its handle reads empty
    ASSERT_FALSE(first.IsValid());
    Pellet* made = pool->GetObject<Pellet>();
    ASSERT_NE(made, nullptr);
    // Compared as handles, not as addresses, because a new object may be given the memory of a
    // swept one.
    EXPECT_NE(qb::Ref<Pellet>(made), first);
    EXPECT_EQ(built, 4) << "nothing idle was left alive, so a new copy was made";
    // Left are middle, which is still lent, and made.
    EXPECT_EQ(pool->CacheNum(), 2) << "the destroyed copies no longer count";
    made->ReturnToPool();
    middle->ReturnToPool();
    EXPECT_FALSE(pool->IsPoolUsed());

    qb::Destroy(middle->gameObject());
    world.Step();
    // Only made is alive and idle, so one more copy is built to reach 2, the fifth builder run.
    ObjectPool::CachePool("Pellet", 2);
    EXPECT_EQ(pool->IdleCount(), 2) << "pre-filling does not count destroyed copies as idle";
    EXPECT_EQ(built, 5);
}

TEST_F(ObjectPoolTest, TheWrongTypeOrAnUnbuildableTemplateYieldsNothing) {
    world.ExpectError("ObjectPool Bare Pool: template 'Bare' builds no PooledObject at its root");
    world.ExpectError("Templates.Instantiate: no template named 'Missing'");
    ObjectPool* pool = ObjectPool::GetPool("Pellet");
    // The pool builds a Pellet, finds that it is no Spark and returns null. The Pellet is not put
    // back, so it counts as lent.
    EXPECT_EQ(pool->GetObject<Spark>(), nullptr);
    EXPECT_EQ(pool->CacheNum(), 1) << "the object made stays out and counted";
    EXPECT_TRUE(pool->IsPoolUsed());

    // Five copies are asked for, but filling stops at the first that cannot be built. Going on
    // until five are idle would never end.
    ObjectPool* bare = ObjectPool::CachePool("Bare", 5);
    EXPECT_EQ(bare->IdleCount(), 0);
    EXPECT_EQ(world.log.Count(qb::LogLevel::Error, "builds no PooledObject"), 1) << "one try, not an endless loop";
    // An unknown template still yields a pool object, just an empty one, so the result can be used
    // directly.
    EXPECT_EQ(ObjectPool::CachePool("Missing", 2)->IdleCount(), 0);
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Error, "no template named 'Missing'"));
}

TEST_F(ObjectPoolTest, PooledInstancesAndCustomPools) {
    Pellet* p = PooledObject::GetPooledInstance<Pellet>("Pellet");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Pool(), ObjectPool::GetPool("Pellet"));

    qb::GameObject& holder = qb::GameObject::Create("Custom");
    ObjectPool& custom = holder.AddComponent<ObjectPool>();
    // The key already has a pool from the lines above; the custom one takes its place and is given
    // the template name too.
    ObjectPool::UseCustomPool("Pellet", custom);
    EXPECT_EQ(ObjectPool::GetPool("Pellet"), &custom);
    EXPECT_EQ(custom.PoolTemplate(), "Pellet");
    Pellet* fromCustom = custom.GetObject<Pellet>();
    ASSERT_NE(fromCustom, nullptr);
    EXPECT_EQ(ParentOf(*fromCustom), &holder.transform());
}

}  // namespace
}  // namespace quorble
