// PopUp_Script: the pop's steps frame by frame on the simulated clock (at 60
// frames per second a 0.01 s wait resumes in every frame), `single`/`halt`,
// and the pop as a sequence of the opener.
#include "effects/pop_up_script.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/scene.h"
#include "platform/scene_driver.h"

using namespace platform;

namespace {

class PopUpTest : public ::testing::Test {
 protected:
  PopUpTest() { driver.runFrames(1); }

  void setScale(float s) { window.setLocalScale({s, s, 3}); }
  float x() const { return window.localScale().x; }

  // Runs frames until the pop has ended; returns the x scale after the start
  // and after every frame in which it changed.
  std::vector<float> runPop(SequenceHandle h) {
    std::vector<float> steps{x()};
    for (int f = 0; f < 200 && h.running(); ++f) {
      float before = x();
      driver.runFrames(1);
      if (x() != before) steps.push_back(x());
    }
    EXPECT_FALSE(h.running());
    return steps;
  }

  Scene scene;
  SceneDriver driver{scene};
  SceneObject& opener = scene.createObject("Opener");
  SceneObject& window = scene.createObject("Window");
  PopUp_Script& popup = window.addComponent<PopUp_Script>();
};

TEST_F(PopUpTest, APopAtScaleOneTakesSevenStepsOnePerFrame) {
  setScale(1);
  SequenceHandle h = opener.startSequence(popup.UIPopUp());
  EXPECT_FLOAT_EQ(popup.targetsize, 1.0f);
  EXPECT_FLOAT_EQ(popup.starting_size, 0.9f);
  const float expected[] = {0.92f, 0.9384f, 0.9553f, 0.9709f, 0.9852f, 0.9984f, 1.0105f};
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    // The first step follows the shrink to 0.9 at once; each later one comes a frame later.
    if (i > 0) driver.runFrames(1);
    EXPECT_NEAR(x(), expected[i], 1e-4);
    EXPECT_FLOAT_EQ(window.localScale().y, x());
    EXPECT_FLOAT_EQ(window.localScale().z, 1.0f);
    EXPECT_TRUE(h.running());
    EXPECT_LT(popup.pop_speed, 0.02f);
  }
  driver.runFrames(1);  // the target is reached: the pop ends without moving
  EXPECT_FALSE(h.running());
  EXPECT_NEAR(x(), 1.0105f, 1e-4);
  EXPECT_FLOAT_EQ(popup.pop_speed, 0.02f);
}

TEST_F(PopUpTest, WithReducedMotionAPopLeavesTheElementAsItIsAndKeepsItsFlags) {
  scene.reducedMotion = true;
  setScale(1);
  popup.single = true;
  SequenceHandle h = opener.startSequence(popup.UIPopUp());
  EXPECT_EQ(runPop(h), std::vector<float>{1.0f});
  EXPECT_TRUE(popup.halt);  // a later pop is still skipped, as it would be
  EXPECT_FLOAT_EQ(popup.pop_speed, 0.02f);
}

TEST_F(PopUpTest, APopAtScaleTwoTakesTwentyStepsWithAShrinkingStride) {
  setScale(2);
  std::vector<float> steps = runPop(opener.startSequence(popup.UIPopUp()));
  ASSERT_EQ(steps.size(), 20u);
  EXPECT_NEAR(steps.back(), 2.0028f, 2e-4);
  EXPECT_LT(steps[steps.size() - 2], 2.0f);
  for (std::size_t i = 2; i < steps.size(); ++i)
    EXPECT_NEAR(steps[i] - steps[i - 1], 0.92f * (steps[i - 1] - steps[i - 2]), 1e-5) << i;
  EXPECT_FLOAT_EQ(popup.pop_speed, 0.02f);
}

TEST_F(PopUpTest, SingleSetsHaltSoTheNextPopIsSkippedAndOnlyResetsTheSpeed) {
  setScale(1);
  popup.single = true;
  runPop(opener.startSequence(popup.UIPopUp()));
  EXPECT_TRUE(popup.halt);
  const Vec3 after = window.localScale();

  popup.pop_speed = 0.005f;
  SequenceHandle second = opener.startSequence(popup.UIPopUp());
  EXPECT_FALSE(second.running());
  EXPECT_EQ(window.localScale(), after);
  EXPECT_FLOAT_EQ(popup.pop_speed, 0.02f);

  // Once a part clears halt the next pop runs (and halts again).
  popup.halt = false;
  std::vector<float> steps = runPop(opener.startSequence(popup.UIPopUp()));
  EXPECT_GT(steps.size(), 1u);
  EXPECT_TRUE(popup.halt);
}

TEST_F(PopUpTest, TwoPopsCloseTogetherLeaveTheElementSmaller) {
  setScale(1);
  SequenceHandle a = opener.startSequence(popup.UIPopUp());
  driver.runFrames(2);
  SequenceHandle b = opener.startSequence(popup.UIPopUp());  // targets the shrunken scale
  driver.runFrames(60);
  EXPECT_FALSE(a.running());
  EXPECT_FALSE(b.running());
  EXPECT_LT(x(), 1.0f);
}

TEST_F(PopUpTest, DeactivatingTheOpenerStopsThePopMidway) {
  setScale(1);
  SequenceHandle h = opener.startSequence(popup.UIPopUp());
  driver.runFrames(2);
  const float mid = x();
  opener.setActive(false);
  EXPECT_FALSE(h.running());
  driver.runFrames(10);
  EXPECT_FLOAT_EQ(x(), mid);
}

TEST_F(PopUpTest, AWindowPoppedBeforeItWasEverShownPopsItself) {
  // A window under a hidden screen has had neither its creation nor its first
  // enable step; popping it must still move that window and no other.
  SceneObject& screen = scene.createObject("Screen");
  screen.setActive(false);
  SceneObject& hidden = screen.addChild("Hidden window");
  PopUp_Script& p = hidden.addComponent<PopUp_Script>();
  SequenceHandle h = opener.startSequence(p.UIPopUp());
  EXPECT_NEAR(hidden.localScale().x, 0.92f, 1e-5);
  EXPECT_EQ(p.rect, &hidden);
  driver.runFrames(10);
  EXPECT_FALSE(h.running());
  EXPECT_NEAR(hidden.localScale().x, 1.0105f, 1e-4);
  EXPECT_FLOAT_EQ(x(), 1.0f);  // the other window did not move
}

TEST_F(PopUpTest, ACopiedWindowPopsItselfNotItsTemplate) {
  setScale(1);
  SceneObject& copy = SceneObject::instantiate(window, scene.root());
  PopUp_Script* p = nullptr;
  for (std::size_t i = 0; i < copy.componentCount(); ++i)
    if (auto* c = dynamic_cast<PopUp_Script*>(&copy.component(i))) p = c;
  ASSERT_NE(p, nullptr);
  opener.startSequence(p->UIPopUp());
  driver.runFrames(10);
  EXPECT_NEAR(copy.localScale().x, 1.0105f, 1e-4);
  EXPECT_FLOAT_EQ(x(), 1.0f);
}

}  // namespace
