// GgDataTable<TRecord>: the base of the keyed configuration tables: a list of records of one type and the
// name of the record field that is the table's primary key.
//
// Fields and operations are found by their declared names through the record type's field table
// (data/RecordFields.h; C++ has no reflection):
//
//   struct SkinData {
//       int id = 0; ...
//       static std::span<const RecordMember<SkinData>> Fields();    // every public field, declaration order
//       static std::span<const RecordMember<SkinData>> Methods();   // optional: operations without arguments
//   };
//
// The same table gives the record its JSON form and the table import its cell types and column markers
// (data/ReflectionWrapper.h).
//
// Lookups
//   GetRecord(value)          the first record, in list order, whose key equals the value, or null; linear,
//                             so unsorted tables work. The value must have the key field's type (an eRank
//                             for the rank table, an int for the others): another type throws
//                             std::invalid_argument "Comparing threw an exception." with the comparison's
//                             own error nested. A table whose key name resolves to no field answers null.
//   GetRecords(value)         every record with that key, on a table sorted by its key (binary search, then
//                             the equal neighbours: lower ones nearest first, then the hit and the upper
//                             ones); none when no record has it
//   GetPrimaryKeyInfo()       the key field's accessor, resolved from primaryKeyName on first use and kept;
//                             null while the name is empty or names no field (each search tries again)
// Import (the table import's building blocks; nothing calls them while the game runs)
//   SetKeyAndSort(keys)       primaryKeyName = keys[0]; sorts the records by the keys (unstable)
//   SortKeyName(keys)         the same without changing primaryKeyName
//   ImportDataOnStartup()     a hook that does nothing here
//
// Pointers returned stay valid while the table's records are not changed (the loaded tables never are).
// Main thread only.
#pragma once

#include <algorithm>
#include <exception>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "data/FieldValue.h"
#include "data/RecordFields.h"

namespace quorble {

namespace table_detail {

template <typename TRecord>
const RecordMember<TRecord>* FindMember(std::span<const RecordMember<TRecord>> members, std::string_view name) {
    for (const RecordMember<TRecord>& member : members)
        if (member.name == name) return &member;
    return nullptr;
}

template <typename TRecord>
std::span<const RecordMember<TRecord>> MethodsOf() {
    if constexpr (requires { TRecord::Methods(); })
        return TRecord::Methods();
    else
        return {};
}

// Compares a record's key with a looked-up value; a failing comparison becomes the table's own error.
inline int CompareKey(const FieldValue& key, const FieldValue& value) {
    try {
        if (key.IsNone() || value.IsNone()) {
            if (key.IsNone() && value.IsNone()) return 0;
            return key.IsNone() ? -1 : 1;
        }
        return FieldValue::Compare(key, value);
    } catch (...) {
        std::throw_with_nested(std::invalid_argument("Comparing threw an exception."));
    }
}

}  // namespace table_detail

template <typename TRecord>
class GgDataTable {
public:
    using Member = RecordMember<TRecord>;

    // An ordering of two records by a list of key names (fields, else argument-free operations).
    class RecordComparer {
    public:
        struct Comparison {
            const Member* fieldInfo = nullptr;   // the record field of that name, or null
            const Member* methodInfo = nullptr;  // the record operation of that name, or null
        };

        explicit RecordComparer(const std::vector<std::string>& keys) {
            for (const std::string& key : keys)
                comparisons.push_back({table_detail::FindMember<TRecord>(TRecord::Fields(), key),
                                       table_detail::FindMember<TRecord>(table_detail::MethodsOf<TRecord>(), key)});
        }

        // Negative, 0 or positive. Per key in order: both values none -> next key; exactly one none -> the
        // record whose value exists is the greater; else the natural ordering (a failure throws).
        int Compare(const TRecord& r1, const TRecord& r2) const {
            for (const Comparison& c : comparisons) {
                FieldValue v1 = ValueOf(c, r1);
                FieldValue v2 = ValueOf(c, r2);
                if (v1.IsNone() && v2.IsNone()) continue;
                if (v1.IsNone()) return -1;
                if (v2.IsNone()) return 1;
                int result = FieldValue::Compare(v1, v2);
                if (result != 0) return result;
            }
            return 0;
        }

        std::vector<Comparison> comparisons;

    private:
        static FieldValue ValueOf(const Comparison& c, const TRecord& record) {
            if (c.fieldInfo) return c.fieldInfo->read(record);
            if (c.methodInfo) return c.methodInfo->read(record);
            return FieldValue::None();
        }
    };

    std::string primaryKeyName;
    std::vector<TRecord> records;

    GgDataTable() = default;
    GgDataTable(const GgDataTable&) = default;
    GgDataTable& operator=(const GgDataTable&) = default;
    virtual ~GgDataTable() = default;

    const TRecord* GetRecord(const FieldValue& value) const {
        int index = NormalSearch(0, static_cast<int>(records.size()), value);
        return index < 0 ? nullptr : &records[static_cast<std::size_t>(index)];
    }
    template <typename V>
    requires(!std::is_same_v<std::decay_t<V>, FieldValue>) const TRecord* GetRecord(const V& value) const {
        return GetRecord(ToFieldValue(value));
    }

    std::optional<std::vector<const TRecord*>> GetRecords(const FieldValue& value) const {
        const Member* key = GetPrimaryKeyInfo();
        if (!key) return std::nullopt;
        int hit = BinarySearch(0, static_cast<int>(records.size()), value);
        if (hit < 0) return std::nullopt;
        std::vector<const TRecord*> found;
        for (int i = hit - 1; i >= 0 && KeyEquals(*key, i, value); --i) found.push_back(&records[i]);
        for (int i = hit; i < static_cast<int>(records.size()) && KeyEquals(*key, i, value); ++i)
            found.push_back(&records[i]);
        return found;
    }
    template <typename V>
    requires(!std::is_same_v<std::decay_t<V>, FieldValue>) std::optional<std::vector<const TRecord*>> GetRecords(
        const V& value)
    const { return GetRecords(ToFieldValue(value)); }

    const Member* GetPrimaryKeyInfo() const {
        if (!primaryKeyInfo && !primaryKeyName.empty())
            primaryKeyInfo = table_detail::FindMember<TRecord>(TRecord::Fields(), primaryKeyName);
        return primaryKeyInfo;
    }

    virtual void ImportDataOnStartup() {}

    void SetKeyAndSort(const std::vector<std::string>& keys) {
        if (!keys.empty() && keys.front() != primaryKeyName) {
            primaryKeyName = keys.front();
            primaryKeyInfo = nullptr;  // the kept handle belonged to the old name
        }
        SortKeyName(keys);
    }

    void SortKeyName(const std::vector<std::string>& keys) {
        comparer.emplace(keys);
        const RecordComparer& by = *comparer;
        std::sort(records.begin(), records.end(),
                  [&by](const TRecord& a, const TRecord& b) { return by.Compare(a, b) < 0; });
    }

    // The comparer of the last sort, if any.
    const std::optional<RecordComparer>& Comparer() const { return comparer; }

protected:
    // The index of a record whose key equals the value in [index, index + length) of a sorted list, else the
    // bitwise complement of the insertion point.
    int BinarySearch(int index, int length, const FieldValue& value) const {
        CheckRange(index, length);
        const Member* key = GetPrimaryKeyInfo();
        int lo = index;
        int hi = index + length - 1;
        if (!key) return ~lo;
        while (lo <= hi) {
            int mid = lo + (hi - lo) / 2;
            int order = table_detail::CompareKey(key->read(records[static_cast<std::size_t>(mid)]), value);
            if (order == 0) return mid;
            if (order > 0)
                hi = mid - 1;
            else
                lo = mid + 1;
        }
        return ~lo;
    }

    // The index of the first record in [index, index + length) whose key equals the value, else -1.
    int NormalSearch(int index, int length, const FieldValue& value) const {
        CheckRange(index, length);
        const Member* key = GetPrimaryKeyInfo();
        if (!key) return -1;
        for (int i = index; i < index + length; ++i)
            if (table_detail::CompareKey(key->read(records[static_cast<std::size_t>(i)]), value) == 0) return i;
        return -1;
    }

private:
    void CheckRange(int index, int length) const {
        if (index < 0) throw std::out_of_range("index is less than the lower bound of array.");
        if (length < 0) throw std::out_of_range("Value has to be >= 0.");
        if (static_cast<long long>(index) + length > static_cast<long long>(records.size()))
            throw std::out_of_range("index and length do not specify a valid range in array.");
    }

    bool KeyEquals(const Member& key, int i, const FieldValue& value) const {
        return table_detail::CompareKey(key.read(records[static_cast<std::size_t>(i)]), value) == 0;
    }

    std::optional<RecordComparer> comparer;
    mutable const Member* primaryKeyInfo = nullptr;
};

}  // namespace quorble
