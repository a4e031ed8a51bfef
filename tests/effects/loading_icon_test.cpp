// LoadingIcon: the clockwise turn by frame time and the apology that replaces
// the loading text after 17 seconds of app time.
#include "effects/loading_icon.h"

#include <gtest/gtest.h>

#include "platform/scene.h"
#include "platform/scene_driver.h"

using namespace platform;

namespace {

const char* const kApology = "Sorry, something went wrong. \n Try again.";

class LoadingIconTest : public ::testing::Test {
 protected:
  LoadingIconTest() {
    label.setText("Loading...");
    icon.info = &label;
    icon.apology = kApology;
  }
  Scene scene;
  SceneDriver driver{scene};
  SceneObject& iconObj = scene.createObject("Loading Icon");
  LoadingIcon& icon = iconObj.addComponent<LoadingIcon>();
  UIText& label = scene.createObject("Loading Text").addComponent<UIText>();
};

TEST_F(LoadingIconTest, TheTextChangesOnTheFirstFrameTickAfterSeventeenSecondsAndStays) {
  int changedAt = -1;
  for (int f = 1; f <= 17 * 60 + 120; ++f) {
    driver.runFrames(1);
    const bool late = scene.loop().fixedTime() > 17.0;
    EXPECT_FLOAT_EQ(icon.timer, float(scene.loop().fixedTime()));
    if (!late) {
      ASSERT_EQ(label.text(), "Loading...") << "frame " << f;
    } else {
      ASSERT_EQ(label.text(), kApology) << "frame " << f;
      if (changedAt < 0) changedAt = f;
    }
  }
  EXPECT_GT(changedAt, 17 * 60);
  EXPECT_LT(changedAt, 17 * 60 + 3);
  // Written again on every later tick.
  label.setText("something else");
  driver.runFrames(1);
  EXPECT_EQ(label.text(), kApology);
}

TEST_F(LoadingIconTest, TurnsClockwiseByTwentyFourDegreesPerSecondOfFrameTime) {
  driver.runFrames(1);
  EXPECT_NEAR(iconObj.localEulerAngles().z, 360.0f - 0.4f, 1e-3);
  driver.runFrames(59);
  EXPECT_NEAR(iconObj.localEulerAngles().z, 360.0f - 24.0f, 0.01);
  // A slow frame turns further: the turn follows elapsed time, not ticks.
  scene.loop().runFrame(0.25);
  EXPECT_NEAR(iconObj.localEulerAngles().z, 360.0f - 30.0f, 0.01);
}

TEST_F(LoadingIconTest, WithoutALabelItStillTurns) {
  icon.info = nullptr;
  driver.runSeconds(18);
  EXPECT_EQ(label.text(), "Loading...");
  EXPECT_GT(icon.timer, 17.0f);
}

}  // namespace
