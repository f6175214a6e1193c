// Finding final game components by type name: the same answer as GetComponent, never a look-alike.
#include <gtest/gtest.h>

#include "gameplay/BattlePlatformPart.h"
#include "gameplay/ComponentLookup.h"
#include "platform/scene/GameObject.h"
#include "support/TestWorld.h"

namespace quorble {
namespace lookalike {
// Another type under the part's name: the lookup must cast, not trust the name.
class BattlePlatformPart final : public qb::Component {
    QB_COMPONENT(BattlePlatformPart)
};
}  // namespace lookalike

namespace {

class ComponentLookupTest : public qb::test::EngineTest {};

TEST_F(ComponentLookupTest, FindsWhatGetComponentFinds) {
    struct Case {
        const char* name;
        bool lookalikeFirst;
        int parts;  // real parts after it
        bool destroyFirst;
    };
    const Case cases[] = {
        {"nothing but a look-alike", true, 0, false},
        {"a part behind a look-alike", true, 1, false},
        {"the first of two parts", false, 2, false},
        {"a part being destroyed still counts", false, 2, true},
        {"no component at all", false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qb::GameObject& object = qb::GameObject::Create("Part");
        if (c.lookalikeFirst) object.AddComponent<lookalike::BattlePlatformPart>();
        BattlePlatformPart* first = nullptr;
        for (int i = 0; i < c.parts; ++i) {
            BattlePlatformPart& part = object.AddComponent<BattlePlatformPart>();
            if (!first) first = &part;
        }
        if (c.destroyFirst) qb::Destroy(*first);
        EXPECT_EQ(ComponentLookup::Find<BattlePlatformPart>(object), object.GetComponent<BattlePlatformPart>());
        EXPECT_EQ(ComponentLookup::Find<BattlePlatformPart>(object), first);
    }
}

}  // namespace
}  // namespace quorble
