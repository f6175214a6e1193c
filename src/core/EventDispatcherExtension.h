// EventDispatcherExtension: register, remove and post from any component through the event bus.
#pragma once

#include "core/EventDispatcher.h"

namespace quorble {

class EventDispatcherExtension {
public:
    // `sender` is not used for registration: listeners are identified by their callbacks.
    static void RegisterListener(qb::Component& sender, EventID eventID, const EventCallback& callback);
    static void RemoveListener(qb::Component& sender, EventID eventID, const EventCallback& callback);
    static void PostEvent(qb::Component& sender, EventID eventID, const EventArgs& args);
    static void PostEvent(qb::Component& sender, EventID eventID);
};

}  // namespace quorble
