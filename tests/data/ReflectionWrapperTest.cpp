// Tests of the records' field tables as the table import reads them: cell types, import markers, and the
// ReflectionWrapper calls over them.
#include "data/ReflectionWrapper.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "data/DailyLoginConfig.h"
#include "data/MapListConfig.h"
#include "data/RankConfig.h"
#include "data/SkinConfig.h"
#include "data/UpgradeCharacterConfig.h"

namespace quorble {
namespace {

// Pins names, order and columns together: the field at index i must have the i-th name and column,
// so level is 9 and diamondCost, the fifth, is 13. Moving a field in the table without changing
// this list fails the test.
TEST(ReflectionWrapperTest, TheUpgradeFieldsAreMarkedWithTheirColumnsAndNoOtherFieldIs) {
    const std::pair<const char*, int> marked[] = {
        {"level", 9}, {"speed", 10}, {"mass", 11}, {"cost", 12}, {"diamondCost", 13}};
    auto fields = ReflectionWrapper::GetFields<UpgradeCharacterData>();
    // Must stop on a mismatch, since the loop uses the field index on the marked array as well.
    ASSERT_EQ(fields.size(), std::size(marked));
    for (std::size_t i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(fields[i].name, marked[i].first);
        // Checked before the marker is dereferenced; a field without one would otherwise be read
        // through nothing.
        ASSERT_TRUE(fields[i].attributes) << fields[i].name;
        EXPECT_EQ(fields[i].attributes->name(), "");
        EXPECT_EQ(fields[i].attributes->exceptionColumn(), marked[i].second);
    }
    auto unmarked = [](auto records) {
        for (const auto& field : records) EXPECT_FALSE(field.attributes) << field.name;
    };
    unmarked(ReflectionWrapper::GetFields<RankData>());
    unmarked(ReflectionWrapper::GetFields<MapData>());
    unmarked(ReflectionWrapper::GetFields<DailyRewardData>());
    unmarked(ReflectionWrapper::GetFields<SkinData>());
}

TEST(ReflectionWrapperTest, FieldsCarryTheCellTypeOfTheirDeclaration) {
    struct Case {
        const char* field;
        ParseKind kind;
    };
    const Case cases[] = {{"rank", ParseKind::Enum},
                          {"rankName", ParseKind::Text},
                          {"point", ParseKind::Int},
                          {"scoreRewards", ParseKind::IntArray}};
    for (const Case& c : cases) {
        // The result is a pointer because the name may be unknown; "nope" below gives null, so
        // callers have to check before using it.
        const RecordMember<RankData>* field = ReflectionWrapper::GetField<RankData>(c.field);
        ASSERT_NE(field, nullptr) << c.field;
        EXPECT_EQ(field->type.kind, c.kind) << c.field;
    }
    EXPECT_EQ(ReflectionWrapper::GetField<RankData>("nope"), nullptr);
    const ParseType rank = ReflectionWrapper::GetField<RankData>("rank")->type;
    EXPECT_EQ(rank.name, "quorble::eRank");
    // Twelve members agree with the range 0..11 that the JSON reading enforces for ranks.
    ASSERT_EQ(rank.members.size(), 12u);
    // The values run without gaps from 0 in declaration order, so a member's index equals its
    // value: Gold1, at index 7, has the value 7.
    for (std::size_t i = 0; i < rank.members.size(); ++i) EXPECT_EQ(rank.members[i].value, static_cast<int>(i));
    EXPECT_EQ(rank.members[7].name, "Gold1");
    EXPECT_EQ(ReflectionWrapper::GetField<MapData>("breakTime")->type.kind, ParseKind::Float);
    EXPECT_EQ(ReflectionWrapper::GetField<DailyRewardData>("rewardType")->type.members.size(), 2u);
    // A nested record and a list of records do not fit a single cell, so both have the kind Other.
    EXPECT_EQ(ReflectionWrapper::GetField<SkinData>("bonusStats")->type.kind, ParseKind::Other);
    EXPECT_EQ(ReflectionWrapper::GetField<SkinData>("colorList")->type.kind, ParseKind::Other);
}

struct Counter {
    int count = 0;
    static std::span<const RecordMember<Counter>> Fields() {
        static const RecordMember<Counter> fields[] = {QUORBLE_RECORD_FIELD(Counter, count)};
        return fields;
    }
    // Operations use the same entry type as fields, a name with a function that returns a
    // FieldValue: a count of 3 would give 6 for "Twice".
    static std::span<const RecordMember<Counter>> Methods() {
        static const RecordMember<Counter> methods[] = {
            {"Twice", [](const Counter& c) { return FieldValue::Int(c.count * 2); }}};
        return methods;
    }
};

TEST(ReflectionWrapperTest, MembersAreTheFieldsThenTheOperationsAndTheTypeQuestionsFollowTheCompiler) {
    // The elements are pointers to entries, with the Fields() table first and the Methods() table
    // after it.
    auto members = ReflectionWrapper::GetMembers<Counter>();
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0]->name, "count");
    EXPECT_EQ(members[1]->name, "Twice");
    EXPECT_EQ(ReflectionWrapper::GetMembers<MapData>().size(), 3u);

    // These checks run while compiling, so a wrong answer stops the build instead of failing a
    // test.
    static_assert(ReflectionWrapper::IsEnum<eRank>() && !ReflectionWrapper::IsEnum<int>());
    static_assert(ReflectionWrapper::IsClass<RankData>() && !ReflectionWrapper::IsClass<eRank>());
    // Value types here are not simply all types that can be copied: int and Vector3 count,
    // std::string and the records do not.
    static_assert(ReflectionWrapper::IsValueType<int>() && ReflectionWrapper::IsValueType<qb::Vector3>());
    static_assert(!ReflectionWrapper::IsValueType<std::string>() && !ReflectionWrapper::IsValueType<RankData>());
    // Goes up one step at a time, and void says that there is no base.
    static_assert(std::is_same_v<ReflectionWrapper::GetBaseType<RankConfig>, GgDataTable<RankData>>);
    static_assert(std::is_same_v<ReflectionWrapper::GetBaseType<GgDataTable<RankData>>, void>);
    static_assert(std::is_same_v<ReflectionWrapper::GetBaseType<RankData>, void>);
    // The target type comes first and the source second: a RankConfig may stand where its base is
    // wanted, but not the reverse. A type is assignable from itself.
    static_assert(ReflectionWrapper::IsAssignableFrom<GgDataTable<RankData>, RankConfig>());
    static_assert(!ReflectionWrapper::IsAssignableFrom<RankConfig, GgDataTable<RankData>>());
    static_assert(ReflectionWrapper::IsAssignableFrom<int, int>());
}

}  // namespace
}  // namespace quorble
