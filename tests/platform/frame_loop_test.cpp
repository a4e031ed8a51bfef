// The frame loop's order and counts, driven frame by frame on a simulated clock.
#include "platform/frame_loop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene.h"

using namespace platform;

namespace {

struct Recorder : ComponentOf<Recorder> {
  std::vector<std::string>* log = nullptr;
  std::string tag;
  int fixedTicks = 0, frameTicks = 0;
  void onCreate() override { log->push_back(tag + ":create"); }
  void onActivate() override { log->push_back(tag + ":activate"); }
  void onFirstEnable() override { log->push_back(tag + ":first"); }
  void onDeactivate() override { log->push_back(tag + ":deactivate"); }
  void fixedTick() override {
    ++fixedTicks;
    log->push_back(tag + ":fixed");
  }
  void frameTick() override {
    ++frameTicks;
    log->push_back(tag + ":frame");
  }
};

}  // namespace

TEST(FrameLoop, FiftyFixedTicksInOneSecondAtSixtyFrames) {
  Scene scene;
  std::vector<std::string> log;
  auto& r = scene.createObject("a").addComponent<Recorder>();
  r.log = &log;
  for (int i = 0; i < 60; ++i) scene.loop().runSimulatedFrame();
  EXPECT_EQ(r.frameTicks, 60);
  EXPECT_EQ(r.fixedTicks, 50);
  EXPECT_EQ(scene.loop().fixedTickCount(), 50u);
  EXPECT_NEAR(scene.loop().frameTime(), 1.0, 1e-9);
  EXPECT_DOUBLE_EQ(scene.loop().fixedTime(), 1.0);
}

TEST(FrameLoop, FixedTicksPerFrameFollowTheAccumulator) {
  // At 60 fps and 0.02 s tick j falls at frame 1.2 j: five ticks in every six frames.
  Scene scene;
  std::vector<int> perFrame;
  for (int i = 0; i < 12; ++i) {
    uint64_t before = scene.loop().fixedTickCount();
    scene.loop().runSimulatedFrame();
    perFrame.push_back(int(scene.loop().fixedTickCount() - before));
  }
  EXPECT_EQ(perFrame, (std::vector<int>{0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1}));
}

TEST(FrameLoop, LifecycleOrderAndFirstEnableBeforeAnyTick) {
  Scene scene;
  std::vector<std::string> log;
  auto& a = scene.createObject("a").addComponent<Recorder>();
  a.log = &log;
  a.tag = "a";
  scene.loop().runSimulatedFrame();  // frame 1: no fixed tick yet
  scene.loop().runSimulatedFrame();  // frame 2: one fixed tick then the frame tick
  EXPECT_EQ(log, (std::vector<std::string>{"a:create", "a:activate", "a:first", "a:frame", "a:fixed",
                                           "a:frame"}));
}

TEST(FrameLoop, ObjectHiddenAtStartIsCreatedWhenFirstShown) {
  Scene scene;
  std::vector<std::string> log;
  auto& screen = scene.createObject("screen");
  auto& r = screen.addComponent<Recorder>();
  r.log = &log;
  r.tag = "s";
  screen.setActive(false);
  for (int i = 0; i < 5; ++i) scene.loop().runSimulatedFrame();
  EXPECT_TRUE(log.empty());
  screen.setActive(true);
  EXPECT_EQ(log, (std::vector<std::string>{"s:create", "s:activate"}));
  scene.loop().runSimulatedFrame();  // frame 6 has a fixed tick: first-enabled comes before it
  ASSERT_GE(log.size(), 4u);
  EXPECT_EQ(log[2], "s:first");
  EXPECT_EQ(log[3], "s:fixed");
  screen.setActive(false);
  screen.setActive(true);
  EXPECT_EQ(std::count(log.begin(), log.end(), "s:create"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "s:activate"), 2);
  EXPECT_EQ(std::count(log.begin(), log.end(), "s:first"), 1);
}

TEST(FrameLoop, DisabledComponentGetsNoTicks) {
  Scene scene;
  std::vector<std::string> log;
  auto& r = scene.createObject("a").addComponent<Recorder>();
  r.log = &log;
  r.setEnabled(false);
  for (int i = 0; i < 6; ++i) scene.loop().runSimulatedFrame();
  EXPECT_EQ(r.frameTicks, 0);
  EXPECT_EQ(r.fixedTicks, 0);
  r.setEnabled(true);
  scene.loop().runSimulatedFrame();
  EXPECT_EQ(r.frameTicks, 1);
}

TEST(FrameLoop, ClockStaysExactOverHoursOfPlay) {
  Scene scene;
  for (int i = 0; i < 60 * 60 * 60 * 2; ++i) scene.loop().runFrame(1.0 / 60);  // two hours
  EXPECT_NEAR(scene.loop().frameTime(), 7200.0, 1e-6);
  EXPECT_EQ(scene.loop().fixedTickCount(), 360000u);
}
