// The event bus.
#include "core/EventDispatcher.h"

#include <algorithm>
#include <exception>

#include "core/EventDispatcherExtension.h"
#include "platform/log/Log.h"

namespace quorble {

// Keeps a list of listeners for each event and calls them one after another, in the order they
// registered, before the post returns. Each running post puts a frame with its progress on a
// stack, and single removals go through RemoveAt, which corrects those frames. Listeners may
// therefore register, remove or post again while being called. A listener that throws is logged
// and dropped, and the post goes on with the next. The component helpers at the end forward to the
// shared dispatcher.
std::string ToString(EventID id) {
    switch (id) {
        case EventID::None: return "None";
        case EventID::CoinChanged: return "CoinChanged";
        case EventID::DiamondChanged: return "DiamondChanged";
        case EventID::PlayerKill: return "PlayerKill";
        case EventID::RankChanged: return "RankChanged";
        case EventID::SetMainMenuNotify: return "SetMainMenuNotify";
    }
    return std::to_string(static_cast<int>(id));
}

void EventDispatcher::RegisterListener(EventID eventID, const EventCallback& callback) {
    if (callback.IsMissing()) {
        qb::Log::Info("AddListener, event {0}, callback = null !!", ToString(eventID));
        return;
    }
    if (eventID == EventID::None) {
        qb::Log::Info("RegisterListener, event = None !!");
        return;
    }
    // Duplicates are kept, so a callback registered twice is called twice. One added during a post
    // of the same event lies beyond that post's count and is first called by a later post.
    _listenersDict[eventID].push_back(callback);
}

void EventDispatcher::RemoveListener(EventID eventID, const EventCallback& callback) {
    if (eventID == EventID::None) {
        qb::Log::Info("RemoveListener, event = None !!");
        return;
    }
    if (callback.IsMissing()) {
        qb::Log::Info("RemoveListener, event {0}, callback = null !!", ToString(eventID));
        return;
    }
    auto it = _listenersDict.find(eventID);
    if (it == _listenersDict.end()) {
        qb::Log::Warning("RemoveListener, event : {0}, no listener found", ToString(eventID));
        return;
    }
    auto& list = it->second;
    // Only the earliest equal entry goes, so a callback registered twice needs two removals.
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] == callback) {
            RemoveAt(eventID, i);
            return;
        }
    }
}

void EventDispatcher::RemoveAt(EventID eventID, std::size_t position) {
    auto it = _listenersDict.find(eventID);
    if (it == _listenersDict.end() || position >= it->second.size()) return;
    it->second.erase(it->second.begin() + static_cast<std::ptrdiff_t>(position));
    // Ends the life of the list, so callers must not touch a reference or iterator to it after
    // this call.
    if (it->second.empty()) _listenersDict.erase(it);
    // Keep every running post of this event on the entries it started with.
    for (PostFrame* f : _posts) {
        if (f->id != eventID) continue;
        // With five listeners and the one at 2 running, next is 3, count 5 and current 2; removing
        // position 0 makes them 2, 4 and 1. Removing an entry at or past count changes none of the
        // three.
        if (position < f->next) --f->next;
        if (position < f->count) --f->count;
        if (f->current == static_cast<std::ptrdiff_t>(position))
            f->current = -1;
        else if (f->current > static_cast<std::ptrdiff_t>(position))
            --f->current;
    }
}

void EventDispatcher::PostEvent(EventID eventID, qb::Ref<qb::Component> sender, const EventArgs* args) {
    if (eventID == EventID::None) {
        qb::Log::Info("PostEvent, event = None !!");
        return;
    }
    qb::Component* from = sender.Get();
    if (!from) {
        qb::Log::Info("PostEvent, event {0}, sender = null !!", ToString(eventID));
        return;
    }
    auto it = _listenersDict.find(eventID);
    if (it == _listenersDict.end()) return;

    // The count is taken once, which bounds the post even if its listeners keep registering more.
    PostFrame frame{eventID, 0, it->second.size(), -1};
    _posts.push_back(&frame);
    while (frame.next < frame.count) {
        auto list = _listenersDict.find(eventID);
        if (list == _listenersDict.end()) break;
        frame.current = static_cast<std::ptrdiff_t>(frame.next);
        EventCallback callback = list->second[frame.next];  // the list may change under the call
        // Advanced before the call so that RemoveAt can step it back. If entry 0 of three removes
        // itself, next returns to 0 and count drops to 2, and the former entry 1 is called next
        // instead of being skipped.
        ++frame.next;
        try {
            callback(from, args);
        } catch (const std::exception& e) {
            qb::Log::Error("Error when PostEvent : {0}, message : {1}", ToString(eventID), e.what());
            // Current is -1 when the listener removed itself before throwing; its old position may
            // by then hold another listener.
            if (frame.current >= 0) RemoveAt(eventID, static_cast<std::size_t>(frame.current));
        } catch (...) {
            qb::Log::Error("Error when PostEvent : {0}, message : {1}", ToString(eventID), "unknown error");
            if (frame.current >= 0) RemoveAt(eventID, static_cast<std::size_t>(frame.current));
        }
    }
    _posts.pop_back();
}

void EventDispatcher::RemoveRedundancies() {
    // The ids are copied first because RemoveAt can erase a map entry, which would break a loop
    // running over the map itself.
    std::vector<EventID> ids;
    for (const auto& [id, list] : _listenersDict) ids.push_back(id);
    for (EventID id : ids) {
        // RemoveAt may drop the id: look the list up again after every removal.
        for (;;) {
            auto it = _listenersDict.find(id);
            if (it == _listenersDict.end()) break;
            auto orphan = std::find_if(it->second.begin(), it->second.end(),
                                       [](const EventCallback& cb) { return cb.IsOrphaned(); });
            if (orphan == it->second.end()) break;
            RemoveAt(id, static_cast<std::size_t>(orphan - it->second.begin()));
        }
    }
}

void EventDispatcher::ClearAllListener() {
    _listenersDict.clear();
    // Ends each running post once its current listener returns, even if that listener registers
    // new ones after the clear.
    for (PostFrame* f : _posts) f->count = 0;
}

void EventDispatcherExtension::RegisterListener(qb::Component&, EventID eventID, const EventCallback& callback) {
    EventDispatcher::I()->RegisterListener(eventID, callback);
}

void EventDispatcherExtension::RemoveListener(qb::Component&, EventID eventID, const EventCallback& callback) {
    EventDispatcher::I()->RemoveListener(eventID, callback);
}

void EventDispatcherExtension::PostEvent(qb::Component& sender, EventID eventID, const EventArgs& args) {
    // Listeners get a pointer to the caller's own array, so one that needs the values after the
    // post must copy them.
    EventDispatcher::I()->PostEvent(eventID, &sender, &args);
}

void EventDispatcherExtension::PostEvent(qb::Component& sender, EventID eventID) {
    EventDispatcher::I()->PostEvent(eventID, &sender, nullptr);
}

}  // namespace quorble
