// TestDisplay: an X display for tests that open a window — the one in DISPLAY when it answers, otherwise a
// private Xvfb started once for the test process (and stopped when the process ends).
//
//   if (!qb::test::TestDisplay::Ensure()) GTEST_SKIP() << qb::test::TestDisplay::SkipReason();
//
// Software OpenGL comes from Mesa (llvmpipe) on that display. Nothing here is needed by headless tests.
#pragma once

#include <string>

namespace qb::test {

class TestDisplay {
public:
    // True when a window can be opened now (starts Xvfb on first need; later calls give the same answer).
    static bool Ensure();
    // Why Ensure said no, for GTEST_SKIP (empty when it said yes).
    static const std::string& SkipReason();
};

}  // namespace qb::test
