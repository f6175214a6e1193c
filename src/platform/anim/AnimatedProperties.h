// The hooks through which animation curves reach the properties of objects (scale, alpha, colour...).
//
// A curve names a property ("scale", "alpha") and, optionally, a child path below the animator's object. When
// an animator first needs the curve it asks this registry to resolve the name on the target object; the
// resolvers registered for that name are tried in registration order and the first that recognises the
// object gives a PropertyBinding: how many floats the property takes and a setter.
//
//   // a UI module makes canvas-group alpha animatable:
//   AnimatedProperties::RegisterComponent<CanvasGroup>("alpha", 1,
//       [](CanvasGroup& group, const Vector4& v) { group.SetAlpha(v.x); });
//
// Built in: "position" (local position, 3 floats) and "scale" (local scale, 3 floats) of the target's
// transform, and "active" (1 float: the object is active while it is above 0.5). The names "alpha" (1 float) and "color" (4 floats, r g b a) are left to the UI and render
// modules. A setter keeps Refs, never raw pointers: it is called on later frames and must do nothing once its
// target is gone. The registry lives for the whole run. Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/Math.h"
#include "platform/scene/GameObject.h"

namespace qb {

// One resolved property of one object.
struct PropertyBinding {
    int size = 0;                                   // floats the property takes, 1..4
    std::function<void(const Vector4& value)> set;  // the curve's value; components past `size` are 0
};

// Recognises a property on an object, or gives nothing when the object lacks it.
using PropertyResolver = std::function<std::optional<PropertyBinding>(GameObject& target)>;

class AnimatedProperties {
public:
    // Adds a resolver for a property name; the id removes it again.
    static int Register(std::string_view property, PropertyResolver resolver);
    static void Unregister(int id);

    // A resolver for a property of component T: the binding exists when the target carries a T.
    template <typename T>
    static int RegisterComponent(std::string_view property, int size, std::function<void(T&, const Vector4&)> set) {
        return Register(property, [size, set](GameObject& target) -> std::optional<PropertyBinding> {
            T* component = target.GetComponent<T>();
            if (!component) return std::nullopt;
            Ref<T> ref(component);
            return PropertyBinding{size, [ref, set](const Vector4& value) {
                                       if (T* c = ref.Get()) set(*c, value);
                                   }};
        });
    }

    // The binding of `property` on `target`: the first registered resolver that recognises it, else the
    // built-in one, else nothing.
    static std::optional<PropertyBinding> Resolve(GameObject& target, std::string_view property);
};

}  // namespace qb
