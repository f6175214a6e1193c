// ComponentLookup: finding a component of a final game type on an object without casting every component.
//
//   BattlePlatformPart* part = ComponentLookup::Find<BattlePlatformPart>(hit->collider->gameObject());
//
// Find<T> gives what object.GetComponent<T>() gives (the first T, components being destroyed included) for a
// final T that declares its own type name (QB_COMPONENT): only a component of that name can be a T, so only
// those are cast. Ground and threat queries ask it for every hit.
#pragma once

#include <string_view>
#include <type_traits>

#include "platform/scene/GameObject.h"

namespace quorble {

struct ComponentLookup {
    template <typename T>
        requires std::is_final_v<T> && std::is_same_v<decltype(&T::TypeName), std::string_view (T::*)() const>
    static T* Find(const qb::GameObject& object) {
        for (const auto& c : object.Components())
            if (c->TypeName() == T::kTypeName)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
};

}  // namespace quorble
