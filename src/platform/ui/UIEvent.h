// UIEvent<Args...>: the listener list of a widget event (a click, a value change, a page centred).
//
//   ListenerId id = button.onClick.AddListener([] { ... });   listeners run in the order added
//   button.onClick.RemoveListener(id);                        safe at any time, also from inside a listener
//   event.Invoke(args...);                                    the widgets call this
//
// Invoke calls exactly the listeners registered when it starts: one added by a listener waits for the next
// Invoke, one removed by a listener during the call is skipped from then on. A listener that throws is logged
// at error level and the others still run. Main thread only.
#pragma once

#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "platform/log/Log.h"

namespace qb {

using ListenerId = std::uint32_t;  // 0 is never handed out

template <typename... Args>
class UIEvent {
public:
    using Listener = std::function<void(Args...)>;

    UIEvent() = default;
    // Copies start with no listeners: a copied widget must not call its original's handlers.
    UIEvent(const UIEvent&) {}
    UIEvent& operator=(const UIEvent&) { return *this; }

    // Adds a listener; an empty function is refused (0).
    ListenerId AddListener(Listener listener) {
        if (!listener) return 0;
        auto entry = std::make_shared<Entry>(Entry{++lastId_, std::move(listener), true});
        entries_.push_back(entry);
        return entry->id;
    }
    // Removes a listener; an unknown id does nothing.
    void RemoveListener(ListenerId id) {
        for (auto& e : entries_)
            if (e->id == id) e->live = false;
        std::erase_if(entries_, [id](const std::shared_ptr<Entry>& e) { return e->id == id; });
    }
    void RemoveAllListeners() {
        for (auto& e : entries_) e->live = false;
        entries_.clear();
    }
    std::size_t ListenerCount() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }

    void Invoke(Args... args) const {
        auto snapshot = entries_;  // listeners added meanwhile wait for the next call
        for (const auto& e : snapshot) {
            if (!e->live) continue;
            try {
                e->fn(args...);
            } catch (const std::exception& error) {
                Log::Error("UI event listener failed: {0}", error.what());
            } catch (...) {
                Log::Error("UI event listener failed: unknown error");
            }
        }
    }

private:
    struct Entry {
        ListenerId id;
        Listener fn;
        bool live;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
    ListenerId lastId_ = 0;
};

}  // namespace qb
