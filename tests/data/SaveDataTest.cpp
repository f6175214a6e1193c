// The progress record's JSON text: its exact form, exact floats, and tolerant reading of texts from elsewhere.
#include "data/SaveData.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/log/Log.h"
#include "platform/random/Random.h"

namespace quorble {
namespace {

// A new record as its JSON text must read, member for member (the time stamp fixed).
constexpr const char* kNewRecordText =
    R"({"currentVersion":"Version_0","lastLoginTime":1709337601000,"dailyLoginCount":1,"claimedDailyRewards":[],)"
    R"("coin":0,"rank":0,"exp":0,"upgradeLevel":1,"reviveCount":0,"playCount":0,"winCount":0,)"
    R"("highestRank":2147483647,"totalKill":0,"maxKillInOneGame":0,"maxQuorbleSize":0.0,"totalBlowDistance":0.0,)"
    R"("maxBlowDistance":0.0,"totalMoveDistance":0.0,"ingameName":"","skinId":1,)"
    R"("ownedAvatarIdArray":[{"id":1,"colorName":"pink","isUnlocked":true,"watchAdsCount":0}],)"
    R"("newOwnedAvatarIdArray":[],"selectedSkill":{"id":"","level":0},"ownedSkillArray":[],)"
    R"("soundOn":true,"musicOn":true,"vibrationOn":true,"isRemoveAds":false})";

// The captured lines are used both ways: good texts must log nothing, and refused members must log
// a warning. The sink has to be removed in TearDown because the log refers to it by address.
class SaveDataTest : public ::testing::Test {
protected:
    void SetUp() override { qb::Log::AddSink(&log); }
    void TearDown() override { qb::Log::RemoveSink(&log); }
    qb::CaptureLogSink log;
};

// Gives nearly all members a value other than a new record's, so a member that the text lost would
// come back with its default and break the comparison. currentVersion and musicOn keep their
// defaults.
SaveData FullRecord() {
    SaveData data;
    data.lastLoginTime = 1709337601000;
    data.dailyLoginCount = 4;
    // The repeated 2 must survive, as the list is not a set; the negative coin count below
    // likewise must not be clamped.
    data.claimedDailyRewards = {1, 2, 2};
    data.coin = -35;
    data.rank = eRank::Gold1;
    data.exp = 1950;
    data.upgradeLevel = 3;
    data.reviveCount = 2;
    data.playCount = 40;
    data.winCount = 9;
    data.highestRank = 1;
    data.totalKill = 77;
    data.maxKillInOneGame = 5;
    data.maxQuorbleSize = 7.3f;
    data.totalBlowDistance = 1234.5678f;
    data.maxBlowDistance = 0.1f;
    data.totalMoveDistance = 98765.4321f;
    // Holds a non-ASCII letter, quotes and a trailing backslash, so the writer's escaping and the
    // reader's unescaping must undo each other.
    data.ingameName = "Zoë \"the\" Roller\\";
    data.skinId = 5;
    data.ownedAvatarIdArray = {SkinSaveData(1, "pink", true, 0), SkinSaveData(5, "pink", true, 0),
                               SkinSaveData(8, "pink", false, 3)};
    data.newOwnedAvatarIdArray = {SkinSaveData(5, "pink", true, 0)};
    data.selectedSkill = SkillSaveData("Mine", 3);
    data.ownedSkillArray = {SkillSaveData("Mine", 3), SkillSaveData("Hidden", 0)};
    data.soundOn = false;
    data.vibrationOn = false;
    data.isRemoveAds = true;
    return data;
}

// Compares raw text, so it fixes the member order, the absence of spaces and the ".0" on whole
// floats. A member added to SaveData must be added to kNewRecordText at its place in the order.
TEST_F(SaveDataTest, NewRecordWritesEveryMemberInFieldOrderCompact) {
    SaveData fresh;
    // A new record takes the current time, which would make the text differ on every run.
    fresh.lastLoginTime = 1709337601000;
    EXPECT_EQ(fresh.ToJsonText(), kNewRecordText);
}

TEST_F(SaveDataTest, NewRecordStartsAtNow) {
    using namespace std::chrono;
    // Taken just before the record is made, and five seconds of slack cover a slow machine.
    // Millisecond times of this size are far below 2^53, so the doubles hold them exactly.
    auto now = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    EXPECT_NEAR(static_cast<double>(SaveData().lastLoginTime), static_cast<double>(now), 5000.0);
}

TEST_F(SaveDataTest, FullRecordReadsBackExactly) {
    SaveData data = FullRecord();
    auto back = SaveData::FromJsonText(data.ToJsonText());
    ASSERT_TRUE(back.Ok()) << back.ErrorMessage();
    EXPECT_EQ(back.Value(), data);
    // Silence matters too: the reader must not object to anything that the writer produced.
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SaveDataTest, FloatsReadBackBitForBitAndPrintShort) {
    // A fixed seed gives the same 2000 patterns on each run, so a failing value can be reproduced.
    qb::Random::InitState(11);
    // Covers the awkward spots: 1e-40f is subnormal, FLT_MIN and FLT_MAX are the ends of the
    // normal range, 16777217 does not fit 24 bits and is stored as 16777216, and nextafter gives
    // the closest neighbour above 1.
    std::vector<float> values = {0.1f,
                                 1.0f / 3,
                                 7.3f,
                                 1e-7f,
                                 1e-40f,
                                 FLT_MIN,
                                 FLT_MAX,
                                 -2.5f,
                                 16777217.0f,
                                 123456.789f,
                                 std::nextafter(1.0f, 2.0f)};
    for (int i = 0; i < 2000; ++i) {
        // Shifting a 30-bit number left by two reaches the sign and exponent bits, so the values
        // spread over all magnitudes and both signs; the lowest two bits stay 0. For example
        // 0x0FE00000 becomes 0x3F800000, which is 1.0f.
        std::uint32_t bits = static_cast<std::uint32_t>(qb::Random::Range(0, 1 << 30)) << 2;
        float f;
        std::memcpy(&f, &bits, sizeof f);
        // Patterns with all exponent bits set are infinities or NaNs, which JSON cannot hold; NaN
        // is handled at the end of this test.
        if (std::isfinite(f)) values.push_back(f);
    }
    for (float value : values) {
        SaveData data;
        data.maxBlowDistance = value;
        auto back = SaveData::FromJsonText(data.ToJsonText());
        ASSERT_TRUE(back.Ok());
        // Compares bytes because == would accept 0.0 for -0.0.
        EXPECT_EQ(std::memcmp(&back.Value().maxBlowDistance, &value, sizeof value), 0) << value;
    }
    SaveData tenth;
    tenth.maxBlowDistance = 0.1f;
    // The comma in the searched text ends the number, so a widened 0.10000000149011612 would not
    // match.
    EXPECT_NE(tenth.ToJsonText().find(R"("maxBlowDistance":0.1,)"), std::string::npos) << tenth.ToJsonText();
    // JSON has no NaN or infinity: such a value is written as 0 rather than breaking the text.
    SaveData broken;
    broken.totalMoveDistance = std::numeric_limits<float>::quiet_NaN();
    auto back = SaveData::FromJsonText(broken.ToJsonText());
    ASSERT_TRUE(back.Ok());
    EXPECT_EQ(back.Value().totalMoveDistance, 0.0f);
}

TEST_F(SaveDataTest, ReadsAnotherWritersTextInAnyOrderKeepingNewValuesForWhatIsMissing) {
    // As another program following the format may write it: other member order, floats with a fraction and
    // integers with ".0", an unknown member, and members left out.
    const char* text = R"({"isRemoveAds":false,"coin":1500,"rank":4,"exp":720.0,"maxQuorbleSize":5.25,)"
                       R"("ownedSkillArray":[{"level":2,"id":"Hidden"}],"selectedSkill":{"id":"Hidden","level":2},)"
                       R"("futureMember":{"x":1},"ingameName":"Kai","lastLoginTime":1700000000000})";
    auto read = SaveData::FromJsonText(text);
    ASSERT_TRUE(read.Ok()) << read.ErrorMessage();
    const SaveData& data = read.Value();
    EXPECT_EQ(data.coin, 1500);
    EXPECT_EQ(data.rank, eRank::Silver1);
    // 720.0 is taken because its fraction is zero; a number such as 3.5 is refused for an int in
    // the next test.
    EXPECT_EQ(data.exp, 720);
    EXPECT_EQ(data.maxQuorbleSize, 5.25f);
    EXPECT_EQ(data.ownedSkillArray, (std::vector<SkillSaveData>{SkillSaveData("Hidden", 2)}));
    EXPECT_EQ(data.selectedSkill, SkillSaveData("Hidden", 2));
    EXPECT_EQ(data.lastLoginTime, 1700000000000);
    // Missing members keep a new record's values.
    EXPECT_EQ(data.highestRank, 2147483647);
    EXPECT_EQ(data.skinId, 1);
    EXPECT_EQ(data.ownedAvatarIdArray, (std::vector<SkinSaveData>{SkinSaveData(1, "pink", true, 0)}));
    EXPECT_TRUE(data.musicOn);
    EXPECT_EQ(data.currentVersion, "Version_0");
    // Neither the unknown futureMember nor the members left out are worth a warning, so texts with
    // more or fewer members read without noise.
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SaveDataTest, MembersOfTheWrongKindAreLoggedAndKeepTheirNewValues) {
    struct Case {
        const char* text;
        const char* member;
    };
    // Each text has one fault. 3.5 has a fraction, 99999999999 exceeds 2147483647, rank 12 is past
    // 11, and 1e30 does not fit a 64-bit integer. A null counts as a wrong kind, not as a missing
    // member, so it is logged.
    const Case cases[] = {
        {R"({"coin":"lots"})", "coin"},
        {R"({"coin":3.5})", "coin"},
        {R"({"coin":99999999999})", "coin"},
        {R"({"rank":12})", "rank"},
        {R"({"soundOn":1})", "soundOn"},
        {R"({"ingameName":null})", "ingameName"},
        {R"({"ownedAvatarIdArray":{"id":3}})", "ownedAvatarIdArray"},
        {R"({"ownedAvatarIdArray":[5]})", "ownedAvatarIdArray[0]"},
        {R"({"claimedDailyRewards":[1,"x",3]})", "claimedDailyRewards[1]"},
        {R"({"selectedSkill":"Mine"})", "selectedSkill"},
        {R"({"lastLoginTime":1e30})", "lastLoginTime"},
    };
    SaveData fresh;
    for (const Case& c : cases) {
        log.Clear();
        auto read = SaveData::FromJsonText(c.text);
        ASSERT_TRUE(read.Ok()) << c.text;
        // The closing quote makes the name exact: "ownedAvatarIdArray[0]" does not pass for the
        // whole list, so the log must tell a bad element from a bad list.
        EXPECT_TRUE(log.Contains(qb::LogLevel::Warning, std::string("member '") + c.member + "'")) << c.text;
        const SaveData& data = read.Value();
        // The same defaults are checked after every case, whichever member it damaged, so a
        // refusal that spilled over onto one of these members would show.
        EXPECT_EQ(data.coin, 0) << c.text;
        EXPECT_EQ(data.rank, eRank::Bronze) << c.text;
        EXPECT_TRUE(data.soundOn) << c.text;
        EXPECT_EQ(data.ingameName, "") << c.text;
        EXPECT_EQ(data.selectedSkill, fresh.selectedSkill) << c.text;
    }
    auto partial = SaveData::FromJsonText(R"({"claimedDailyRewards":[1,"x",3]})");
    EXPECT_EQ(partial.Value().claimedDailyRewards, (std::vector<int>{1, 3})) << "the good elements are kept";
}

// Counts single refusals, not damaged top-level members. In the avatar case the id "x" is no
// number, 1e10 is too large for an int and the 7 is no object, which makes 3 within one list.
// 3.5e38 counts because it is above FLT_MAX, about 3.4e38.
TEST_F(SaveDataTest, RefusedMembersAreCountedDownToTheEntries) {
    struct Case {
        std::string text;
        int refused;
    };
    const Case cases[] = {
        {SaveData{}.ToJsonText(), 0},
        {R"({"coin":5,"ingameName":"x"})", 0},
        {R"({"coin":"lots","soundOn":1})", 2},
        {R"({"maxQuorbleSize":3.5e38})", 1},
        {R"({"ownedAvatarIdArray":[{"id":"x","watchAdsCount":1e10}, 7]})", 3},
        {R"({"selectedSkill":{"level":"high"}})", 1},
        {R"({"ownedSkillArray":[{"id":3}],"claimedDailyRewards":[1,"x"]})", 2},
    };
    for (const Case& c : cases) {
        // Starts from 0 for each case, so one case's count cannot carry over into the next.
        int refused = 0;
        auto read = SaveData::FromJsonText(c.text, refused);
        ASSERT_TRUE(read.Ok()) << c.text;
        EXPECT_EQ(refused, c.refused) << c.text;
    }
}

// A member nested far deeper than any record is refused before it is read: formatting it for the refusal's
// line recursed once per level and crashed the game at every start.
TEST_F(SaveDataTest, ADeeplyNestedMemberMakesTheRecordUnreadableNotACrash) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // The second text puts the depth inside a member of a list element, so the limit must hold for
    // the whole text, not only for top-level members.
    for (const std::string& text : {"{\"coin\":" + deep + "}", "{\"ownedAvatarIdArray\":[{\"id\":" + deep + "}]}"}) {
        auto read = SaveData::FromJsonText(text);
        ASSERT_FALSE(read.Ok());
        EXPECT_EQ(read.ErrorMessage(), "JSON nests deeper than 128 levels");
    }
    // Within the limit, the refusal's line describes the member instead of dumping it.
    log.Clear();
    // A hundred lists inside the record's object stay under the limit of 128. The outermost list
    // holds just one element, the next list, hence "an array of 1 elements" in the expected line.
    const std::string nested = std::string(100, '[') + std::string(100, ']');
    ASSERT_TRUE(SaveData::FromJsonText("{\"coin\":" + nested + "}").Ok());
    EXPECT_TRUE(log.Contains(qb::LogLevel::Warning,
                             "member 'coin' is not an integer in -2147483648..2147483647 (an array of 1 elements)"));
    // The brackets alone are 200 characters, so a line that dumped the member could not stay below
    // this bound.
    for (const auto& line : log.Lines()) EXPECT_LT(line.text.size(), 200u) << line.text;
}

TEST_F(SaveDataTest, TextsThatAreNotARecordAreErrors) {
    // Besides broken text, the list has valid JSON whose top level is not an object: a list, a
    // string and null. These are errors for the whole read, unlike a bad member, which only keeps
    // its default.
    const char* texts[] = {"", "{", "{\"coin\":", "[1,2]", "\"text\"", "null", "garbage", "\x01\x02\x03"};
    for (const char* text : texts) EXPECT_FALSE(SaveData::FromJsonText(text).Ok()) << text;
    std::string deep(200000, '[');
    EXPECT_FALSE(SaveData::FromJsonText(deep).Ok()) << "deep nesting is refused, not a crash";
}

}  // namespace
}  // namespace quorble
