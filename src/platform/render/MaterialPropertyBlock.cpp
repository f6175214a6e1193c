// Property blocks: small name → value lists (a handful of entries, so a scan beats a map).
#include "platform/render/MaterialPropertyBlock.h"

namespace qb {
namespace {

// Overwrites the entry of that name or appends a new one, so each name occurs at most once in a
// list and keeps the place of its first Set. That place counts in operator==, which compares the
// vectors in order: setting A then B gives a block unequal to one set B then A.
template <typename T>
void Put(std::vector<std::pair<std::string, T>>& list, std::string_view name, const T& value) {
    for (auto& [key, v] : list)
        if (key == name) {
            v = value;
            return;
        }
    list.emplace_back(std::string(name), value);
}

// Returns a copy, or nullopt for an absent name, which lets the Find methods tell a stored 0 from
// a missing entry where GetFloat cannot.
template <typename T>
std::optional<T> Get(const std::vector<std::pair<std::string, T>>& list, std::string_view name) {
    for (const auto& [key, v] : list)
        if (key == name) return v;
    return std::nullopt;
}

}  // namespace

void MaterialPropertyBlock::SetColor(std::string_view name, const Color& value) { Put(colors_, name, value); }
void MaterialPropertyBlock::SetFloat(std::string_view name, float value) { Put(floats_, name, value); }
Color MaterialPropertyBlock::GetColor(std::string_view name) const { return FindColor(name).value_or(Color(0)); }
float MaterialPropertyBlock::GetFloat(std::string_view name) const { return FindFloat(name).value_or(0.0f); }
std::optional<Color> MaterialPropertyBlock::FindColor(std::string_view name) const { return Get(colors_, name); }
std::optional<float> MaterialPropertyBlock::FindFloat(std::string_view name) const { return Get(floats_, name); }

void MaterialPropertyBlock::Clear() {
    colors_.clear();
    floats_.clear();
}

}  // namespace qb
