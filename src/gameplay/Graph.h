// Graph: the weighted directed graph of an arena's parts, and its shortest paths (Dijkstra's algorithm).
//
//   Graph graph(parts.size());             one vertex per part: vertex i is the part whose Index is i
//   graph.AddEdge(0, 1, 1);                appends (1, weight 1) to vertex 0's list; a pair added twice stays twice
//   graph.ModifyEdge(0, 1, 10);            every pair 0 → 1 gets weight 10; a missing edge stays missing
//   std::vector<int> path = graph.ShortestPath(0, 5);   [0, ..., 5]; [5] when 5 cannot be reached; [s] for s → s
//
// Ties: a vertex's parent changes only on a strictly shorter distance, and vertices leave the queue in order
// of distance, then of index (smallest first), so of two equally short paths the one found first stays.
// Weights must be positive. Vertex indices outside 0 .. Vertices() − 1 are a programmer's mistake (asserted).
#pragma once

#include <vector>

namespace quorble {

class Graph {
public:
    struct Edge {
        int destination = 0;
        int weight = 1;
    };

    // An empty adjacency list for each of `vertices` vertices (0 or more).
    explicit Graph(int vertices = 0);

    int Vertices() const { return vertices; }
    // Vertex u's outgoing pairs, in the order they were added.
    const std::vector<Edge>& Edges(int vertex) const;

    void AddEdge(int sourceIndex, int destIndex, int weight);
    void ModifyEdge(int sourceIndex, int destIndex, int weight);
    // The vertices from source to destination, both included (see the top of this file).
    std::vector<int> ShortestPath(int sourceIndex, int destIndex) const;

private:
    void CheckVertex(int vertex) const;

    int vertices;
    std::vector<std::vector<Edge>> adjacency;
};

}  // namespace quorble
