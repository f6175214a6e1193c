// Tests of the scene helpers of Utilities: templates told from instances, copied layout rectangles and
// components, the cube mesh and the delayed call.
#include "core/Utilities.h"

#include <gtest/gtest.h>

#include <array>

#include "platform/assets/LoadedAssets.h"
#include "platform/render/Mesh.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Templates.h"
#include "platform/tasks/Tasks.h"
#include "platform/ui/RectTransform.h"
#include "support/TestWorld.h"

namespace quorble {
namespace {

// A component with two listed public fields and a state of its own that a copy must not touch.
class Spinner final : public qb::Component {
    QB_COMPONENT(Spinner)
public:
    float speed = 1;
    qb::Vector3 axis{0, 1, 0};
    int turns = 0;  // run-time state, not listed
    // Counts Awake calls, which shows whether a copy was added in the normal way.
    int awakes = 0;

    // CopyComponent copies what is listed here and nothing else. A new public field is not copied
    // until its member pointer is added to this tuple.
    static constexpr auto PublicFields() { return std::make_tuple(&Spinner::speed, &Spinner::axis); }

protected:
    void Awake() override { ++awakes; }
};

class UtilitiesSceneTest : public qb::test::EngineTest {};

TEST_F(UtilitiesSceneTest, OnlyWhatNoLoadedSceneHoldsIsATemplate) {
    qb::Templates::Register("Crate", [](qb::Scene& scene) -> qb::GameObject& { return scene.CreateObject(); });
    qb::GameObject* crate = qb::Templates::Instantiate("Crate");
    ASSERT_NE(crate, nullptr);
    Spinner& spinner = crate->AddComponent<Spinner>();
    // Being built from a template does not make the object one: it lives in the loaded scene. The
    // next line asks the same through a component.
    EXPECT_FALSE(Utilities::IsTemplate(*crate));
    EXPECT_FALSE(Utilities::IsTemplate(spinner));
    EXPECT_TRUE(Utilities::IsTemplate(qb::TemplateAsset{"Crate", "Crate", {}}));

    qb::Scene unloaded;  // made while the engine's scene is current, so it never becomes the loaded one
    // Stray is an ordinary object, but its scene is not loaded, so it counts as a template.
    EXPECT_TRUE(Utilities::IsTemplate(unloaded.CreateObject("Stray")));
    qb::Templates::Unregister("Crate");
}

TEST_F(UtilitiesSceneTest, CopyRectTransformCopiesAnchorsPositionAndSizeOnly) {
    qb::GameObject& parent = qb::GameObject::Create("Panel");
    parent.AddComponent<qb::RectTransform>().SetSizeDelta({400, 300});
    // Both rectangles hang under the same panel, so the same anchors mean the same thing for each.
    auto make = [&](const char* name) -> qb::RectTransform& {
        qb::GameObject& go = qb::GameObject::Create(name);
        go.transform().SetParent(&parent.transform(), false);
        return go.AddComponent<qb::RectTransform>();
    };
    qb::RectTransform& from = make("From");
    from.SetAnchors({0.1f, 0.2f}, {0.9f, 0.8f});
    from.SetAnchoredPosition({12, -7});
    from.SetSizeDelta({-20, 5});
    // Set away from the default of 0.5, 0.5, so that a copied pivot would show up in the
    // destination.
    from.SetPivot({0, 1});
    qb::RectTransform& to = make("To");
    // The destination gets a scale of its own, which the copy has to leave alone.
    to.transform().SetLocalScale(qb::Vector3(2));

    Utilities::CopyRectTransform(from, to);
    EXPECT_EQ(to.AnchorMin(), qb::Vector2(0.1f, 0.2f));
    EXPECT_EQ(to.AnchorMax(), qb::Vector2(0.9f, 0.8f));
    EXPECT_EQ(to.AnchoredPosition(), qb::Vector2(12, -7));
    EXPECT_EQ(to.SizeDelta(), qb::Vector2(-20, 5));
    EXPECT_EQ(to.Pivot(), qb::Vector2(0.5f, 0.5f)) << "the pivot is not part of the copy";
    EXPECT_EQ(to.transform().LocalScale(), qb::Vector3(2));
}

TEST_F(UtilitiesSceneTest, CopyComponentFillsTheDestinationsOwnComponentOrAddsOne) {
    qb::GameObject& source = qb::GameObject::Create("Source");
    Spinner& original = source.AddComponent<Spinner>();
    // All three values differ from the defaults, so the checks can tell a copied field from an
    // untouched one.
    original.speed = 4.5f;
    original.axis = {1, 0, 0};
    original.turns = 9;

    qb::GameObject& bare = qb::GameObject::Create("Bare");
    Spinner& added = Utilities::CopyComponent(original, bare);
    EXPECT_EQ(bare.GetComponent<Spinner>(), &added);
    EXPECT_EQ(added.awakes, 1) << "added as any component is, Awake included";
    EXPECT_EQ(added.speed, 4.5f);
    EXPECT_EQ(added.axis, qb::Vector3(1, 0, 0));
    EXPECT_EQ(added.turns, 0) << "unlisted state is not copied";

    qb::GameObject& holder = qb::GameObject::Create("Holder");
    Spinner& own = holder.AddComponent<Spinner>();
    // Neither the default 0 nor the source's 9, so the check below shows that the copy neither
    // resets nor overwrites it.
    own.turns = 3;
    EXPECT_EQ(&Utilities::CopyComponent(original, holder), &own);
    EXPECT_EQ(holder.GetComponents<Spinner>().size(), 1u) << "the existing component is reused";
    EXPECT_EQ(own.speed, 4.5f);
    EXPECT_EQ(own.turns, 3);
    EXPECT_EQ(own.gameObject().Name(), "Holder");

    // Source already holds the component, so it is found as its own destination, and its fields
    // must survive being copied onto themselves.
    EXPECT_EQ(&Utilities::CopyComponent(original, source), &original) << "onto its own object: itself";
    EXPECT_EQ(original.speed, 4.5f);
}

TEST_F(UtilitiesSceneTest, CreateCubeIsTheBoxLayoutAtTheGivenSize) {
    std::shared_ptr<qb::Mesh> cube = Utilities::CreateCube({2, 4, 6}, true);
    ASSERT_TRUE(cube->Validate().Ok());
    // Six faces with four vertices each: corners are not shared, because each face needs its own
    // normal and texture coordinates. The loops below index by this number, so a mismatch ends the
    // test here.
    ASSERT_EQ(cube->VertexCount(), 24u);
    EXPECT_EQ(cube->TriangleCount(), 12u);
    EXPECT_EQ(cube->GetBounds().extents, qb::Vector3(1, 2, 3));
    EXPECT_EQ(cube->GetBounds().center, qb::Vector3(0));
    // The vertices come in blocks of four per face, in this order. Vertex 9 belongs to face 9 / 4
    // = 2, with normal (0, 0, 1), and has corner 9 % 4 = 1, with coordinates (0, 1).
    const std::array<qb::Vector3, 6> faces = {qb::Vector3(0, -1, 0), qb::Vector3(-1, 0, 0), qb::Vector3(0, 0, 1),
                                              qb::Vector3(0, 0, -1), qb::Vector3(1, 0, 0),  qb::Vector3(0, 1, 0)};
    const std::array<qb::Vector2, 4> corners = {qb::Vector2(1, 1), qb::Vector2(0, 1), qb::Vector2(0, 0),
                                                qb::Vector2(1, 0)};
    for (std::size_t i = 0; i < 24; ++i) {
        const qb::Vector3& normal = faces[i / 4];
        EXPECT_EQ(cube->Normals()[i], normal) << "vertex " << i;
        EXPECT_EQ(cube->Uvs()[i], corners[i % 4]) << "vertex " << i;
        // The distance along the normal must equal the half size on that axis. For the face with
        // normal (0, -1, 0) that is 2, half of the height 4.
        EXPECT_FLOAT_EQ(glm::dot(cube->Vertices()[i], normal), glm::dot(qb::Vector3(1, 2, 3), glm::abs(normal)))
            << "vertex " << i << " lies on its face";
    }
    const auto& v = cube->Vertices();
    const auto& idx = cube->Indices();
    for (std::size_t i = 0; i < idx.size(); i += 3) {
        // The cross product of two edges points to the side from which the corners run
        // counter-clockwise. A positive dot product with the stored normal means that winding and
        // normal agree.
        qb::Vector3 face = glm::cross(v[idx[i + 1]] - v[idx[i]], v[idx[i + 2]] - v[idx[i]]);
        EXPECT_GT(glm::dot(face, cube->Normals()[idx[i]]), 0) << "triangle " << i / 3 << " faces outwards";
    }

    // A side of zero or less is replaced by 1 with one warning each. The sides become 1, 1 and 3,
    // hence half sizes of 0.5, 0.5 and 1.5 and two warnings.
    std::shared_ptr<qb::Mesh> fallback = Utilities::CreateCube({0, -1, 3});
    EXPECT_EQ(fallback->GetBounds().extents, qb::Vector3(0.5f, 0.5f, 1.5f));
    EXPECT_EQ(world.log.Count(qb::LogLevel::Warning, "CreateCube"), 2);
}

TEST_F(UtilitiesSceneTest, CRDelayFunctionCallsOnceAfterTheGameTime) {
    qb::GameObject& owner = qb::GameObject::Create("Owner");
    Spinner& spinner = owner.AddComponent<Spinner>();
    int calls = 0;
    // The routine captures calls by reference, so the counter has to live as long as the routine
    // can run.
    qb::Tasks::StartRoutine(spinner, Utilities::CRDelayFunction(1.0f, [&] { ++calls; }));
    world.StepSeconds(0.9f);
    EXPECT_EQ(calls, 0);
    // With a time scale of 0 frames still run but game time does not advance, so the remaining 0.1
    // s of the delay is kept.
    qb::Time::SetTimeScale(0);
    world.StepSeconds(1.0f);
    EXPECT_EQ(calls, 0) << "game time stood still";
    qb::Time::SetTimeScale(1);
    // 0.9 s and 0.2 s of game time make 1.1 s, which passes the delay of 1 s.
    world.StepSeconds(0.2f);
    EXPECT_EQ(calls, 1);
    // Twice the delay again, to show that the call is not repeated.
    world.StepSeconds(2.0f);
    EXPECT_EQ(calls, 1);

    // Bound to a component, it stops with it.
    qb::Tasks::StartRoutine(spinner, Utilities::CRDelayFunction(0.5f, [&] { ++calls; }));
    // Disabling the component ends its routine before the 0.5 s are over, so a full second later
    // the count is still 1.
    spinner.SetEnabled(false);
    world.StepSeconds(1.0f);
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace quorble
