// UIEvent: the rules of the widgets' events (a click, a value change, a page centred), which are qb::Event.
//
//   Event<> onClick{kUIEventRules};
//   ListenerId id = button.onClick.AddListener([] { ... });   listeners run in the order added
//   button.onClick.RemoveListener(id);                        safe at any time, also from inside a listener
//   event.Invoke(args...);                                    the widgets call this
//
// Invoke calls exactly the listeners registered when it starts: one added by a listener waits for the next
// Invoke, one removed by a listener during the call is skipped from then on. A listener that throws is logged
// at error level and the others still run. Main thread only.
#pragma once

#include <exception>

#include "platform/base/Event.h"
#include "platform/log/Log.h"

namespace qb {

inline void LogUIListenerFailure(const std::exception* error) {
    if (error)
        Log::Error("UI event listener failed: {0}", error->what());
    else
        Log::Error("UI event listener failed: unknown error");
}

inline constexpr EventRules kUIEventRules{.listenerFailed = &LogUIListenerFailure};

}  // namespace qb
