// Event<Args...>: a list of listeners called in the order they were added. The one listener mechanism of the
// program: the widgets' events, the services' change and connectivity events, a character's growth, and the
// keyed handlers of the outside services (offer walls, advert network).
//
//   qb::Event<int> onChange;                                    or onChange{rules}: see EventRules below
//   ListenerId id = onChange.AddListener([](int v) { ... });    the token for RemoveListener (never 0)
//   onChange.RemoveListener(id);                                an unknown token does nothing
//   onChange.AddListener("MyHandler", [](int v) { ... });       keyed: adding a key already there replaces its
//   onChange.RemoveListener("MyHandler");                       listener in place, so "remove, then add" (or
//                                                               adding twice) leaves one
//   onChange.SetListener([](int v) { ... });                    removes every listener, then adds this one: for
//                                                               a callback that a setter replaces
//   onChange.Invoke(5);                                         the owner raises it
//
// Invoke calls the listeners registered when it starts, in the order they were first added (a replaced key
// keeps its place). During a call:
//   - a listener added (also a key removed and added again) waits for the next call;
//   - a listener removed is skipped from its removal on, unless the rules keep it (removedStillCalled);
//   - a keyed listener replaced is called in its new form if the call has not reached it yet;
//   - listeners may invoke the event again and may destroy it; every function stays alive while it runs.
// What a throwing listener does is the rules' choice: by default the error leaves Invoke and the listeners
// after it do not run in that call. An empty function is refused (token 0, nothing changes).
// Copies start with no listeners and keep the rules (a copied widget must not call its original's handlers);
// assigning one leaves the target as it is. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qb {

using ListenerId = std::uint32_t;  // 0 is never handed out

// The rules an event keeps, chosen by its owner (each user's own: the UI's and the services' log a throwing
// listener, a character's growth calls what it began with).
struct EventRules {
    // Given each error a listener throws (null when it is not a std::exception); the call's other listeners
    // still run. Null: the error leaves Invoke, the listeners after the throwing one are not called.
    void (*listenerFailed)(const std::exception* error) = nullptr;
    // Whether a listener removed during a call is still called by that call (as a copied delegate list is),
    // instead of being skipped from its removal on.
    bool removedStillCalled = false;
};

template <typename... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    Event() = default;
    explicit Event(EventRules rules) : rules_(rules) {}
    Event(const Event& other) : rules_(other.rules_) {}
    Event& operator=(const Event&) { return *this; }

    ListenerId AddListener(Listener listener) {
        if (!listener) return 0;
        entries_.push_back(std::make_shared<Entry>(NextId(), false, std::string(), std::move(listener)));
        return entries_.back()->id;
    }
    // A keyed listener; a key already there keeps its place and token and takes the new function.
    ListenerId AddListener(std::string key, Listener listener) {
        if (!listener) return 0;
        for (std::shared_ptr<Entry>& slot : entries_) {
            if (!slot->keyed || slot->key != key) continue;
            // A fresh entry, so a call that holds the old one finds the new function and a running one survives.
            auto fresh = std::make_shared<Entry>(slot->id, true, std::move(key), std::move(listener));
            slot->replacement = fresh;
            slot = std::move(fresh);
            return slot->id;
        }
        entries_.push_back(std::make_shared<Entry>(NextId(), true, std::move(key), std::move(listener)));
        return entries_.back()->id;
    }
    // RemoveAllListeners, then AddListener (an empty function leaves none).
    ListenerId SetListener(Listener listener) {
        RemoveAllListeners();
        return AddListener(std::move(listener));
    }

    // Whether a listener was removed.
    bool RemoveListener(ListenerId id) {
        return RemoveWhere([id](const Entry& e) { return e.id == id; });
    }
    bool RemoveListener(std::string_view key) {
        return RemoveWhere([key](const Entry& e) { return e.keyed && e.key == key; });
    }
    void RemoveAllListeners() {
        for (const std::shared_ptr<Entry>& e : entries_) e->removed = true;
        entries_.clear();
    }

    bool Contains(std::string_view key) const {
        for (const std::shared_ptr<Entry>& e : entries_)
            if (e->keyed && e->key == key) return true;
        return false;
    }
    std::size_t ListenerCount() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }
    const EventRules& Rules() const { return rules_; }

    void Invoke(Args... args) const {
        if (entries_.empty()) return;
        // Read before any listener runs: one may destroy the event.
        const EventRules rules = rules_;
        if (entries_.size() == 1) {  // most events have one listener: no list to copy
            const std::shared_ptr<Entry> only = entries_.front();
            Call(*only, rules, args...);
            return;
        }
        const std::vector<std::shared_ptr<Entry>> snapshot = entries_;
        for (const std::shared_ptr<Entry>& held : snapshot) Call(*held, rules, args...);
    }

private:
    struct Entry {
        Entry(ListenerId id, bool keyed, std::string key, Listener listener)
            : id(id), keyed(keyed), key(std::move(key)), listener(std::move(listener)) {}
        ListenerId id;
        bool keyed;
        bool removed = false;
        std::string key;
        Listener listener;
        std::shared_ptr<Entry> replacement;  // the entry that took this key's place
    };

    static void Call(const Entry& held, const EventRules& rules, const Args&... args) {
        const Entry* e = &held;
        while (e->replacement) e = e->replacement.get();
        if (e->removed && !rules.removedStillCalled) return;
        if (!rules.listenerFailed) {
            e->listener(args...);
            return;
        }
        try {
            e->listener(args...);
        } catch (const std::exception& error) {
            rules.listenerFailed(&error);
        } catch (...) {
            rules.listenerFailed(nullptr);
        }
    }

    template <typename Match>
    bool RemoveWhere(const Match& match) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (!match(**it)) continue;
            (*it)->removed = true;  // a call under way holds it and skips it
            entries_.erase(it);
            return true;
        }
        return false;
    }

    ListenerId NextId() {
        if (++lastId_ == 0) ++lastId_;
        return lastId_;
    }

    std::vector<std::shared_ptr<Entry>> entries_;
    EventRules rules_;
    ListenerId lastId_ = 0;
};

}  // namespace qb
