// KorvexEvent: the rules of the SDK's change events, which are qb::Event.
//
//   qb::Event<int> onChangeCoin{kKorvexEventRules};
//   qb::ListenerId id = user.onChangeCoin.AddListener([](int coin) { ... });   never 0
//   user.onChangeCoin.RemoveListener(id);                  safe during an invoke; unknown ids are ignored
//   user.onChangeCoin.Invoke(5);                           the SDK raises it; main thread only
//
// A listener added during an invoke is first called by the next one; a listener removed during an invoke is
// not called after its removal. A listener that throws is logged at error level and the others still run.
#pragma once

#include <exception>

#include "platform/base/Event.h"
#include "platform/log/Log.h"

namespace korvex {

inline void LogKorvexListenerFailure(const std::exception* error) {
    if (error)
        qb::Log::Error("KorvexEvent listener failed: {0}", error->what());
    else
        qb::Log::Error("KorvexEvent listener failed");
}

inline constexpr qb::EventRules kKorvexEventRules{.listenerFailed = &LogKorvexListenerFailure};

}  // namespace korvex
