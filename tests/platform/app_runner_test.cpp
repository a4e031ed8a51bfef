// The runners: the headless one runs on the simulated clock and stops on the
// frame count, on a quit or on the stop hook; the windowed one runs through a
// backend and asks it for the screenshot at the last frame, before present.
#include "platform/app_runner.h"

#include <gtest/gtest.h>

#include "platform/backend.h"
#include "platform/headless_backend.h"
#include "platform/scene.h"

namespace {

using platform::Scene;

std::shared_ptr<platform::AppServices> quietApp() {
  auto app = std::make_shared<platform::AppServices>(::testing::TempDir() + "/runner");
  app->setLogEcho(false);
  return app;
}

// Quits the app in the frame it is told to.
class QuitAt : public platform::ComponentOf<QuitAt> {
 public:
  uint64_t frame = 0;
  void frameTick() override {
    if (scene().loop().frameCount() == frame) scene().app().quit();
  }
};

TEST(RunHeadless, StopsAfterTheFramesOnTheSimulatedClock) {
  Scene scene(1, quietApp());
  platform::RunOptions o;
  o.frames = 90;
  platform::RunResult r = platform::runHeadless(scene, o);
  EXPECT_TRUE(r.error.empty());
  EXPECT_EQ(r.frames, 90u);
  EXPECT_EQ(scene.loop().frameCount(), 90u);
  EXPECT_NEAR(scene.loop().frameTime(), 1.5, 1e-9);
}

TEST(RunHeadless, StopsAtTheEndOfTheFrameThatQuits) {
  Scene scene(1, quietApp());
  scene.createObject("quitter").addComponent<QuitAt>().frame = 7;
  platform::RunResult r = platform::runHeadless(scene, {});
  EXPECT_EQ(r.frames, 7u);
}

TEST(RunHeadless, StopsWhenTheHookSaysSo) {
  Scene scene(1, quietApp());
  platform::RunOptions o;
  o.frames = 1000;
  o.stopWhen = [&] { return scene.loop().frameTime() >= 0.5 - 1e-9; };
  EXPECT_EQ(platform::runHeadless(scene, o).frames, 30u);
}

TEST(RunHeadless, RefusesAScreenshot) {
  Scene scene(1, quietApp());
  platform::RunOptions o;
  o.frames = 3;
  o.screenshot = "shot.png";
  platform::RunResult r = platform::runHeadless(scene, o);
  EXPECT_EQ(r.frames, 0u);
  EXPECT_NE(r.error.find("shot.png"), std::string::npos);
}

// A backend with a fake clock that records the order of its calls.
class FakeBackend : public platform::Backend {
 public:
  std::string log;
  double step = 0.02;  // every read of the clock is this much later
  bool closeAtDraw = false;
  std::string open(const std::string&, int, int) override { return {}; }
  void close() override {}
  bool closed() const override { return closed_; }
  platform::AudioOutput* audio() override { return &sound; }
  void present() override { log += "P"; }
  std::string saveScreenshot(const std::string& path) override {
    log += "S";
    return path == "bad.png" ? "cannot save bad.png" : "";
  }
  double nowSeconds() const override { return clock_ += step; }
  void draw(Scene&) override {
    log += "D";
    if (closeAtDraw) closed_ = true;
  }
  platform::RecordingAudioOutput sound;

 private:
  bool closed_ = false;
  mutable double clock_ = 0;
};

TEST(RunWindowed, TakesTheScreenshotOfTheLastFrameBeforePresenting) {
  Scene scene(1, quietApp());
  FakeBackend backend;
  platform::RunOptions o;
  o.frames = 3;
  o.screenshot = "shot.png";
  platform::RunResult r = platform::runWindowed(scene, backend, o);
  EXPECT_EQ(r.frames, 3u);
  EXPECT_TRUE(r.error.empty());
  EXPECT_EQ(backend.log, "DPDPDSP");
  EXPECT_EQ(&scene.audio(), &scene.audioRecord());  // the backend's output is unplugged again
}

TEST(RunWindowed, StopsWhenTheWindowClosesAndReportsAFailedScreenshot) {
  Scene scene(1, quietApp());
  FakeBackend backend;
  backend.closeAtDraw = true;
  platform::RunOptions o;
  o.screenshot = "bad.png";
  platform::RunResult r = platform::runWindowed(scene, backend, o);
  EXPECT_EQ(r.frames, 1u);
  EXPECT_EQ(r.error, "cannot save bad.png");
  EXPECT_EQ(backend.log, "DSP");
}

TEST(RunWindowed, PlaysThroughTheBackendsSoundAndCapsALongStall) {
  Scene scene(1, quietApp());
  FakeBackend backend;
  backend.step = 5.0;  // a machine that stalls for seconds between frames
  platform::AudioOutput* during = nullptr;
  struct Probe : platform::ComponentOf<Probe> {
    platform::AudioOutput** out = nullptr;
    void frameTick() override { *out = &scene().audio(); }
  };
  scene.createObject("probe").addComponent<Probe>().out = &during;
  platform::RunOptions o;
  o.frames = 2;
  platform::runWindowed(scene, backend, o);
  EXPECT_EQ(during, &backend.sound);
  EXPECT_FLOAT_EQ(scene.loop().deltaTime(), float(scene.loop().maxElapsedSeconds()));
}

TEST(HeadlessBackend, HasNoSoundAndNoScreenshot) {
  platform::HeadlessBackend b;
  EXPECT_EQ(b.audio(), nullptr);
  EXPECT_FALSE(b.closed());
  EXPECT_FALSE(b.saveScreenshot("x.png").empty());
  double first = b.nowSeconds();
  EXPECT_LE(first, b.nowSeconds());
}

}  // namespace
