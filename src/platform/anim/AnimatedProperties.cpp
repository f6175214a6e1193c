// The property-resolver registry and the built-in transform properties.
#include "platform/anim/AnimatedProperties.h"

#include <vector>

namespace qb {
namespace {

struct Entry {
    int id;
    std::string property;
    PropertyResolver resolver;
};

// The list is made on first use, so a resolver registered while another file's globals are being
// initialised finds it ready.
std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
}

int gNextId = 1;

// The setters hold a Ref and look the object up on each call, so a binding that outlives its
// object does nothing.
std::optional<PropertyBinding> BuiltIn(GameObject& target, std::string_view property) {
    Ref<GameObject> ref(target);
    if (property == "position")
        return PropertyBinding{3, [ref](const Vector4& v) {
                                   if (GameObject* o = ref.Get()) o->transform().SetLocalPosition(Vector3(v));
                               }};
    if (property == "scale")
        return PropertyBinding{3, [ref](const Vector4& v) {
                                   if (GameObject* o = ref.Get()) o->transform().SetLocalScale(Vector3(v));
                               }};
    // Above one half the object is active: a clip switches parts on and off with keys of 0 and 1.
    if (property == "active")
        return PropertyBinding{1, [ref](const Vector4& v) {
                                   // The comparison is strict: a value of exactly 0.5 leaves the
                                   // object inactive.
                                   if (GameObject* o = ref.Get()) o->SetActive(v.x > 0.5f);
                               }};
    return std::nullopt;
}

}  // namespace

int AnimatedProperties::Register(std::string_view property, PropertyResolver resolver) {
    // Ids count up from 1 and are not handed out again after Unregister, so an old id cannot
    // remove a later resolver.
    int id = gNextId++;
    Entries().push_back({id, std::string(property), std::move(resolver)});
    return id;
}

void AnimatedProperties::Unregister(int id) {
    // An unknown id matches no entry and changes nothing.
    std::erase_if(Entries(), [id](const Entry& e) { return e.id == id; });
}

std::optional<PropertyBinding> AnimatedProperties::Resolve(GameObject& target, std::string_view property) {
    // A resolver may register others; walk a copy.
    std::vector<PropertyResolver> candidates;
    for (const Entry& e : Entries())
        if (e.property == property) candidates.push_back(e.resolver);
    // A binding with an empty setter counts as not recognised, and the search goes on with the
    // next resolver.
    for (const PropertyResolver& resolver : candidates)
        if (std::optional<PropertyBinding> binding = resolver(target); binding && binding->set) return binding;
    // The built-in names come last, so a registered resolver for "scale" takes precedence over the
    // built-in one.
    return BuiltIn(target, property);
}

}  // namespace qb
