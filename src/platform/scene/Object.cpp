// The object table behind generational ids.
#include "platform/scene/Object.h"

namespace qb {
namespace {

// Gives each object a table slot while it lives and recycles the slot afterwards, with the
// generation telling successive users apart.
object_detail::ObjectTable& Table() {
    object_detail::ObjectTable& t = object_detail::table;
    if (t.slots.empty()) t.slots.push_back({});  // slot 0: the null id
    return t;
}

}  // namespace

Object::Object(std::string_view name) : name_(name) {
    object_detail::ObjectTable& t = Table();
    std::uint32_t index;
    if (!t.freeSlots.empty()) {
        index = t.freeSlots.back();
        t.freeSlots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(t.slots.size());
        t.slots.push_back({});
    }
    // Taken after the push_back, which may move the slots.
    object_detail::Slot& slot = t.slots[index];
    slot.object = this;
    // The generation steps here and in the destructor: a slot's first object gets 1, its death
    // makes it 2, and the next object gets 3.
    ++slot.generation;
    id_ = {index, slot.generation};
    ++t.live;
}

Object::~Object() {
    object_detail::ObjectTable& t = Table();
    object_detail::Slot& slot = t.slots[id_.index];
    slot.object = nullptr;
    ++slot.generation;  // every old handle now misses
    t.freeSlots.push_back(id_.index);
    --t.live;
}

std::size_t Object::LiveCount() { return object_detail::table.live; }

}  // namespace qb
