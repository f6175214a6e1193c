// KeyedEvent: an outside service's event with subscriptions named by a key, as the service's own events are
// added and removed by handler.
//
//   Tapjoy::OnConnectSuccess().Remove("MyHandler");          nothing when no such subscription
//   Tapjoy::OnConnectSuccess().Add("MyHandler", [] { ... }); so "remove, then add" always leaves one
//   event.Invoke();                                          every subscription, in the order added
//
// Adding a key already there replaces its handler in place (as the advert network's handlers do), so adding
// twice also leaves one; handlers run in the order their keys were first added. A subscription added during
// Invoke is called from the next Invoke on; one removed during Invoke (also by itself) is not called after its
// removal. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qb {

template <typename... Args>
class KeyedEvent {
public:
    using Handler = std::function<void(Args...)>;

    void Add(std::string key, Handler handler) {
        for (Entry& e : entries_)
            if (e.key == key) {
                e.handler = std::move(handler);
                return;
            }
        entries_.push_back({++serial_, std::move(key), std::move(handler)});
    }
    // Whether a subscription was removed.
    bool Remove(std::string_view key) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->key != key) continue;
            entries_.erase(it);
            return true;
        }
        return false;
    }
    bool Contains(std::string_view key) const {
        for (const Entry& e : entries_)
            if (e.key == key) return true;
        return false;
    }
    int Count() const { return static_cast<int>(entries_.size()); }
    void Clear() { entries_.clear(); }

    void Invoke(Args... args) {
        // The handlers may change the list: walk the serials taken now, calling only those still there.
        std::vector<std::uint64_t> serials;
        serials.reserve(entries_.size());
        for (const Entry& e : entries_) serials.push_back(e.serial);
        for (std::uint64_t serial : serials) {
            Handler handler;
            for (const Entry& e : entries_)
                if (e.serial == serial) handler = e.handler;
            if (handler) handler(args...);
        }
    }

private:
    struct Entry {
        std::uint64_t serial;
        std::string key;
        Handler handler;
    };
    std::vector<Entry> entries_;
    std::uint64_t serial_ = 0;
};

}  // namespace qb
