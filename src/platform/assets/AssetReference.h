// AssetReference: a reference to one catalogue entry, as a component or a table holds it: the entry's key.
//
//   qb::AssetReference arena{"Arena_Ring"};
//   auto description = co_await AddressablesManager::I()->Load<qb::TemplateAsset>(arena);
//
// A value type; the key is not checked until something loads it.
#pragma once

#include <string>

namespace qb {

struct AssetReference {
    std::string runtimeKey;

    AssetReference() = default;
    explicit AssetReference(std::string key) : runtimeKey(std::move(key)) {}

    // Whether it names a key at all.
    bool RuntimeKeyIsValid() const { return !runtimeKey.empty(); }
    // The key, as log lines show the reference.
    std::string ToString() const { return runtimeKey; }
};

}  // namespace qb
