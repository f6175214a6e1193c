// Opening a window where none can be opened: refused with a reason, nothing left behind. No display needed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/window/Window.h"

namespace qb {
namespace {

TEST(WindowCreateTest, SizesBelowOnePixelAreRefusedBeforeAnyDisplayIsTouched) {
    for (auto [w, h] : {std::pair{0, 960}, std::pair{540, 0}, std::pair{-1, -1}}) {
        auto made = Window::Create(WindowDef{.width = w, .height = h});
        ASSERT_FALSE(made);
        EXPECT_EQ(made.ErrorMessage(), "Window size " + std::to_string(w) + " x " + std::to_string(h) +
                                           " refused: both sides must be at least 1");
    }
}

// SDL's dummy video driver stands for a machine without a display: the program must hear "no" and go headless.
TEST(WindowCreateTest, WithoutADisplayTheCheckSaysNoAndCreateFailsCleanly) {
    const char* old = std::getenv("SDL_VIDEODRIVER");
    std::string saved = old ? old : "";
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    EXPECT_FALSE(Window::DisplayAvailable());
    for (int attempt = 0; attempt < 2; ++attempt) {  // a failed attempt leaves nothing that blocks the next
        auto made = Window::Create();
        ASSERT_FALSE(made);
        EXPECT_EQ(made.ErrorMessage().rfind("No display", 0), 0u) << made.ErrorMessage();
    }
    if (old)
        setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_VIDEODRIVER");
}

}  // namespace
}  // namespace qb
