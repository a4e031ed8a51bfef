// Recording and playing input: the recorder sees each frame's events and
// elapsed time; the player feeds them back in the same frames in place of
// the backend's, and presses buttons by name only where they are shown.
#include "platform/input_recording.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/app_runner.h"
#include "platform/scene.h"
#include "platform/ui.h"

using namespace platform;

namespace {

// A backend stand-in that feeds one pointer press in frame 3.
struct FakeBackendHooks : FrameHooks {
  Scene* scene = nullptr;
  int draws = 0;
  void readInput(Input& in) override {
    if (scene->loop().frameCount() == 3) in.push({InputEvent::Kind::PointerDown, {10, 20}, {10, 1060}});
  }
  void draw(Scene&) override { ++draws; }
};

// Remembers the pointer presses seen by the frame ticks.
struct PressLog : ComponentOf<PressLog> {
  std::vector<uint64_t> frames;
  void frameTick() override {
    if (scene().input().pointerPressed()) frames.push_back(scene().loop().frameCount());
  }
};

}  // namespace

TEST(InputRecording, WhatIsRecordedPlaysBackInTheSameFrames) {
  InputRecording rec;
  {
    Scene scene;
    FakeBackendHooks backend;
    backend.scene = &scene;
    InputRecorder recorder(scene, &backend,
                           [&](uint64_t frame, double elapsed, const std::vector<InputEvent>& events) {
                             rec.frames[frame].elapsed = elapsed;
                             rec.frames[frame].events = events;
                           });
    RunOptions run;
    run.frames = 5;
    run.hooks = &recorder;
    runHeadless(scene, run);
    EXPECT_EQ(backend.draws, 5) << "the recorder passes drawing on";
  }
  ASSERT_EQ(rec.lastFrame(), 5u);
  ASSERT_EQ(rec.frames[3].events.size(), 1u);
  EXPECT_FLOAT_EQ(rec.frames[3].events[0].canvas.y, 20);
  EXPECT_DOUBLE_EQ(*rec.frames[2].elapsed, 1.0 / 60);

  // Played back with odd frame times: the press lands in frame 3 again and
  // the backend's own input (another press in frame 3) is dropped.
  rec.frames[4].elapsed = 0.25;
  Scene scene;
  PressLog& log = scene.createObject("Log").addComponent<PressLog>();
  FakeBackendHooks backend;
  backend.scene = &scene;
  InputPlayer player(scene, &backend, rec);
  RunOptions run;
  run.frames = 5;
  run.hooks = &player;
  run.frameElapsed = [&](uint64_t frame, double usual) { return rec.elapsedFor(frame, usual); };
  runHeadless(scene, run);
  EXPECT_EQ(log.frames, (std::vector<uint64_t>{3}));
  EXPECT_NEAR(scene.loop().frameTime(), 4.0 / 60 + 0.25, 1e-12);
  EXPECT_EQ(backend.draws, 5);
}

TEST(InputRecording, APressByNameGoesToTheFirstShownButtonOfThatName) {
  Scene scene;
  SceneObject& canvas = scene.createObject("Canvas");
  canvas.addComponent<Canvas>();
  int pressed[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    SceneObject& screen = canvas.addChild("Screen " + std::to_string(i));
    SceneObject& b = screen.addChild("Go");
    b.addComponent<UIRect>();
    b.addComponent<UIButton>().onClick = [&pressed, i] { ++pressed[i]; };
    screen.setActive(i == 1);
  }
  EXPECT_TRUE(InputPlayer::hasButtonNamed(scene, "Go"));
  EXPECT_FALSE(InputPlayer::hasButtonNamed(scene, "Screen 0"));  // no button there
  EXPECT_TRUE(InputPlayer::pressByName(scene, "Go"));
  EXPECT_EQ(pressed[0], 0);
  EXPECT_EQ(pressed[1], 1);
  canvas.child(1).find("Go")->getComponent<UIButton>()->interactable = false;
  EXPECT_FALSE(InputPlayer::pressByName(scene, "Go"));
  EXPECT_FALSE(InputPlayer::pressByName(scene, "Nothing"));
}
