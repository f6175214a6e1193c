// EventDispatcher: the game's event bus, a scene singleton. Posting is synchronous: every callback of an event
// runs inside the post, in the order it was registered.
//
//   RegisterListener(id, cb)   appends cb (the same callback may be registered more than once)
//   RemoveListener(id, cb)     removes the first equal callback; an id whose list empties is dropped
//   PostEvent(id, sender, args) calls the callbacks registered when the post began; args null means "none"
//
// Misuse is one log line, never an error to the caller. A throwing callback is logged at error level and
// removed for good. Callbacks may register or remove callbacks of the event being posted: the post walks the
// entries it started with, adjusted for removals; new ones are first called by the next post.
#pragma once

#include <unordered_map>
#include <vector>

#include "core/EventCallback.h"
#include "core/EventID.h"
#include "core/SingletonComponent.h"

namespace quorble {

class EventDispatcher : public SingletonComponent<EventDispatcher> {
    QB_COMPONENT(EventDispatcher)
public:
    void RegisterListener(EventID eventID, const EventCallback& callback);
    void RemoveListener(EventID eventID, const EventCallback& callback);
    void PostEvent(EventID eventID, qb::Ref<qb::Component> sender, const EventArgs* args);

    // Drops callbacks bound to destroyed objects, and ids left without callbacks.
    void RemoveRedundancies();
    void ClearAllListener();
    // The number of ids that currently have callbacks.
    int ListenerCount() const { return static_cast<int>(_listenersDict.size()); }

private:
    // One running post: where it is in the list, so removals during the walk can shift it.
    struct PostFrame {
        EventID id;
        std::size_t next;
        std::size_t count;
        std::ptrdiff_t current;  // the running callback's position; -1 once it was removed
    };
    void RemoveAt(EventID eventID, std::size_t position);

    std::unordered_map<EventID, std::vector<EventCallback>> _listenersDict;
    std::vector<PostFrame*> _posts;
};

}  // namespace quorble
