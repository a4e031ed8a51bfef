/*
 * Picks a home display for the requested window by largest overlap, then shrinks, centres or
 * shifts the window to suit it. All steps work on local copies, so the caller's rectangles stay
 * unchanged.
 */
#include "platform/window_fit.h"

#include <algorithm>
#include <cstdint>

namespace platform {

namespace {

int64_t overlapArea(const ScreenRect& a, const ScreenRect& b) {
  // Edges are summed in 64 bits because x + w can overflow an int; a negative extent means a gap.
  const int64_t w = std::min<int64_t>(int64_t(a.x) + a.w, int64_t(b.x) + b.w) - std::max(a.x, b.x);
  const int64_t h = std::min<int64_t>(int64_t(a.y) + a.h, int64_t(b.y) + b.h) - std::max(a.y, b.y);
  return w > 0 && h > 0 ? w * h : 0;
}

ScreenRect centredIn(const ScreenRect& d, int w, int h) { return {d.x + (d.w - w) / 2, d.y + (d.h - h) / 2, w, h}; }

}  // namespace

ScreenRect fitWindow(const ScreenRect& wanted, const std::vector<ScreenRect>& displays) {
  ScreenRect want = wanted;
  want.w = std::max(want.w, kMinWindowWidth);
  want.h = std::max(want.h, kMinWindowHeight);
  const ScreenRect* home = nullptr;
  int64_t most = 0;
  for (const ScreenRect& d : displays) {
    if (d.w <= 0 || d.h <= 0) continue;
    if (!home) home = &d;  // the primary one, unless the window lies on another
    // Strictly greater, so on a tie the earlier display keeps the window.
    if (const int64_t a = overlapArea(want, d); a > most) {
      most = a;
      home = &d;
    }
  }
  if (!home) return want;
  const ScreenRect& d = *home;
  if (want.w > d.w || want.h > d.h) {
    // The largest 16:9 picture inside the display, in whole pixels.
    int w = std::min(d.w, int(int64_t(d.h) * 16 / 9));
    int h = int(int64_t(w) * 9 / 16);
    // On a 1280x1024 display this gives 1280x720. The inner min lets the minimum size yield to a
    // smaller display.
    return centredIn(d, std::max(w, std::min(d.w, kMinWindowWidth)), std::max(h, std::min(d.h, kMinWindowHeight)));
  }
  if (most == 0) return centredIn(d, want.w, want.h);
  // The size check above keeps the upper bound from falling below the lower, which clamp requires.
  want.x = std::clamp(want.x, d.x, d.x + d.w - want.w);
  want.y = std::clamp(want.y, d.y, d.y + d.h - want.h);
  return want;
}

}  // namespace platform
