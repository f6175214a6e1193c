// Where to run on a breaking arena: the refuge is the largest region of whole parts; a character on a breaking
// part or on an island cut off from the refuge gets the next part of the cheapest way there, over breaking
// parts while they stand above the water.
#include "gameplay/ArenaRefuge.h"

#include <gtest/gtest.h>

#include "ArenaTestWorld.h"

namespace quorble {
namespace {

using test::ArenaTest;

class ArenaRefugeTest : public ArenaTest {
protected:
    // Five parts in a row, A(0) .. E(4), 4 apart along x.
    void SetUp() override {
        ArenaTest::SetUp();
        arena = &BuildArena(test::RowArena(5));
    }
    BattlePlatformPart* Part(int i) const { return arena->BattlefieldParts()[static_cast<std::size_t>(i)].Get(); }
    void Sink(int i, float depth) {
        qb::Transform& t = Part(i)->transform();
        t.SetPosition(t.Position() - qb::Vector3(0, depth, 0));
    }

    BattlePlatform* arena = nullptr;
};

TEST_F(ArenaRefugeTest, OnAWholeArenaNobodyFleesAndEveryPartIsTheRefuge) {
    EXPECT_FALSE(ArenaRefuge::AnyBreaking(*arena));
    for (int i = 0; i < 5; ++i) {
        const ArenaRefuge::Way way = ArenaRefuge::From(*arena, Part(i));
        EXPECT_FALSE(way.fleeing) << i;
        EXPECT_EQ(way.next, nullptr) << i;
    }
    EXPECT_EQ(ArenaRefuge::RefugeParts(*arena).size(), 5u);
    EXPECT_EQ(ArenaRefuge::LargestRegionSize(*arena), 5);
    EXPECT_FALSE(ArenaRefuge::From(*arena, nullptr).fleeing) << "off every part: nothing to do";
}

TEST_F(ArenaRefugeTest, AnIslandCutOffByABreakingPartRunsAcrossItForTheLargerRegion) {
    Part(1)->Break();  // A | B breaking | C D E
    EXPECT_TRUE(ArenaRefuge::AnyBreaking(*arena));
    EXPECT_EQ(ArenaRefuge::RegionSize(*arena, *Part(0)), 1);
    EXPECT_EQ(ArenaRefuge::RegionSize(*arena, *Part(1)), 0);
    EXPECT_EQ(ArenaRefuge::RegionSize(*arena, *Part(3)), 3);
    const std::vector<BattlePlatformPart*> refuge = ArenaRefuge::RefugeParts(*arena);
    EXPECT_EQ(refuge, (std::vector<BattlePlatformPart*>{Part(2), Part(3), Part(4)}));

    ArenaRefuge::Way fromIsland = ArenaRefuge::From(*arena, Part(0));
    EXPECT_TRUE(fromIsland.fleeing);
    EXPECT_EQ(fromIsland.next, Part(1)) << "over the breaking part while it stands";
    EXPECT_EQ(fromIsland.refuge, Part(2));

    ArenaRefuge::Way fromBreaking = ArenaRefuge::From(*arena, Part(1));
    EXPECT_TRUE(fromBreaking.fleeing);
    EXPECT_EQ(fromBreaking.next, Part(2)) << "not back to the island, though it is as near";
    EXPECT_FALSE(ArenaRefuge::From(*arena, Part(3)).fleeing);

    // Sunk below the water's reach, the breaking part is no way: the island is cut off for good.
    Sink(1, ArenaRefuge::SunkDepth + 0.5f);
    fromIsland = ArenaRefuge::From(*arena, Part(0));
    EXPECT_TRUE(fromIsland.fleeing);
    EXPECT_EQ(fromIsland.next, nullptr);
    EXPECT_EQ(ArenaRefuge::From(*arena, Part(1)).next, Part(2)) << "off a sunk part, the way out still counts";
}

TEST_F(ArenaRefugeTest, EqualRegionsAreEquallyGoodAndEverythingBreakingLeavesNoRefuge) {
    Part(2)->Break();  // A B | C breaking | D E: two regions of two
    EXPECT_FALSE(ArenaRefuge::From(*arena, Part(0)).fleeing);
    EXPECT_FALSE(ArenaRefuge::From(*arena, Part(4)).fleeing);
    const ArenaRefuge::Way fromMiddle = ArenaRefuge::From(*arena, Part(2));
    EXPECT_TRUE(fromMiddle.fleeing);
    EXPECT_EQ(fromMiddle.next, Part(1)) << "of equal ways, the lower part first";
    EXPECT_EQ(ArenaRefuge::RefugeParts(*arena).size(), 4u);

    for (int i : {0, 1, 3, 4}) Part(i)->Break();
    EXPECT_EQ(ArenaRefuge::LargestRegionSize(*arena), 0);
    EXPECT_TRUE(ArenaRefuge::RefugeParts(*arena).empty());
    EXPECT_FALSE(ArenaRefuge::From(*arena, Part(2)).fleeing) << "no better ground anywhere";
}

}  // namespace
}  // namespace quorble
