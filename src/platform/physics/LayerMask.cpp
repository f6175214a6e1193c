// Layer names: a process-wide table, as tags are.
#include "platform/physics/LayerMask.h"

#include <array>
#include <set>

#include "platform/log/Log.h"

namespace qb {
namespace {

// Keeps the layer names in one table, built at first use, and turns names into indices and bit
// masks. Lookups run through the table and skip unnamed slots, so an empty name finds no layer. A
// failed lookup gives -1, which Bit turns into 0, so GetMask needs no test of its own.
std::array<std::string, LayerMask::kLayerCount>& Names() {
    static std::array<std::string, LayerMask::kLayerCount> names = [] {
        std::array<std::string, LayerMask::kLayerCount> n;
        n[0] = "Default";
        return n;
    }();
    return names;
}

// Unknown names are reported once each: game code asks for the same name at every contact.
void ReportUnknown(std::string_view name) {
    static std::set<std::string, std::less<>> reported;
    if (reported.find(name) != reported.end()) return;
    reported.emplace(name);
    Log::Warning("LayerMask: no layer is named '{0}'", name);
}

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    const auto& names = Names();
    for (int i = 0; i < kLayerCount; ++i)
        if (!names[i].empty() && names[i] == name) return i;
    ReportUnknown(name);
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= kLayerCount) return {};
    return Names()[layer];
}

std::uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    std::uint32_t mask = 0;
    // With "Battlefield" on layer 8 and an unknown second name, the mask is 1 << 8 | 0 = 256.
    for (std::string_view name : names) mask |= Bit(NameToLayer(name));
    return mask;
}

void LayerMask::SetLayerName(int layer, std::string_view name) {
    if (layer < 0 || layer >= kLayerCount) {
        Log::Error("LayerMask.SetLayerName: layer {0} is outside 0..31", layer);
        return;
    }
    auto& names = Names();
    // Clearing a name skips the duplicate test, because many layers are unnamed at once. The i !=
    // layer test lets a layer be given its present name again.
    if (!name.empty())
        for (int i = 0; i < kLayerCount; ++i)
            if (i != layer && names[i] == name) {
                Log::Error("LayerMask.SetLayerName: '{0}' already names layer {1}", name, i);
                return;
            }
    names[layer] = std::string(name);
}

}  // namespace qb
