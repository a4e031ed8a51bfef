// FramePacer: on a display faster than the game's rate, refreshes are
// passed over so that frames come at about that rate and never so close
// that the reels' 0.01 s steps lose pace; at 60 Hz and below every refresh
// runs.
#include "platform/frame_pacer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using platform::FramePacer;

namespace {

// The times of the frames run over a second of refreshes at `hz`, with a
// refresh's time off by up to `jitterMs` (alternately early and late).
std::vector<double> framesRun(double hz, int rate, double jitterMs = 0) {
  FramePacer pacer(rate);
  std::vector<double> run;
  const double interval = 1000.0 / hz;
  for (int k = 0; k * interval < 1000.0; ++k) {
    const double now = 5000.0 + k * interval + (k % 2 ? jitterMs : -jitterMs);
    if (pacer.refresh(now)) run.push_back(now);
  }
  return run;
}

}  // namespace

TEST(FramePacer, RunsAboutTheRateOnAnyDisplayAndNeverTooClose) {
  struct Case {
    double hz;
    double jitterMs;
    int fewest, most;  // frames run in the second
  };
  const Case cases[] = {
      {30, 0, 30, 30},   {60, 0, 60, 60},   {60, 1.5, 60, 60}, {75, 0, 75, 75},   {90, 0, 90, 90},
      {100, 0, 50, 50},  {120, 0, 60, 60},  {120, 1, 60, 60},  {144, 0, 72, 72},  {144, 1, 58, 72},
      {165, 0, 55, 83},  {240, 0, 60, 60},  {360, 0, 60, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hz);
    const std::vector<double> run = framesRun(c.hz, 60, c.jitterMs);
    EXPECT_GE(int(run.size()), c.fewest);
    EXPECT_LE(int(run.size()), c.most);
    double closest = 1e9;
    for (std::size_t i = 1; i < run.size(); ++i) closest = std::min(closest, run[i] - run[i - 1]);
    EXPECT_GT(closest, 10.0) << "two frames closer than the reels' step";
  }
}

TEST(FramePacer, WithNoRateEveryRefreshRunsAndAFrameRunBetweenCounts) {
  EXPECT_EQ(framesRun(144, 0).size(), 144u);
  FramePacer pacer(60);
  EXPECT_TRUE(pacer.refresh(0));
  pacer.ran(4);                      // a frame within a tap, between refreshes
  EXPECT_FALSE(pacer.refresh(8.3));  // 120 Hz: too soon after the tap's frame
  EXPECT_TRUE(pacer.refresh(16.6));  // the nearest refresh to 4 + 16.7
  EXPECT_FALSE(pacer.refresh(24.9));
  EXPECT_TRUE(pacer.refresh(33.2));
}
