// The demo scene, driven headless: the button counts the score up once per
// round, beeps, and refuses a second press while a round runs.
#include "app/game/demo_scene.h"

#include <gtest/gtest.h>

#include "app/game/app_options.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace {

class DemoSceneTest : public ::testing::Test {
 protected:
  DemoSceneTest() : scene(1, std::make_shared<platform::AppServices>(::testing::TempDir() + "/demo")) {
    scene.app().setLogEcho(false);
    buildScene(scene, AppOptions{});
    // The script exists only after buildScene, so the lookup has to follow it. The pointer does
    // not own the script and stays null if none is found, which the first test checks.
    demo = scene.findObjectOfType<DemoScript>();
  }
  void runFrames(int n) {
    for (int i = 0; i < n; ++i) scene.loop().runSimulatedFrame();
  }
  platform::Scene scene;
  DemoScript* demo = nullptr;
};

TEST_F(DemoSceneTest, ARoundCountsUpBeepsAndFreesTheButton) {
  ASSERT_NE(demo, nullptr);
  // 120 frames are enough for a whole round, so the score has settled when it is read.
  runFrames(120);  // the welcome round
  EXPECT_EQ(demo->points(), 100);
  EXPECT_EQ(demo->score->text, "Score 100");
  EXPECT_FALSE(demo->playing());
  EXPECT_TRUE(demo->playButton->interactable);
  // One beep for the round, not one for each step of the count.
  ASSERT_EQ(scene.audioRecord().played().size(), 1u);
  EXPECT_EQ(scene.audioRecord().played()[0].clip, "beep");

  EXPECT_TRUE(demo->playButton->press());
  runFrames(1);
  EXPECT_TRUE(demo->playing());
  EXPECT_FALSE(demo->playButton->press());  // dimmed and deaf while counting
  runFrames(120);
  EXPECT_EQ(demo->score->text, "Score 200");
  // The refused press added neither points nor a beep: two rounds, two sounds.
  EXPECT_EQ(scene.audioRecord().played().size(), 2u);
  // The bar shows the score as a share of 500 points, so 200 points fill 0.4 of it.
  EXPECT_FLOAT_EQ(demo->bar->size(), 200.0f / 500.0f);
}

TEST_F(DemoSceneTest, EscapeQuits) {
  runFrames(1);
  scene.input().push({platform::InputEvent::Kind::Escape, {}, {}});
  // The pushed event waits in the input until a frame handles it.
  runFrames(1);
  EXPECT_TRUE(scene.app().quitRequested());
}

TEST(MakeBeep, StartsAndEndsQuietAndStaysInRange) {
  platform::AudioClipPtr beep = makeBeep(880, 0.15, 48000);
  // 0.15 seconds at 48000 samples a second make 7200 samples.
  ASSERT_EQ(beep->samples.size(), 7200u);
  EXPECT_NEAR(beep->samples.front(), 0.0f, 1e-3f);
  // Both ends must be close to silence, as a sudden jump in level is heard as a click.
  EXPECT_NEAR(beep->samples.back(), 0.0f, 1e-2f);
  float peak = 0;
  for (float s : beep->samples) peak = std::max(peak, std::fabs(s));
  // Without this lower bound a silent clip would pass every other check.
  EXPECT_GT(peak, 0.3f);
  EXPECT_LE(peak, 1.0f);
}

}  // namespace
