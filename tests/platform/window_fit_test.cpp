// Window fitting: a remembered place opens wholly on a display that is there,
// at most as large as it, and a window too large for it at the largest 16:9
// size that fits, centred.
#include "platform/window_fit.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// A 1280x720 laptop screen with a 32-pixel panel at the top, and a
// 1920x1080 monitor to its right.
const ScreenRect kLaptop{0, 32, 1280, 688};
const ScreenRect kMonitor{1280, 0, 1920, 1080};

TEST(WindowFit, APlaceIsFittedToTheDisplayItOpensOn) {
  struct Case {
    const char* what;
    ScreenRect wanted;
    std::vector<ScreenRect> displays;
    ScreenRect expected;
  } cases[] = {
      {"fits: stays as it was", {100, 100, 960, 540}, {kLaptop}, {100, 100, 960, 540}},
      {"exactly the display", {0, 32, 1280, 688}, {kLaptop}, {0, 32, 1280, 688}},
      // 688 pixels high allow 1223x687 at 16:9.
      {"too big: largest 16:9, centred", {0, 0, 1920, 1080}, {kLaptop}, {28, 32, 1223, 687}},
      {"too wide only", {0, 40, 1600, 400}, {kLaptop}, {28, 32, 1223, 687}},
      {"off-screen: centred on the primary display", {5000, 5000, 800, 450}, {kLaptop}, {240, 151, 800, 450}},
      {"partly off to the right and below: moved in", {1000, 600, 800, 450}, {kLaptop}, {480, 270, 800, 450}},
      {"partly off to the left and above (under the panel)", {-300, 0, 800, 450}, {kLaptop}, {0, 32, 800, 450}},
      {"on the second display, which is there", {1400, 100, 1600, 900}, {kLaptop, kMonitor}, {1400, 100, 1600, 900}},
      {"straddling two: goes to the one it covers most", {1100, 100, 800, 450}, {kLaptop, kMonitor},
       {1280, 100, 800, 450}},
      {"on a second display that is gone: fitted to the primary one", {1400, 100, 1600, 900}, {kLaptop},
       {28, 32, 1223, 687}},
      {"a small window on a display that is gone: centred, same size", {2000, 200, 640, 360}, {kLaptop},
       {320, 196, 640, 360}},
      {"smaller than the smallest window: raised to it", {10, 40, 100, 50}, {kLaptop}, {10, 40, 320, 180}},
      {"no display known: left as asked", {5, 6, 700, 400}, {}, {5, 6, 700, 400}},
      {"an empty display is skipped", {100, 100, 640, 360}, {{0, 0, 0, 0}, kLaptop}, {100, 100, 640, 360}},
  };
  for (const Case& c : cases) {
    const ScreenRect got = fitWindow(c.wanted, c.displays);
    EXPECT_EQ(got, c.expected) << c.what << ": got " << got.x << "," << got.y << " " << got.w << "x" << got.h;
  }
}

TEST(WindowFit, EveryFittedWindowLiesInsideItsDisplay) {
  // Places anywhere and of any size, on a display away from the origin.
  const ScreenRect d{-1920, 200, 1366, 728};
  for (int x = -6000; x <= 6000; x += 1500)
    for (int w = 200; w <= 4000; w += 700) {
      const ScreenRect got = fitWindow({x, x / 2, w, w * 3 / 4}, {d});
      EXPECT_GE(got.x, d.x);
      EXPECT_GE(got.y, d.y);
      EXPECT_LE(got.x + got.w, d.x + d.w);
      EXPECT_LE(got.y + got.h, d.y + d.h);
    }
}

}  // namespace
