// Behaviour graph files: the input is read and checked against the game's registered tasks, as a
// character's graph is at load.
#include <cstddef>
#include <cstdint>

#include "gameplay/GraphTasks.h"
#include "platform/graph/BehaviourGraph.h"
#include "support/FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qb::fuzz::FuzzWorld world;
    quorble::GraphTasks::RegisterAll();
    (void)qb::BehaviourGraph::Parse(qb::fuzz::Text(data, size), "fuzz");
    return 0;
}
