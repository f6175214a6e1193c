// UI layout files: the input is read as the asset store reads a JSON file, built into a widget tree, laid out
// and drawn for a frame, then destroyed.
#include <cstddef>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "platform/scene/GameObject.h"
#include "platform/ui/UILayoutReader.h"
#include "support/FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto layout = nlohmann::ordered_json::parse(qb::fuzz::Text(data, size), nullptr, false);
    if (layout.is_discarded()) return 0;

    qb::fuzz::FuzzWorld world;
    qb::GameObject* root = qb::UILayoutReader::Build(layout);
    world.StepFrames(2);
    if (root) {
        (void)qb::UILayoutReader::FindPath(*root, "Panel/Title");
        qb::Destroy(*root);
        world.StepFrames(1);
    }
    return 0;
}
