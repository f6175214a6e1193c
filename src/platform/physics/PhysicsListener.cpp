// PhysicsListener: the default callbacks mark themselves unused, so they are not called again.
#include "platform/physics/PhysicsListener.h"

namespace qb {

void PhysicsListener::OnCollisionEnter(const Collision&) { unusedCallbacks_ |= kEnter; }
void PhysicsListener::OnCollisionStay(const Collision&) { unusedCallbacks_ |= kStay; }
void PhysicsListener::OnCollisionExit(const Collision&) { unusedCallbacks_ |= kExit; }
void PhysicsListener::OnTriggerEnter(Collider&) { unusedCallbacks_ |= kTriggerEnter; }
void PhysicsListener::OnTriggerExit(Collider&) { unusedCallbacks_ |= kTriggerExit; }

}  // namespace qb
