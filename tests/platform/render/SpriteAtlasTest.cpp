// Sprite atlases: lookups by name and the sprites they refuse.
#include <gtest/gtest.h>

#include <limits>

#include "platform/log/Log.h"
#include "platform/render/SpriteAtlas.h"

namespace qb {
namespace {

// Adds sprite definitions to an atlas, looks them up again and watches the log through a capturing
// sink. Accepted sprites must come back with their own values or the atlas's defaults and log
// nothing, while a refused one must return false, log a warning with its reason and leave the
// atlas as it was. The sink is registered by address for the life of the fixture: the constructor
// body runs once the member exists, and the destructor body unregisters it before the member is
// destroyed.
class SpriteAtlasTest : public ::testing::Test {
protected:
    SpriteAtlasTest() { Log::AddSink(&log); }
    ~SpriteAtlasTest() override { Log::RemoveSink(&log); }
    CaptureLogSink log;
};

TEST_F(SpriteAtlasTest, LooksSpritesUpByName) {
    SpriteAtlas atlas("RankIcons", "rank_icons");
    EXPECT_TRUE(atlas.Add({.name = "Bronze", .rect = {0, 0, 64, 64}}));
    // Sets texture, pivot and border itself, as the counterpart to Bronze, which takes its
    // defaults for all three.
    EXPECT_TRUE(atlas.Add(
        {.name = "Panel", .textureKey = "ui", .rect = {64, 0, 32, 48}, .pivot = {0, 1}, .border = {8, 8, 8, 12}}));
    auto bronze = atlas.GetSprite("Bronze");
    ASSERT_NE(bronze, nullptr);
    EXPECT_EQ(bronze->TextureKey(), "rank_icons") << "the atlas's texture by default";
    EXPECT_EQ(bronze->Size(), Vector2(64, 64));
    EXPECT_EQ(bronze->Pivot(), Vector2(0.5f, 0.5f));
    EXPECT_FALSE(bronze->HasBorder());
    auto panel = atlas.GetSprite("Panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->TextureKey(), "ui");
    EXPECT_TRUE(panel->HasBorder());
    EXPECT_EQ(panel->Rect(), (TextureRect{64, 0, 32, 48}));
    EXPECT_EQ(atlas.GetSprite("Silver"), nullptr);
    EXPECT_EQ(atlas.GetSprite("bronze"), nullptr) << "names are exact";
    EXPECT_EQ(atlas.GetSprite("Bronze"), bronze) << "shared, not copied";
    EXPECT_EQ(atlas.SpriteCount(), 2);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SpriteAtlasTest, RefusesBadSpritesAndKeepsWhatItHad) {
    SpriteAtlas atlas("Icons");
    ASSERT_TRUE(atlas.Add({.name = "Star", .rect = {0, 0, 16, 16}}));
    struct Case {
        const char* name;
        SpriteDef def;
        const char* reason;
    };
    // Comparisons with NaN are false, so a plain test for a width below zero would let it through;
    // the table gives it a case of its own.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // In the wide border two opposite sides of 6 each fit a width of 10, but together they need
    // 12, so the sum must be checked too.
    const Case cases[] = {
        {"no name", {.rect = {0, 0, 4, 4}}, "it has no name"},
        {"taken", {.name = "Star", .rect = {16, 0, 8, 8}}, "the name is taken"},
        {"negative", {.name = "Neg", .rect = {0, 0, -1, 4}}, "its rectangle has a bad size"},
        {"not a number", {.name = "NaN", .rect = {0, 0, nan, 4}}, "its rectangle has a bad size"},
        {"wide border", {.name = "Wide", .rect = {0, 0, 10, 10}, .border = {6, 0, 6, 0}}, "its border does not fit"},
        {"negative border",
         {.name = "Inside", .rect = {0, 0, 10, 10}, .border = {-1, 0, 0, 0}},
         "its border does not fit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so the count of 1 belongs to this refusal and not to an earlier
        // one.
        log.Clear();
        EXPECT_FALSE(atlas.Add(c.def));
        EXPECT_EQ(log.Count(LogLevel::Warning, c.reason), 1);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "Sprite atlas Icons refused"));
        EXPECT_EQ(atlas.SpriteCount(), 1);
    }
    EXPECT_EQ(atlas.GetSprite("Star")->Rect(), (TextureRect{0, 0, 16, 16})) << "the first keeps its rectangle";
}

}  // namespace
}  // namespace qb
