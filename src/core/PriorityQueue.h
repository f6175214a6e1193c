// PriorityQueue<T>: a binary min-heap in a vector, ordered by a three-way comparison.
//
//   PriorityQueue<T>()               T's own ordering through operator< (pairs: first members, then second)
//   PriorityQueue<T>(ordering)       an ordering object whose Compare(a, b) gives <0, 0 or >0
//   PriorityQueue<T>(comparison)     a callable (a, b) -> int: negative when a comes first, zero when equal
//   Enqueue(item)                    O(log n)
//   Dequeue()                        removes and returns the smallest element, O(log n)
//   Peek()                           the smallest element; the reference lives until the next change
//   Count()                          the number of elements
//
// Dequeue and Peek on an empty queue are programmer mistakes (asserted): every caller tests Count first.
// Equal elements leave in no fixed order (the heap is not stable). The vector keeps its capacity.
#pragma once

#include <concepts>
#include <functional>
#include <utility>
#include <vector>

#include "platform/base/Assert.h"

namespace quorble {

template <typename T>
class PriorityQueue {
public:
    using Comparison = std::function<int(const T&, const T&)>;

    PriorityQueue()
        : _compare([](const T& a, const T& b) {
              if (a < b) return -1;
              if (b < a) return 1;
              return 0;
          }) {}

    template <typename Ordering>
    requires requires(const Ordering& ordering, const T& a, const T& b) {
        { ordering.Compare(a, b) } -> std::convertible_to<int>;
    }
    explicit PriorityQueue(Ordering ordering)
        : _compare([ordering = std::move(ordering)](const T& a, const T& b) {
              return static_cast<int>(ordering.Compare(a, b));
          }) {}

    explicit PriorityQueue(Comparison comparison) : _compare(std::move(comparison)) {
        QB_ASSERT(_compare, "PriorityQueue needs a comparison");
    }

    void Enqueue(T item) {
        _data.push_back(std::move(item));
        std::size_t c = _data.size() - 1;
        while (c > 0) {
            std::size_t p = (c - 1) / 2;
            // An item equal to its parent stays below it.
            if (_compare(_data[c], _data[p]) >= 0) break;
            std::swap(_data[c], _data[p]);
            c = p;
        }
    }

    T Dequeue() {
        QB_ASSERT(!_data.empty(), "PriorityQueue::Dequeue on an empty queue");
        T result = std::move(_data.front());
        if (_data.size() > 1) _data.front() = std::move(_data.back());
        _data.pop_back();
        if (_data.empty()) return result;
        std::size_t last = _data.size() - 1;
        std::size_t p = 0;
        std::size_t c = 1;
        while (c <= last) {
            // The right child only when strictly smaller; on a tie the left one.
            if (c + 1 <= last && _compare(_data[c + 1], _data[c]) < 0) c = c + 1;
            if (_compare(_data[p], _data[c]) <= 0) break;
            std::swap(_data[p], _data[c]);
            p = c;
            c = 2 * p + 1;
        }
        return result;
    }

    const T& Peek() const {
        QB_ASSERT(!_data.empty(), "PriorityQueue::Peek on an empty queue");
        return _data.front();
    }

    int Count() const { return static_cast<int>(_data.size()); }

private:
    std::vector<T> _data;  // heap order: children of i at 2i + 1 and 2i + 2, the smallest at 0
    Comparison _compare;
};

}  // namespace quorble
