// The arena's path graph: adjacency lists and Dijkstra over the core priority queue.
#include "gameplay/Graph.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <utility>

#include "core/PriorityQueue.h"
#include "platform/base/Assert.h"

namespace quorble {

// Stores directed weighted edges per source vertex and searches them for cheapest routes. AddEdge
// and ModifyEdge change the lists that ShortestPath later reads, and vertex numbers index those
// lists directly, so CheckVertex guards the entry points. The constructor sizes the lists from the
// clamped member, not the raw parameter: -3 gives no vertices.
Graph::Graph(int vertices) : vertices(std::max(0, vertices)), adjacency(static_cast<std::size_t>(this->vertices)) {
    QB_ASSERT(vertices >= 0, "Graph needs a vertex count of 0 or more");
}

void Graph::CheckVertex(int vertex) const {
    QB_ASSERT(vertex >= 0 && vertex < vertices, "Graph: vertex index outside the graph");
}

const std::vector<Graph::Edge>& Graph::Edges(int vertex) const {
    CheckVertex(vertex);
    return adjacency[static_cast<std::size_t>(vertex)];
}

void Graph::AddEdge(int sourceIndex, int destIndex, int weight) {
    CheckVertex(sourceIndex);
    CheckVertex(destIndex);
    QB_ASSERT(weight > 0, "Graph: edge weights must be positive");
    adjacency[static_cast<std::size_t>(sourceIndex)].push_back({destIndex, weight});
}

void Graph::ModifyEdge(int sourceIndex, int destIndex, int weight) {
    CheckVertex(sourceIndex);
    QB_ASSERT(weight > 0, "Graph: edge weights must be positive");
    // No early exit: parallel edges to the same destination all take the new weight.
    for (Edge& edge : adjacency[static_cast<std::size_t>(sourceIndex)])
        if (edge.destination == destIndex) edge.weight = weight;
}

// Settles distances outward from the source, then walks the parents back from the destination.
// With edges 0→1 (10), 0→2 (1) and 2→1 (1), vertex 1 first gets distance 10, then 2 through vertex
// 2, and the result is [0, 2, 1].
std::vector<int> Graph::ShortestPath(int sourceIndex, int destIndex) const {
    CheckVertex(sourceIndex);
    CheckVertex(destIndex);
    const auto count = static_cast<std::size_t>(vertices);
    std::vector<int> dist(count, INT_MAX);
    std::vector<int> parent(count, -1);
    dist[static_cast<std::size_t>(sourceIndex)] = 0;

    // (distance, vertex): pairs order by distance, then by vertex index.
    PriorityQueue<std::pair<int, int>> queue;
    queue.Enqueue({0, sourceIndex});
    while (queue.Count() > 0) {
        int u = queue.Dequeue().second;
        // Outdated entries are processed again with u's current distance; they relax nothing new.
        const std::int64_t du = dist[static_cast<std::size_t>(u)];
        for (const Edge& edge : adjacency[static_cast<std::size_t>(u)]) {
            const auto v = static_cast<std::size_t>(edge.destination);
            // Summed in 64 bits, since a large distance plus a weight could overflow int.
            const std::int64_t candidate = du + edge.weight;
            if (candidate < dist[v]) {
                dist[v] = static_cast<int>(std::min<std::int64_t>(candidate, INT_MAX - 1));
                parent[v] = u;
                queue.Enqueue({dist[v], edge.destination});
            }
        }
    }

    std::vector<int> path;
    // The source keeps parent -1, which ends the walk; so does an unreached destination, leaving
    // it alone in the path.
    for (int v = destIndex; v != -1; v = parent[static_cast<std::size_t>(v)]) path.push_back(v);
    std::reverse(path.begin(), path.end());
    return path;
}

}  // namespace quorble
