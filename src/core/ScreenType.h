// ScreenType: the screen class by height over width, fixed for the run (camera settings and UI scaling).
#pragma once

namespace quorble {

enum class ScreenType { Undefined = 0, Tablet = 1, Normal = 2, TallPhone = 3 };

}  // namespace quorble
