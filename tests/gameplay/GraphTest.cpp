// The path graph: edges as added and modified, and Dijkstra's paths with their tie rule.
#include "gameplay/Graph.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace quorble {
namespace {

using Edges = std::vector<std::pair<int, int>>;

Graph Make(int vertices, const std::vector<std::tuple<int, int, int>>& edges) {
    Graph graph(vertices);
    for (auto [from, to, weight] : edges) graph.AddEdge(from, to, weight);
    return graph;
}

Edges PairsOf(const Graph& graph, int vertex) {
    Edges out;
    for (const Graph::Edge& e : graph.Edges(vertex)) out.emplace_back(e.destination, e.weight);
    return out;
}

TEST(GraphTest, EdgesKeepTheirOrderAndModifyChangesEveryCopyButAddsNone) {
    Graph graph = Make(3, {{0, 2, 1}, {0, 1, 1}, {0, 2, 1}});
    EXPECT_EQ(PairsOf(graph, 0), (Edges{{2, 1}, {1, 1}, {2, 1}})) << "an edge added twice stays twice";
    graph.ModifyEdge(0, 2, 10);
    EXPECT_EQ(PairsOf(graph, 0), (Edges{{2, 10}, {1, 1}, {2, 10}}));
    graph.ModifyEdge(1, 0, 10);
    EXPECT_TRUE(graph.Edges(1).empty()) << "a missing edge stays missing";
    EXPECT_EQ(Graph(0).Vertices(), 0);
}

TEST(GraphTest, ShortestPaths) {
    // Edges both ways: {a, b, weight}.
    auto twoWay = [](int vertices, const std::vector<std::tuple<int, int, int>>& links) {
        Graph graph(vertices);
        for (auto [a, b, w] : links) {
            graph.AddEdge(a, b, w);
            graph.AddEdge(b, a, w);
        }
        return graph;
    };
    struct Case {
        const char* name;
        Graph graph;
        int from, to;
        std::vector<int> path;
    };
    // A–B–C with B breaking (weights 10 around it): the only way still runs through B.
    Case cases[] = {
        {"through a breaking part when nothing else leads there", twoWay(3, {{0, 1, 10}, {1, 2, 10}}), 0, 2, {0, 1, 2}},
        // The same with a detour A–D–E–C of whole parts (cost 3 against 20).
        {"round a breaking part",
         twoWay(5, {{0, 1, 10}, {1, 2, 10}, {0, 3, 1}, {3, 4, 1}, {4, 2, 1}}),
         0,
         2,
         {0, 3, 4, 2}},
        // S linked to 2 before 1, both to T: equal lengths, and vertex 1 leaves the queue first.
        {"a tie goes to the smaller vertex", Make(4, {{0, 2, 1}, {0, 1, 1}, {2, 3, 1}, {1, 3, 1}}), 0, 3, {0, 1, 3}},
        {"a tie, neighbours listed the other way",
         Make(4, {{0, 1, 1}, {0, 2, 1}, {2, 3, 1}, {1, 3, 1}}),
         0,
         3,
         {0, 1, 3}},
        // Both ways cost 3; vertex 2 leaves the queue first (distance 1 against 2), and 1 finds no shorter way.
        {"the path found first stays", Make(4, {{0, 2, 1}, {0, 1, 2}, {2, 3, 2}, {1, 3, 1}}), 0, 3, {0, 2, 3}},
        {"a longer hop count can be shorter",
         Make(4, {{0, 3, 5}, {0, 1, 1}, {1, 2, 1}, {2, 3, 1}}),
         0,
         3,
         {0, 1, 2, 3}},
        {"an unreachable target is the path alone", Make(3, {{0, 1, 1}}), 0, 2, {2}},
        {"a one-way edge is not walked backwards", Make(2, {{1, 0, 1}}), 0, 1, {1}},
        {"from a vertex to itself", twoWay(2, {{0, 1, 1}}), 1, 1, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.graph.ShortestPath(c.from, c.to), c.path);
    }
}

TEST(GraphTest, RaisedWeightsTurnAPathAsideOnlyWhereTheDetourIsCheaper) {
    // A 3 × 3 grid, row by row; raising every edge of the middle vertex sends the corner-to-corner path round.
    Graph graph(9);
    auto link = [&](int a, int b) {
        graph.AddEdge(a, b, 1);
        graph.AddEdge(b, a, 1);
    };
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            if (c < 2) link(3 * r + c, 3 * r + c + 1);
            if (r < 2) link(3 * r + c, 3 * r + c + 3);
        }
    EXPECT_EQ(graph.ShortestPath(1, 7), (std::vector<int>{1, 4, 7}));
    for (int n : {1, 3, 5, 7}) {
        graph.ModifyEdge(4, n, 10);
        graph.ModifyEdge(n, 4, 10);
    }
    EXPECT_EQ(graph.ShortestPath(1, 7), (std::vector<int>{1, 0, 3, 6, 7}))
        << "cost 4 against 20, the smaller side first";
    EXPECT_EQ(graph.ShortestPath(0, 8), (std::vector<int>{0, 1, 2, 5, 8}));
}

}  // namespace
}  // namespace quorble
