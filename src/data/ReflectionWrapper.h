// ReflectionWrapper: the type inspections the table import makes on record types, one call each. C++ has no
// run-time reflection; fields and operations come from the record's field tables (Fields(), Methods(), see
// data/RecordFields.h and data/GgDataTable.h), the rest from the compiler's type traits.
//
//   ReflectionWrapper::GetField<RankData>("point")       the field's entry, or null
//   ReflectionWrapper::GetFields<RankData>()             every field, in declaration order
//   ReflectionWrapper::GetMembers<RankData>()            the fields, then the argument-free operations
//   ReflectionWrapper::IsClass<RankData>()               true for class types (records, texts, lists)
//   ReflectionWrapper::IsEnum<eRank>()                   true for enumerations
//   ReflectionWrapper::IsValueType<T>()                  true for types copied as plain bytes: numbers,
//                                                        enumerations, vectors, records of only such fields
//   ReflectionWrapper::GetBaseType<RankConfig>           GgDataTable<RankData> for a keyed table, else void
//   ReflectionWrapper::IsAssignableFrom<Base, Derived>() whether a Derived may stand where a Base is asked
#pragma once

#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

#include "data/GgDataTable.h"

namespace quorble {

namespace reflection_detail {
template <typename TRecord>
GgDataTable<TRecord> TableBaseOf(const GgDataTable<TRecord>*);
void TableBaseOf(const void*);

template <typename T>
struct BaseOf {
    using type = decltype(TableBaseOf(static_cast<const T*>(nullptr)));
};
}  // namespace reflection_detail

struct ReflectionWrapper {
    template <typename T>
    static const RecordMember<T>* GetField(std::string_view name) {
        return table_detail::FindMember<T>(T::Fields(), name);
    }

    template <typename T>
    static std::span<const RecordMember<T>> GetFields() {
        return T::Fields();
    }

    template <typename T>
    static std::vector<const RecordMember<T>*> GetMembers() {
        std::vector<const RecordMember<T>*> members;
        for (const RecordMember<T>& field : T::Fields()) members.push_back(&field);
        for (const RecordMember<T>& method : table_detail::MethodsOf<T>()) members.push_back(&method);
        return members;
    }

    template <typename T>
    static constexpr bool IsClass() {
        return std::is_class_v<T>;
    }

    template <typename T>
    static constexpr bool IsEnum() {
        return std::is_enum_v<T>;
    }

    template <typename T>
    static constexpr bool IsValueType() {
        return std::is_trivially_copyable_v<T>;
    }

    // GgDataTable<TRecord> for a keyed table derived from it; void for GgDataTable itself and any other type.
    template <typename T>
    using GetBaseType = std::conditional_t<std::is_same_v<typename reflection_detail::BaseOf<T>::type, T>, void,
                                           typename reflection_detail::BaseOf<T>::type>;

    template <typename Current, typename ToCompare>
    static constexpr bool IsAssignableFrom() {
        return std::is_same_v<Current, ToCompare> || std::is_base_of_v<Current, ToCompare>;
    }
};

}  // namespace quorble
