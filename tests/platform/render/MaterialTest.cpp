// Materials and property blocks: properties by name, the render-mode table, keywords and queues.
#include <gtest/gtest.h>

#include "platform/render/Material.h"
#include "platform/render/MaterialPropertyBlock.h"

namespace qb {
namespace {

TEST(MaterialTest, PropertiesByNameWithTheMainColourStartingWhite) {
    Material m("Skin");
    EXPECT_EQ(m.MainColor(), Color(1, 1, 1, 1));
    // The main colour is stored as the ordinary property "_Color", so either way of access sees
    // what the other wrote.
    EXPECT_TRUE(m.HasColor("_Color"));
    m.SetMainColor({1, 0, 0, 0.5f});
    EXPECT_EQ(m.GetColor("_Color"), Color(1, 0, 0, 0.5f));
    m.SetFloat("_Glossiness", 0.25f);
    m.SetFloat("_Glossiness", 0.75f);
    EXPECT_FLOAT_EQ(m.GetFloat("_Glossiness"), 0.75f);
    EXPECT_EQ(m.Floats().size(), 1u) << "setting again replaces";
    m.SetInt("_ZWrite", 1);
    EXPECT_EQ(m.GetInt("_ZWrite"), 1);
    EXPECT_FLOAT_EQ(m.GetFloat("_ZWrite"), 1) << "integers are floats underneath";
    EXPECT_FALSE(m.HasProperty("_Missing"));
    // Reading a property that was not set gives zeros and no failure; HasProperty is the way to
    // tell a missing one from a real zero.
    EXPECT_EQ(m.GetColor("_Missing"), Color(0));
    EXPECT_FLOAT_EQ(m.GetFloat("_Missing"), 0);
    // A queue of -1 means the material has none of its own, and the effective queue then falls
    // back to the shader's.
    EXPECT_EQ(m.RenderQueue(), -1);
    EXPECT_EQ(m.EffectiveRenderQueue(), Material::kShaderQueue);
}

TEST(MaterialTest, RenderModeTable) {
    // One row holds all that a mode is expected to set: blend factors, depth writing, the three
    // alpha keywords and the queue. A new mode needs a row here to be covered by the loops below.
    struct Row {
        RenderMode mode;
        int src, dst, zWrite;
        bool alphaTest, alphaBlend, premultiply;
        int queue;
    };
    const Row rows[] = {
        {RenderMode::Opaque, 1, 0, 1, false, false, false, -1},
        {RenderMode::Cutout, 1, 0, 1, true, false, false, 2450},
        {RenderMode::Fade, 5, 10, 0, false, true, false, 3000},
        {RenderMode::Transparent, 1, 10, 0, false, false, true, 3000},
    };
    // Four modes from four starting modes give 16 switches, a mode onto itself included. Each uses
    // a new material, so the only left-overs can come from the one mode set before.
    for (const Row& r : rows) {
        SCOPED_TRACE(ToString(r.mode));
        // From every other mode, so left-over keywords would show.
        for (const Row& from : rows) {
            Material m;
            m.SetRenderMode(from.mode);
            m.SetRenderMode(r.mode);
            EXPECT_EQ(m.GetInt("_SrcBlend"), r.src);
            EXPECT_EQ(m.GetInt("_DstBlend"), r.dst);
            EXPECT_EQ(m.GetInt("_ZWrite"), r.zWrite);
            EXPECT_EQ(m.IsKeywordEnabled("_ALPHATEST_ON"), r.alphaTest);
            EXPECT_EQ(m.IsKeywordEnabled("_ALPHABLEND_ON"), r.alphaBlend);
            EXPECT_EQ(m.IsKeywordEnabled("_ALPHAPREMULTIPLY_ON"), r.premultiply);
            EXPECT_EQ(m.RenderQueue(), r.queue);
            // The mode's enum number is kept as a float property next to the settings it stands
            // for.
            EXPECT_FLOAT_EQ(m.GetFloat("_Mode"), static_cast<float>(r.mode));
            EXPECT_EQ(m.GetRenderMode(), r.mode);
        }
    }
}

TEST(MaterialTest, FadeThenOpaqueLeavesNoAlphaKeywordAndTheShaderQueue) {
    Material m;
    m.SetRenderMode(RenderMode::Fade);
    m.SetRenderMode(RenderMode::Opaque);
    // Fade had turned on its keyword and set queue 3000, so Opaque has to undo both and not just
    // write its own blend values.
    EXPECT_TRUE(m.Keywords().empty());
    EXPECT_EQ(m.RenderQueue(), -1);
    EXPECT_EQ(m.EffectiveRenderQueue(), 2000);
}

TEST(MaterialTest, ModeOutsideTheTableSetsOnlyItsNumber) {
    Material m;
    m.SetRenderMode(RenderMode::Cutout);
    // A plain number is accepted as well as the enum. One that matches no row is written to
    // "_Mode", and the blend values, keywords and queue are left alone.
    m.SetRenderMode(7);
    EXPECT_FLOAT_EQ(m.GetFloat("_Mode"), 7);
    EXPECT_TRUE(m.IsKeywordEnabled("_ALPHATEST_ON")) << "the rest stays as Cutout left it";
    EXPECT_EQ(m.RenderQueue(), 2450);
    // "_Mode" holds 7 while the reported mode is still Cutout, so the two can be relied on to
    // agree just for modes in the table.
    EXPECT_EQ(m.GetRenderMode(), RenderMode::Cutout);
}

TEST(MaterialTest, KeywordsAreASet) {
    Material m;
    m.EnableKeyword("_EMISSION");
    m.EnableKeyword("_EMISSION");
    EXPECT_EQ(m.Keywords().size(), 1u);
    m.DisableKeyword("_EMISSION");
    // Disabling a keyword that is already off does nothing, and since enabling twice stored one
    // entry, a single disable was enough to remove it.
    m.DisableKeyword("_EMISSION");
    EXPECT_FALSE(m.IsKeywordEnabled("_EMISSION"));
}

TEST(MaterialTest, PropertyBlockHoldsOverridesAndCopiesAsAValue) {
    MaterialPropertyBlock block;
    EXPECT_TRUE(block.IsEmpty());
    block.SetColor("_Color", {0, 1, 0, 1});
    block.SetFloat("_Glossiness", 0.4f);
    // Taken between two writes of "_Color": the copy must keep green while the block goes on to
    // blue, which would fail if both shared their storage.
    MaterialPropertyBlock copy = block;
    block.SetColor("_Color", {0, 0, 1, 1});
    EXPECT_EQ(copy.GetColor("_Color"), Color(0, 1, 0, 1));
    EXPECT_EQ(block.GetColor("_Color"), Color(0, 0, 1, 1));
    EXPECT_FLOAT_EQ(copy.GetFloat("_Glossiness"), 0.4f);
    EXPECT_FALSE(copy.HasColor("_Tint"));
    EXPECT_EQ(copy.GetColor("_Tint"), Color(0));
    block.Clear();
    EXPECT_TRUE(block.IsEmpty());
}

}  // namespace
}  // namespace qb
