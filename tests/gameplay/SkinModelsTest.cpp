// Tests of the skin models and the ball template: every skin row has a model in its colours, standing on its
// feet, told apart from the others at a glance; the ball's origin is its contact point.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "CharacterTestWorld.h"
#include "platform/anim/Animator.h"
#include "platform/assets/Catalogue.h"
#include "platform/assets/ContentFolder.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Templates.h"

namespace quorble::test {
namespace {

// Walks the skin table row by row, matching each row with its catalogue entry, its registered
// template and the look at the same index, then instantiates the model and measures it. What the
// later comparison needs is copied into ModelFacts, because each model is destroyed before the
// next row starts. A second pass compares the gathered facts pair by pair. The ball test stands
// apart and checks a pooled ball's collider, tag and physics settings.
class SkinModelsTest : public CharacterTest {};

// Matches the renderer's mesh against the shared primitive meshes, so a mesh built any other way
// reads as "other". Two such bodies count as the same shape and must then differ in their part
// names.
std::string ShapeOf(const qb::MeshRenderer& r) {
    for (auto type : {qb::PrimitiveType::Box, qb::PrimitiveType::Sphere, qb::PrimitiveType::Capsule,
                      qb::PrimitiveType::Cylinder, qb::PrimitiveType::HexagonalPrism})
        if (r.mesh() == qb::Mesh::Primitive(type)) return qb::ToString(type);
    return "other";
}

struct ModelFacts {
    std::string prefab;
    std::string bodyShape;
    qb::Color primary;
    qb::Color secondary;
    // Object names as a set: order and repeats are lost, so two models that differ only in how
    // often a name occurs compare equal.
    std::set<std::string> parts;
};

TEST_F(SkinModelsTest, EverySkinRowHasAModelInItsColoursStandingOnItsFeet) {
    auto catalogue = qb::Catalogue::Load(qb::ContentFolder::Path() / "catalogue.json");
    ASSERT_TRUE(catalogue) << catalogue.ErrorMessage();
    const auto& skins = DataTableManager::I()->SkinConfig().records;
    // Fatal on purpose: the loop reads Looks()[i] beside skins[i], so a shorter list would be read
    // past its end, and the order must match too.
    ASSERT_EQ(skins.size(), SkinModels::Looks().size());
    std::vector<ModelFacts> facts;
    for (std::size_t i = 0; i < skins.size(); ++i) {
        const SkinData& skin = skins[i];
        SCOPED_TRACE(skin.prefabName);
        const qb::CatalogueEntry* entry = catalogue.Value().Find(skin.prefabName);
        ASSERT_NE(entry, nullptr) << "the catalogue names the model";
        EXPECT_EQ(entry->kind, qb::AssetKind::Template);
        ASSERT_TRUE(qb::Templates::Has(skin.prefabName));
        ASSERT_GE(skin.colorList.size(), 2u);
        EXPECT_EQ(SkinModels::Looks()[i].primary, skin.colorList[0].color) << "the skin table's own colours";
        EXPECT_EQ(SkinModels::Looks()[i].secondary, skin.colorList[1].color);

        qb::GameObject* model = qb::Templates::Instantiate(skin.prefabName);
        ASSERT_NE(model, nullptr);
        BaseAvatar* avatar = model->GetComponent<BaseAvatar>();
        ASSERT_NE(avatar, nullptr);
        avatar->DoInitialize(skin);
        ASSERT_NE(avatar->Renderer(), nullptr);
        EXPECT_EQ(avatar->Renderer()->gameObject().Name(), "Body");
        EXPECT_EQ(avatar->Renderer()->sharedMaterial()->MainColor(), skin.colorList[0].color);
        EXPECT_EQ(avatar->trails.size(), 2u);
        ASSERT_NE(avatar->Animator(), nullptr);
        EXPECT_TRUE(avatar->Animator()->HasState("Idle"));
        EXPECT_TRUE(avatar->Animator()->HasState("Run"));

        qb::BoundingBox box;
        // The first renderer's bounds replace the default box, so that box's own extent cannot
        // leak into the union.
        bool first = true;
        ModelFacts f{skin.prefabName, {}, skin.colorList[0].color, skin.colorList[1].color, {}};
        for (qb::MeshRenderer* r : model->GetComponentsInChildren<qb::MeshRenderer>()) {
            qb::BoundingBox b = r->WorldBounds();
            if (first) box = b, first = false;
            box.Encapsulate(b.Min());
            box.Encapsulate(b.Max());
            if (r->gameObject().Name() == "Body") f.bodyShape = ShapeOf(*r);
            f.parts.insert(r->gameObject().Name());
        }
        EXPECT_NEAR(box.Min().y, 0, 0.02f) << "feet at the origin";
        EXPECT_GT(box.Size().y, 1.7f);
        EXPECT_LT(box.Size().y, 2.6f);
        EXPECT_LT(box.Size().x, 1.35f) << "about the collider's width: " << box.Size().x;
        facts.push_back(f);
        qb::Destroy(*model);
    }
    // Nine characters on an arena are told apart: no two models share their colours, or their silhouette.
    for (std::size_t i = 0; i < facts.size(); ++i)
        for (std::size_t j = i + 1; j < facts.size(); ++j) {
            SCOPED_TRACE(facts[i].prefab + " / " + facts[j].prefab);
            // Straight-line distance between the colours: 0.06 off in two channels gives about
            // 0.085 and still counts as too close.
            bool colours = glm::distance(facts[i].primary, facts[j].primary) > 0.1f;
            bool silhouette = facts[i].bodyShape != facts[j].bodyShape || facts[i].parts != facts[j].parts;
            EXPECT_TRUE(colours) << "primary colours too close";
            EXPECT_TRUE(silhouette) << "same shapes";
        }
}

TEST_F(SkinModelsTest, TheBallsOriginIsItsContactPoint) {
    Ball* ball = PooledBall();
    ASSERT_NE(ball, nullptr);
    ball->transform().SetPosition({0, 0, 0});
    // At scale 2 the bounds must run from 0 to 2. A ball with its origin at the centre would give
    // -1 to 1, so growth has to go upwards only.
    ball->transform().SetLocalScale(qb::Vector3(2));
    qb::Collider* collider = ball->GetComponent<qb::Collider>();
    ASSERT_NE(collider, nullptr);
    EXPECT_NEAR(collider->GetBounds().Min().y, 0, 1e-4f);
    EXPECT_NEAR(collider->GetBounds().Max().y, 2, 1e-4f);
    EXPECT_FALSE(ball->rigidbody->UseGravity());
    EXPECT_EQ(ball->gameObject().Tag(), GameLayers::BallTag);
    EXPECT_EQ(collider->Material().friction, 0.0f);
}

}  // namespace
}  // namespace quorble::test
