// ScopedLogCapture: the log captured for as long as the object lives, for tests without a TestWorld.
#pragma once

#include "platform/log/Log.h"

namespace qb::test {

class ScopedLogCapture {
public:
    ScopedLogCapture() { Log::AddSink(&sink); }
    ~ScopedLogCapture() { Log::RemoveSink(&sink); }
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

    CaptureLogSink sink;
};

}  // namespace qb::test
