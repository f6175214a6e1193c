// Finding components: a final type that names itself is found by its name first, with the same answers as a
// cast of every component, and never a look-alike of another type under the same name.
#include <gtest/gtest.h>

#include "platform/scene/GameObject.h"
#include "support/TestWorld.h"

namespace qb {
namespace {

class Part final : public Component {
    QB_COMPONENT(Part)
};

namespace lookalike {
// Another type under Part's name: the lookup must cast, not trust the name.
class Part final : public Component {
    QB_COMPONENT(Part)
};
}  // namespace lookalike

static_assert(SelfNamedFinalComponent<Part>);
static_assert(!SelfNamedFinalComponent<Component>, "not final");

class ComponentLookupTest : public test::EngineTest {};

TEST_F(ComponentLookupTest, AFinalTypeIsFoundAsACastOfEveryComponentFindsIt) {
    struct Case {
        const char* name;
        bool lookalikeFirst;
        int parts;  // real parts after it
        bool destroyFirst;
    };
    const Case cases[] = {
        {"nothing but a look-alike", true, 0, false}, {"a part behind a look-alike", true, 1, false},
        {"the first of two parts", false, 2, false},  {"a part being destroyed still counts", false, 2, true},
        {"no component at all", false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& object = GameObject::Create("Part");
        if (c.lookalikeFirst) object.AddComponent<lookalike::Part>();
        std::vector<Part*> parts;
        for (int i = 0; i < c.parts; ++i) parts.push_back(&object.AddComponent<Part>());
        if (c.destroyFirst) Destroy(*parts.front());
        EXPECT_EQ(object.GetComponent<Part>(), parts.empty() ? nullptr : parts.front());
        EXPECT_EQ(object.GetComponents<Part>(), parts);
        EXPECT_EQ(object.GetComponent<lookalike::Part>() != nullptr, c.lookalikeFirst);
    }
}

}  // namespace
}  // namespace qb
