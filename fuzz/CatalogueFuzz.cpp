// The content catalogue: the input is read as a catalogue (the shipped one, or the remote one start-up
// downloads) and merged with a shipped-like catalogue both ways, as an update is.
#include <cstddef>
#include <cstdint>

#include "platform/assets/Catalogue.h"
#include "support/FuzzWorld.h"

namespace {

constexpr const char* kShipped = R"({"remote": "", "entries": [
  {"key": "SkinConfig", "kind": "json", "file": "tables/SkinConfig.json", "size": 5256},
  {"key": "Arena_Ring", "kind": "template", "template": "Arena_Ring", "file": "arenas/Arena_Ring.json"},
  {"key": "MainMenuUI", "kind": "json", "file": "ui/MainMenuUI.json"}]})";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qb::fuzz::FuzzWorld world;
    auto read = qb::Catalogue::Parse(qb::fuzz::Text(data, size), "remote catalogue");
    if (!read) return 0;
    qb::Catalogue catalogue = read.Value();
    (void)catalogue.Find("SkinConfig");

    qb::Catalogue shipped = qb::Catalogue::Parse(kShipped, "catalogue").Value();
    (void)shipped.Merge(catalogue);
    (void)catalogue.Merge(qb::Catalogue::Parse(kShipped, "catalogue").Value());
    return 0;
}
