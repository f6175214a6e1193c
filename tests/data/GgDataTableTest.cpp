// Keyed tables: linear lookups, the binary search and its neighbours, the record comparer and sorting, and
// the refusals of bad arguments and mismatched key types.
#include "data/GgDataTable.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/RankConfig.h"
#include "data/UpgradeCharacterConfig.h"

namespace quorble {
namespace {

// A record with an optional key (none when empty), a plain key and an operation, for the comparer's rules.
struct Row {
    int id = 0;
    // Empty means the record has no value for this key, which the comparer has to order against
    // real values.
    std::optional<int> maybe;
    std::string tag;
    std::vector<int> list;

    // Maps key names to readers of the record. `maybe` needs a hand-written reader that turns an
    // empty optional into None. The array is static because the returned span does not own it.
    static std::span<const RecordMember<Row>> Fields() {
        static const RecordMember<Row> fields[] = {
            QUORBLE_RECORD_FIELD(Row, id),
            {"maybe", [](const Row& r) { return r.maybe ? FieldValue::Int(*r.maybe) : FieldValue::None(); }},
            QUORBLE_RECORD_FIELD(Row, tag),
            QUORBLE_RECORD_FIELD(Row, list),
        };
        return fields;
    }
    // Operations can serve as sort keys next to fields; TagLength computes its value from the
    // record at each comparison.
    static std::span<const RecordMember<Row>> Methods() {
        static const RecordMember<Row> methods[] = {
            {"TagLength", [](const Row& r) { return FieldValue::Int(static_cast<std::int64_t>(r.tag.size())); }},
        };
        return methods;
    }
};

// Exposes the two searches.
class Table : public GgDataTable<Row> {
public:
    // Each tag records the row's starting position ("r0", "r1", ...), so tests can tell rows with
    // equal ids apart. The ids are not sorted here: for the binary search, pass them in ascending
    // order.
    explicit Table(std::vector<int> ids, std::string key = "id") {
        primaryKeyName = std::move(key);
        for (std::size_t i = 0; i < ids.size(); ++i)
            records.push_back(Row{ids[i], std::nullopt, "r" + std::to_string(i), {}});
    }
    using GgDataTable<Row>::BinarySearch;
    using GgDataTable<Row>::NormalSearch;
};

std::vector<std::string> Tags(const std::vector<const Row*>& rows) {
    std::vector<std::string> tags;
    for (const Row* r : rows) tags.push_back(r->tag);
    return tags;
}

// The table is scanned from the front, so 7 in {4, 7, 7, 1} gives the row at index 1, and the list
// need not be sorted.
TEST(GgDataTableTest, GetRecordFindsTheFirstEqualKeyInListOrder) {
    EXPECT_EQ(Table({}).GetRecord(1), nullptr) << "empty table";
    Table duplicates({4, 7, 7, 1});
    ASSERT_NE(duplicates.GetRecord(7), nullptr);
    EXPECT_EQ(duplicates.GetRecord(7)->tag, "r1") << "the earlier of two equal keys";
    EXPECT_EQ(duplicates.GetRecord(1)->tag, "r3") << "unsorted tables work";
    EXPECT_EQ(duplicates.GetRecord(5), nullptr);
}

TEST(GgDataTableTest, KeyNameIsResolvedOnFirstUseAndMissingNamesAnswerNothing) {
    Table table({1, 2});
    EXPECT_EQ(table.GetPrimaryKeyInfo()->name, "id");
    Table unnamed({1, 2}, "");
    EXPECT_EQ(unnamed.GetPrimaryKeyInfo(), nullptr);
    EXPECT_EQ(unnamed.GetRecord(1), nullptr);
    Table misnamed({1, 2}, "nope");
    EXPECT_EQ(misnamed.GetRecord(1), nullptr);
    // A failed resolution is not remembered. The first GetRecord with "nope" answered null, and
    // the corrected name works without rebuilding the table.
    misnamed.primaryKeyName = "id";  // still unresolved, so the next search tries again
    ASSERT_NE(misnamed.GetRecord(2), nullptr);
    EXPECT_EQ(misnamed.GetRecord(2)->tag, "r1");
}

TEST(GgDataTableTest, BinarySearchGivesTheHitOrTheComplementOfTheInsertionPoint) {
    struct Case {
        std::vector<int> keys;
        int value;
        int expected;
    };
    // A miss returns the complement of the place where the key would go: 4 in {1, 3, 5} belongs at
    // index 2, giving ~2, which is -3. The complement keeps a miss at index 0 (-1) apart from a
    // hit there (0). Among equal keys the first midpoint wins, so 2 in {2, 2, 2, 2, 5} is found at
    // index 2 and not at 0.
    const Case cases[] = {
        {{1, 3, 5}, 4, ~2}, {{1, 3, 5}, 5, 2}, {{1, 3, 5}, 1, 0},       {{1, 3, 5}, 0, ~0},
        {{1, 3, 5}, 9, ~3}, {{}, 2, ~0},       {{2, 2, 2, 2, 5}, 2, 2},
    };
    for (const Case& c : cases) {
        Table table(c.keys);
        EXPECT_EQ(table.BinarySearch(0, static_cast<int>(c.keys.size()), FieldValue::Int(c.value)), c.expected)
            << "value " << c.value;
    }
}

TEST(GgDataTableTest, GetRecordsListsLowerNeighboursNearestFirstThenTheHitAndTheUpperOnes) {
    Table middle({1, 2, 2, 2, 3});
    auto found = middle.GetRecords(2);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(Tags(*found), (std::vector<std::string>{"r1", "r2", "r3"}));

    // The search lands on index 2. Walking down from it gives r1 and r0, then come the hit r2 and
    // the upper r3, so equal rows are not returned in list order.
    Table leading({2, 2, 2, 2, 5});
    found = leading.GetRecords(2);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(Tags(*found), (std::vector<std::string>{"r1", "r0", "r2", "r3"}));

    // A missing key gives no list at all, not an empty one, so callers must test the optional
    // first.
    EXPECT_FALSE(leading.GetRecords(4).has_value());
}

TEST(GgDataTableTest, SearchRangesAreChecked) {
    Table table({1, 2, 3});
    struct Case {
        int index;
        int length;
        const char* message;
    };
    // The last case asks for 2 rows from index 2 of a 3-row table: the index and the length are
    // each acceptable, but their sum of 4 passes the end.
    const Case cases[] = {
        {-1, 1, "index is less than the lower bound of array."},
        {0, -1, "Value has to be >= 0."},
        {2, 2, "index and length do not specify a valid range in array."},
    };
    for (const Case& c : cases) {
        for (bool binary : {true, false}) {
            try {
                if (binary)
                    (void)table.BinarySearch(c.index, c.length, FieldValue::Int(1));
                else
                    (void)table.NormalSearch(c.index, c.length, FieldValue::Int(1));
                // Reached when no exception was thrown; without it, a missing range check would go
                // unnoticed.
                ADD_FAILURE() << "expected " << c.message;
            } catch (const std::out_of_range& e) {
                EXPECT_STREQ(e.what(), c.message);
            }
        }
    }
    // The index returned counts from the start of the table, not of the range. Narrowing the
    // length to 1 leaves index 1 alone, and a linear miss is a plain -1 instead of a complement.
    EXPECT_EQ(table.NormalSearch(1, 2, FieldValue::Int(3)), 2);
    EXPECT_EQ(table.NormalSearch(1, 1, FieldValue::Int(3)), -1) << "outside the searched range";
}

// The nested error of a failed comparison.
std::string NestedMessage(const std::exception& e) {
    // Returns normally when nothing is nested, which leads to the empty string; otherwise the
    // inner error is thrown and its message read.
    try {
        std::rethrow_if_nested(e);
    } catch (const std::exception& inner) {
        return inner.what();
    }
    return "";
}

TEST(GgDataTableTest, ComparingAcrossTypesOrWithAnUnorderedKeyFailsWithTheComparisonsError) {
    // The search wraps a comparison failure in a general error and nests the cause, so the type
    // mismatch has to be read from the inner exception.
    Table table({1, 2});
    try {
        (void)table.GetRecord(std::string("1"));
        FAIL() << "a text against an int key";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Comparing threw an exception.");
        EXPECT_EQ(NestedMessage(e), "Object must be of type int.");
    }
    // A list has no order, so it resolves as a key but fails at the first comparison.
    Table byList({1, 2}, "list");
    EXPECT_THROW((void)byList.GetRecord(1), std::invalid_argument);

    // The rank table is searched with an eRank; an int is another type.
    RankConfig ranks;
    ranks.primaryKeyName = "rank";
    ranks.records.push_back(RankData{eRank::Gold, "Gold I", "", 1400, {}, {}});
    EXPECT_NE(ranks.GetRecord(eRank::Gold), nullptr);
    EXPECT_THROW((void)ranks.GetRecord(6), std::invalid_argument);
}

TEST(GgDataTableTest, TypedLookupsOfMisnamedTablesAreLoggedAndAnswerNothing) {
    // The sink lives on the stack and has to be removed before this test ends, or the log would
    // keep a pointer to a dead object.
    qb::CaptureLogSink log;
    qb::Log::AddSink(&log);
    UpgradeCharacterConfig upgrades;
    upgrades.primaryKeyName = "speed";  // a float key searched with an int level
    upgrades.records.push_back(UpgradeCharacterData{1, 5, 1, 0, 0});
    // The typed lookup turns the mismatch error that GetRecord throws into a log entry and a null,
    // so its callers need to check for null alone.
    EXPECT_EQ(upgrades.GetCharacterData(1), nullptr);
    qb::Log::RemoveSink(&log);
    EXPECT_TRUE(log.Contains(qb::LogLevel::Error, "UpgradeCharacterConfig: lookup of level 1 failed"));
}

TEST(GgDataTableTest, ComparerOrdersByKeysInTurnWithNoneBeforeAValue) {
    // Later keys matter on a tie alone. Against c, row a comes first on `maybe` although its id 1
    // is greater than 0; between a and b both are none, so the ids 1 and 2 decide.
    GgDataTable<Row>::RecordComparer byMaybeThenId({"maybe", "id"});
    Row a{1, std::nullopt, "a", {}};
    Row b{2, std::nullopt, "b", {}};
    Row c{0, 5, "c", {}};
    EXPECT_LT(byMaybeThenId.Compare(a, b), 0) << "both none: decided by the second key";
    EXPECT_LT(byMaybeThenId.Compare(a, c), 0) << "none sorts before a value";
    EXPECT_GT(byMaybeThenId.Compare(c, a), 0);
    EXPECT_EQ(byMaybeThenId.Compare(a, a), 0);

    // A name that is no field is looked up among the operations, so methodInfo is set and
    // fieldInfo stays null. The tag lengths 1 and 3 then give the order.
    GgDataTable<Row>::RecordComparer byOperation({"TagLength"});
    ASSERT_EQ(byOperation.comparisons.size(), 1u);
    EXPECT_EQ(byOperation.comparisons[0].fieldInfo, nullptr);
    ASSERT_NE(byOperation.comparisons[0].methodInfo, nullptr);
    EXPECT_LT(byOperation.Compare(Row{0, {}, "x", {}}, Row{0, {}, "xyz", {}}), 0);
}

TEST(GgDataTableTest, SetKeyAndSortChangesTheKeyAndSortsForTheBinarySearch) {
    Table table({5, 1, 4, 2});
    // Changes the key as well as the order, so from here on lookups take a tag text and not an
    // int.
    table.SetKeyAndSort({"tag"});
    EXPECT_EQ(table.primaryKeyName, "tag");
    ASSERT_NE(table.GetRecord(std::string("r2")), nullptr) << "the key handle follows the new name";
    // Puts the rows in id order while lookups still go by tag; to look up by id, change the key as
    // well.
    table.SortKeyName({"id"});
    EXPECT_EQ(table.primaryKeyName, "tag") << "SortKeyName keeps the key";
    std::vector<int> ids;
    for (const Row& r : table.records) ids.push_back(r.id);
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 4, 5}));
    ASSERT_TRUE(table.Comparer().has_value());
}

}  // namespace
}  // namespace quorble
