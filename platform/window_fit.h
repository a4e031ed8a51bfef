// Window fitting: where a window opens, given the place it asks for and the
// usable area of each display (the desktop less its panels and docks). Pure
// arithmetic on screen pixels, so it is tested without a display.
#pragma once

#include <optional>
#include <vector>

namespace platform {

struct ScreenRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const ScreenRect&) const = default;
};

// The smallest window the game opens.
inline constexpr int kMinWindowWidth = 320, kMinWindowHeight = 180;

// Where a window asking for `wanted` opens among `displays` (usable bounds,
// the first the primary one):
// - on the display it overlaps most, or, overlapping none (a display since
//   unplugged, a place off every screen), on the primary one, centred;
// - a window that fits keeps its size and is moved only as far as it takes
//   to lie wholly inside that display;
// - one that does not fit opens at the largest 16:9 size that does, centred.
// With no display known the wanted place stands as it is; a wanted size under
// the smallest is raised to it.
ScreenRect fitWindow(const ScreenRect& wanted, const std::vector<ScreenRect>& displays);

}  // namespace platform
