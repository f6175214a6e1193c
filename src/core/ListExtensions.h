// ListExtensions: random draws from lists with the engine's shared generator.
//
//   Random(list, remove)   one element drawn uniformly (index = qb::Random::Range(0, count)); with `remove`
//                          it is taken out of the list and the later elements move down one place.
//                          An empty list yields nothing (an empty optional) and draws no number.
//
// Main thread only (the shared generator is).
#pragma once

#include <climits>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "platform/random/Random.h"

namespace quorble {

class ListExtensions {
public:
    template <typename T>
    static std::optional<T> Random(std::vector<T>& list, bool remove) {
        if (list.empty()) return std::nullopt;
        // Range takes ints; lists beyond INT_MAX elements draw from their first INT_MAX.
        int count = list.size() > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(list.size());
        std::size_t index = static_cast<std::size_t>(qb::Random::Range(0, count));
        if (!remove) return list[index];
        std::optional<T> drawn(std::move(list[index]));
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
        return drawn;
    }
};

}  // namespace quorble
