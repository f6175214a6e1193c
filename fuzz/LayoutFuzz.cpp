// UI layout files: the input is read as the asset store reads a JSON file, built into a widget tree, laid out
// and drawn for a frame, then destroyed.
#include <cstddef>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "platform/json/Json.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/UILayoutReader.h"
#include "support/FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto parsed = qb::json::Parse(qb::fuzz::Text(data, size));
    if (!parsed) return 0;
    const qb::Json& layout = parsed.Value();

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
