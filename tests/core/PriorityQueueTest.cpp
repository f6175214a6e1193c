// Tests of PriorityQueue: heap order against a sorted reference, orderings, ties and misuse.
#include "core/PriorityQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/random/Random.h"

namespace quorble {
namespace {

// Checks a priority queue by draining it and comparing the resulting sequence with an expected
// one, so a broken heap shows up as a wrong order. DrainAll is the shared helper: it dequeues
// until the count reaches zero, which leaves the caller's queue empty. The tests go from fixed
// inputs and custom orderings to ties, then to a random run kept in step with a sorted multiset,
// and end with the asserts on an empty queue.
template <typename T>
std::vector<T> DrainAll(PriorityQueue<T>& queue) {
    std::vector<T> out;
    while (queue.Count() > 0) out.push_back(queue.Dequeue());
    return out;
}

TEST(PriorityQueueTest, DequeuesInAscendingOrderWithDuplicates) {
    PriorityQueue<int> queue;
    for (int v : {5, 1, 4, 1, 3}) queue.Enqueue(v);
    EXPECT_EQ(queue.Count(), 5);
    EXPECT_EQ(queue.Peek(), 1);
    EXPECT_EQ(DrainAll(queue), (std::vector<int>{1, 1, 3, 4, 5}));
}

TEST(PriorityQueueTest, SingleElementLeavesTheQueueEmpty) {
    PriorityQueue<std::string> queue;
    queue.Enqueue("only");
    EXPECT_EQ(queue.Peek(), "only");
    EXPECT_EQ(queue.Dequeue(), "only");
    EXPECT_EQ(queue.Count(), 0);
    // Still usable after being emptied.
    queue.Enqueue("again");
    EXPECT_EQ(queue.Dequeue(), "again");
}

TEST(PriorityQueueTest, PairsOrderByFirstThenSecond) {
    // The shortest-path search queues (distance, node) pairs.
    PriorityQueue<std::pair<float, int>> queue;
    std::vector<std::pair<float, int>> items = {{2.5f, 7}, {1.0f, 9}, {2.5f, 3}, {0.5f, 4}, {1.0f, 2}};
    for (const auto& item : items) queue.Enqueue(item);
    // The pair's own operator< supplies the reference: {0.5, 4}, {1, 2}, {1, 9}, {2.5, 3}, {2.5,
    // 7}. Equal distances must therefore leave by ascending node.
    std::sort(items.begin(), items.end());
    EXPECT_EQ(DrainAll(queue), items);
}

// A reversed ordering object turns the queue into a max-heap.
struct Descending {
    // A negative result lets a leave first: Compare(21, 17) gives -4, so 21 goes before 17.
    int Compare(int a, int b) const { return b - a; }
};

TEST(PriorityQueueTest, OrderingObjectAndComparisonDecideTheOrder) {
    PriorityQueue<int> byObject{Descending{}};
    // Compares last digits only. The inputs have the digits 3, 7, 8, 1 and 5, all different, so
    // the order 21, 3, 5, 17, 8 is the only correct one.
    PriorityQueue<int> byComparison{[](const int& a, const int& b) { return a % 10 - b % 10; }};
    for (int v : {3, 17, 8, 21, 5}) {
        byObject.Enqueue(v);
        byComparison.Enqueue(v);
    }
    EXPECT_EQ(DrainAll(byObject), (std::vector<int>{21, 17, 8, 5, 3}));
    EXPECT_EQ(DrainAll(byComparison), (std::vector<int>{21, 3, 5, 17, 8}));
}

TEST(PriorityQueueTest, ElementsEqualUnderTheComparisonLeaveTogetherInAnyOrder) {
    // Orders by the first number only; the second tells the elements apart.
    PriorityQueue<std::pair<int, int>> queue{
        [](const std::pair<int, int>& a, const std::pair<int, int>& b) { return a.first - b.first; }};
    std::vector<std::pair<int, int>> items = {{2, 0}, {1, 1}, {2, 2}, {1, 3}, {0, 4}, {2, 5}, {1, 6}};
    for (const auto& item : items) queue.Enqueue(item);
    std::vector<std::pair<int, int>> out = DrainAll(queue);
    ASSERT_EQ(out.size(), items.size());
    // Ties may leave in any order, so only the first numbers are checked here. The full sort below
    // then proves that no element was lost, doubled or altered.
    EXPECT_TRUE(std::is_sorted(out.begin(), out.end(), [](auto& a, auto& b) { return a.first < b.first; }));
    std::sort(out.begin(), out.end());
    std::sort(items.begin(), items.end());
    EXPECT_EQ(out, items);
}

TEST(PriorityQueueTest, MatchesASortedReferenceUnderRandomEnqueueAndDequeue) {
    // The fixed seed makes a failing round repeatable.
    qb::RandomGenerator random(20240302);
    for (int round = 0; round < 20; ++round) {
        PriorityQueue<int> queue;
        std::multiset<int> reference;
        for (int step = 0; step < 400; ++step) {
            // Two enqueues for each dequeue on average, with many duplicate values.
            if (reference.empty() || random.Range(0, 3) != 0) {
                int v = random.Range(-50, 50);
                queue.Enqueue(v);
                reference.insert(v);
            } else {
                ASSERT_EQ(queue.Peek(), *reference.begin());
                ASSERT_EQ(queue.Dequeue(), *reference.begin());
                // Erasing through the iterator removes one copy. Erasing by value would drop every
                // duplicate and put the reference out of step with the queue.
                reference.erase(reference.begin());
            }
            ASSERT_EQ(queue.Count(), static_cast<int>(reference.size()));
        }
        // A multiset iterates in ascending order, so what is left in it is already the expected
        // drain sequence.
        std::vector<int> expected(reference.begin(), reference.end());
        ASSERT_EQ(DrainAll(queue), expected) << "round " << round;
    }
}

TEST(PriorityQueueDeathTest, DequeueAndPeekOnAnEmptyQueueAreAsserted) {
    // This style runs the test binary afresh for the child process instead of only forking, which
    // matters when other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    PriorityQueue<int> queue;
    // The text is matched against the child's error output. The death happens in the child, so
    // this process goes on to the Peek check with its queue untouched.
    EXPECT_DEATH(queue.Dequeue(), "Dequeue on an empty queue");
    EXPECT_DEATH(queue.Peek(), "Peek on an empty queue");
}

}  // namespace
}  // namespace quorble
