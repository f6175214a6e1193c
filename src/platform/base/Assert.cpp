// The assertion failure path: one error line, then abort.
#include "platform/base/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace qb::detail {

void AssertFailed(const char* expression, const char* message, const char* file, int line) {
    std::fprintf(stderr, "Assertion failed: %s (%s) at %s:%d\n", message, expression, file, line);
    std::fflush(stderr);
    std::abort();
}

}  // namespace qb::detail
