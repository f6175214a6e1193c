// Error tiers, written down once:
//   1. A programmer's mistake (a broken invariant the code itself controls): QB_ASSERT, which logs and aborts.
//   2. Bad data from outside (a file, a table row, a backend answer): a log line and a safe value.
//   3. Operations on files, network and JSON: a Result value that the caller must look at.
#pragma once

namespace qb::detail {
[[noreturn]] void AssertFailed(const char* expression, const char* message, const char* file, int line);
}

#define QB_ASSERT(condition, message)                                                          \
    do {                                                                                       \
        if (!(condition)) ::qb::detail::AssertFailed(#condition, message, __FILE__, __LINE__); \
    } while (false)
