// Collision: the other side of a contact.
#include "platform/physics/Collision.h"

#include "platform/physics/Collider.h"

namespace qb {

GameObject& Collision::gameObject() const { return collider->gameObject(); }

}  // namespace qb
