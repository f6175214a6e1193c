// EnumExtensions and FlagValueCache: set, clear and test bits of flag enumerations in place.
//
// C++ has no flags attribute, so an enumeration is marked as a set of flags by a declaration beside it, which
// also gives its full type name (for messages) and its list of defined values:
//
//   enum class CharacterStatus : std::int32_t { None = 0, Frozen = 1, Shielded = 2 };
//   QUORBLE_FLAG_ENUM(CharacterStatus, "quorble::CharacterStatus",
//                     CharacterStatus::None, CharacterStatus::Frozen, CharacterStatus::Shielded)
//
// A plain enumeration may declare just its name, for the error line: QUORBLE_ENUM_NAME(Type, "quorble::Type").
// Write the declaration in the namespace of the enumeration (for an enumeration nested in a class: in the
// namespace around the class); it is found by argument-dependent lookup. Undeclared enumerations are not flags
// and are named "(unnamed enum)".
//
//   SetFlags(value, flags)      sets in `value` every bit of `flags`
//   ClearFlags(value, flags)    clears in `value` every bit of `flags`
//   ClearAll(value)             clears every defined bit; undefined bits are kept
//   Contains(value, flag)       whether the two share at least one bit (a zero flag is never contained)
//   Contains(value, flags)      whether every element is contained, checked in order; an empty list gives true
//   GetFlags(value)             a lazy view of the defined values contained in `value`, ascending, zero never
//   HasAnyFlag(keys)            whether `keys` holds any defined flag
//
// A T that is not an enumeration does not compile. An enumeration not marked as flags logs
// "Type '{0}' doesn't have the 'Flags' attribute" at error level, with its declared name, and the operation
// changes nothing, answers false or yields nothing. Values are widened to signed 64-bit for the bit arithmetic.
// Main thread only.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>

#include "platform/log/Log.h"

namespace quorble {

namespace enum_detail {

template <typename T>
constexpr std::int64_t Widen(T value) {
    return static_cast<std::int64_t>(static_cast<std::underlying_type_t<T>>(value));
}

template <typename T>
constexpr T Narrow(std::int64_t bits) {
    return static_cast<T>(static_cast<std::underlying_type_t<T>>(bits));
}

// What a declaration macro states about one enumeration; values are kept sorted ascending.
template <typename T, std::size_t N>
struct Declaration {
    std::string_view fullName;
    bool isFlags = false;
    std::array<T, N> values{};
};

template <typename T, std::size_t N>
constexpr Declaration<T, N> MakeDeclaration(std::string_view fullName, bool isFlags, const T (&values)[N]) {
    static_assert(std::is_enum_v<T>, "Only an enumeration can be declared as flags");
    Declaration<T, N> result{fullName, isFlags, {}};
    std::copy(values, values + N, result.values.begin());
    // Ascending in T's own underlying type, so an unsigned top bit sorts last.
    std::sort(result.values.begin(), result.values.end(), [](T a, T b) {
        using U = std::underlying_type_t<T>;
        return static_cast<U>(a) < static_cast<U>(b);
    });
    return result;
}

// The defined values of a list that share a bit with `bits`, in list order (a hand-written filter: clang 14
// cannot compile libstdc++ 12's filter_view).
template <typename T>
class FlagView {
public:
    class Iterator {
    public:
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        Iterator() = default;
        Iterator(const T* at, const T* end, std::int64_t bits) : at_(at), end_(end), bits_(bits) { Skip(); }
        T operator*() const { return *at_; }
        Iterator& operator++() {
            ++at_;
            Skip();
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const Iterator& other) const { return at_ == other.at_; }

    private:
        void Skip() {
            while (at_ != end_ && (bits_ & Widen(*at_)) == 0) ++at_;
        }
        const T* at_ = nullptr;
        const T* end_ = nullptr;
        std::int64_t bits_ = 0;
    };

    FlagView(std::span<const T> source, std::int64_t bits) : source_(source), bits_(bits) {}
    Iterator begin() const { return Iterator(source_.data(), source_.data() + source_.size(), bits_); }
    Iterator end() const {
        const T* last = source_.data() + source_.size();
        return Iterator(last, last, bits_);
    }

private:
    std::span<const T> source_;
    std::int64_t bits_ = 0;
};

template <typename T>
constexpr Declaration<T, 0> MakeDeclaration(std::string_view fullName) {
    static_assert(std::is_enum_v<T>, "Only an enumeration can declare its name here");
    return Declaration<T, 0>{fullName, false, {}};
}

template <typename T>
concept HasDeclaration = requires(T value) {
    QuorbleEnumDeclaration(value);
};

}  // namespace enum_detail

// Marks `Type` as a set of flags with its full name and every value it defines (in any order).
#define QUORBLE_FLAG_ENUM(Type, fullNameText, ...)                                               \
    [[maybe_unused]] constexpr auto QuorbleEnumDeclaration(Type) {                               \
        return ::quorble::enum_detail::MakeDeclaration<Type>(fullNameText, true, {__VA_ARGS__}); \
    }

// Gives a plain (non-flag) enumeration its full name for messages.
#define QUORBLE_ENUM_NAME(Type, fullNameText)                               \
    [[maybe_unused]] constexpr auto QuorbleEnumDeclaration(Type) {          \
        return ::quorble::enum_detail::MakeDeclaration<Type>(fullNameText); \
    }

namespace enum_detail {

template <typename T>
constexpr auto ReadDeclaration() {
    if constexpr (HasDeclaration<T>)
        return QuorbleEnumDeclaration(T{});
    else
        return Declaration<T, 0>{"(unnamed enum)", false, {}};
}

}  // namespace enum_detail

// What is known of T: whether it is a set of flags, its name, and its defined values in ascending order.
template <typename T>
struct FlagEnumTraits {
    static_assert(std::is_enum_v<T>, "EnumExtensions: the type is not an enum");
    static constexpr auto declaration = enum_detail::ReadDeclaration<T>();
    static constexpr bool isFlags = declaration.isFlags;
    static constexpr std::string_view fullName = declaration.fullName;
    static constexpr auto values = declaration.values;
};

namespace enum_detail {

template <typename T>
constexpr T AllFlags() {
    std::int64_t bits = 0;
    for (T value : FlagEnumTraits<T>::values) bits |= Widen(value);
    return Narrow<T>(bits);
}

}  // namespace enum_detail

// Per T, the value with every defined flag set; fixed at compile time, so it is computed once.
template <typename T>
struct FlagValueCache {
    static constexpr T AllFlagsSetValue = enum_detail::AllFlags<T>();
};

class EnumExtensions {
public:
    template <typename T>
    static void SetFlags(T& value, T flags) {
        SetFlags(value, flags, true);
    }

    template <typename T>
    static void ClearFlags(T& value, T flags) {
        SetFlags(value, flags, false);
    }

    template <typename T>
    static void ClearAll(T& value) {
        SetFlags(value, FlagValueCache<T>::AllFlagsSetValue, false);
    }

    template <typename T>
    static bool Contains(T value, T flag) {
        if (!CheckIsEnum<T>(true)) return false;
        return (enum_detail::Widen(value) & enum_detail::Widen(flag)) != 0;
    }

    // Accepts any contiguous list of T (vector, array, span).
    template <typename T>
    static bool Contains(T value, std::type_identity_t<std::span<const T>> flags) {
        if (!CheckIsEnum<T>(true)) return false;
        for (T flag : flags)
            if (!Contains(value, flag)) return false;
        return true;
    }

    // The view borrows T's static list of values, so it stays valid for the whole run.
    template <typename T>
    static auto GetFlags(T value) {
        std::span<const T> source;
        if (CheckIsEnum<T>(true)) source = std::span<const T>(FlagEnumTraits<T>::values);
        return enum_detail::FlagView<T>(source, enum_detail::Widen(value));
    }

    template <typename T>
    static bool HasAnyFlag(T keys) {
        if (!CheckIsEnum<T>(true)) return false;
        return Contains(keys, FlagValueCache<T>::AllFlagsSetValue);
    }

private:
    // A non-enum T stops at compile time (in FlagEnumTraits); a missing flags mark is logged and refused.
    template <typename T>
    static bool CheckIsEnum(bool withFlags) {
        static_assert(std::is_enum_v<T>, "EnumExtensions: the type is not an enum");
        if (withFlags && !FlagEnumTraits<T>::isFlags) {
            qb::Log::Error("Type '{0}' doesn't have the 'Flags' attribute", FlagEnumTraits<T>::fullName);
            return false;
        }
        return true;
    }

    template <typename T>
    static void SetFlags(T& value, T flags, bool on) {
        if (!CheckIsEnum<T>(true)) return;
        std::int64_t bits = enum_detail::Widen(value);
        std::int64_t mask = enum_detail::Widen(flags);
        value = enum_detail::Narrow<T>(on ? (bits | mask) : (bits & ~mask));
    }
};

}  // namespace quorble
