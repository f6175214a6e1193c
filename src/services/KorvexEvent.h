// KorvexEvent: a list of listeners called in the order they were added, the SDK's change events.
//
//   int id = user.onChangeCoin.Add([](int coin) { ... });   returns an id for Remove (never 0)
//   user.onChangeCoin.Remove(id);                            safe during an invoke; unknown ids are ignored
//   user.onChangeCoin.Invoke(5);                             the SDK raises it; main thread only
//
// A listener added during an invoke is first called by the next one; a listener removed during an invoke is
// not called after its removal. A listener that throws is logged at error level and the others still run.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/log/Log.h"

namespace korvex {

template <typename... Args>
class KorvexEvent {
public:
    using Listener = std::function<void(Args...)>;

    // Adds a listener; an empty function is refused (returns 0).
    int Add(Listener listener) {
        if (!listener) return 0;
        int id = ++lastId_;
        entries_.push_back(std::make_shared<Entry>(Entry{id, std::move(listener), false}));
        return id;
    }
    void Remove(int id) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if ((*it)->id == id) {
                (*it)->removed = true;  // a running invoke holds it and skips it
                entries_.erase(it);
                return;
            }
        }
    }
    void Clear() {
        for (auto& e : entries_) e->removed = true;
        entries_.clear();
    }
    int Count() const { return static_cast<int>(entries_.size()); }

    void Invoke(Args... args) const {
        // A copy of the list, so listeners may add or remove listeners (themselves too) while it runs.
        std::vector<std::shared_ptr<Entry>> snapshot = entries_;
        for (const auto& e : snapshot) {
            if (e->removed) continue;
            try {
                e->listener(args...);
            } catch (const std::exception& ex) {
                qb::Log::Error("KorvexEvent listener failed: {0}", ex.what());
            } catch (...) {
                qb::Log::Error("KorvexEvent listener failed");
            }
        }
    }

private:
    struct Entry {
        int id;
        Listener listener;
        bool removed;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
    int lastId_ = 0;
};

}  // namespace korvex
