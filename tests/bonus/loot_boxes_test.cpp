/*
 * Checks the chest counter on the fixture's scene. The count is read from the wallet's
 * player.boxes, so a test either goes through the counter's own calls, which update the labels at
 * once, or sets the field directly. The background and the rocking icon are brought up to date by
 * the frame loop, so a frame must run before they are checked.
 */
#include "bonus/loot_boxes.h"

#include "bonus/chest_to_open.h"
#include "bonus_fixture.h"

namespace {

class LootBoxesTest : public bonus_test::BonusFixture {
 public:
  // The z part of a quaternion, the sine of half the angle, not degrees: 17 degrees down reads
  // about -0.148.
  float iconZ() const { return counter->ChestIcon->object().localRotation().z; }
  bool backgroundShown() const { return counter->BackgroundOfNumber->object().activeSelf(); }
};

TEST_F(LootBoxesTest, AddAndTakeKeepBothLabelsAndNeverGoBelowZero) {
  platform::SceneObject& screen = scene.createObject("Chest Screen");
  auto& chest = screen.addComponent<ChestToOpen>();
  chest.NumberOfBoxes = &label(screen, "Chests Left");
  counter->chesttoopen = &chest;
  frame();
  EXPECT_EQ(counter->NumberOfBoxesDisplayer->text(), "0");
  player.GetLootBoxes(3);  // the wallet forwards to the counter
  EXPECT_EQ(counter->GetNumberOfBoxes(), 3);
  EXPECT_EQ(counter->NumberOfBoxesDisplayer->text(), "3");
  EXPECT_EQ(chest.NumberOfBoxes->text(), "3");
  EXPECT_TRUE(saved());  // chests are kept with the wallet
  // Five takes from three chests: the last two find 0 and must leave it there.
  for (int i = 0; i < 5; ++i) counter->TakeBox();
  EXPECT_EQ(player.boxes, 0);
  EXPECT_EQ(chest.NumberOfBoxes->text(), "0");
}

TEST_F(LootBoxesTest, BackgroundOnlyWithAChestAndTurnOffCleared) {
  frame();
  EXPECT_FALSE(backgroundShown());
  player.boxes = 1;
  player.turnOff = true;
  frame();
  EXPECT_TRUE(backgroundShown());
  EXPECT_FALSE(player.turnOff);
  player.boxes = 0;
  frame();
  EXPECT_FALSE(backgroundShown());
}

// One degree a frame down to about -17 degrees and back, a 2 s pause once
// back past level; level while there is no chest.
TEST_F(LootBoxesTest, IconRocksWhileChestsWait) {
  player.boxes = 1;
  frame();
  float lowest = 0;
  int framesDown = 0;
  // The first frames may still read exactly 0, so the loop ends only once the icon is past level.
  while (iconZ() <= 0 && framesDown < 200) {
    frame();
    lowest = std::min(lowest, iconZ());
    ++framesDown;
  }
  EXPECT_NEAR(lowest, -std::sin(18.0f * 3.14159265f / 360.0f), 0.01f);
  EXPECT_GT(framesDown, 30);
  float atTop = iconZ();
  EXPECT_GT(atTop, 0);
  // 110 frames stay inside the 2 s pause, which is 120 frames long.
  frames(110);  // the pause
  EXPECT_FLOAT_EQ(iconZ(), atTop);
  driver.runSeconds(0.3);
  EXPECT_LT(iconZ(), 0);
  player.boxes = 0;
  frames(2);
  EXPECT_EQ(iconZ(), 0.0f);
}

TEST_F(LootBoxesTest, WithReducedMotionTheIconWaitsLevelAndRocksAgainWhenAsked) {
  player.boxes = 1;
  frames(20);
  ASSERT_LT(iconZ(), 0);  // rocking
  scene.reducedMotion = true;
  for (int f = 0; f < 200; ++f) {
    frame();
    ASSERT_EQ(iconZ(), 0.0f) << "frame " << f;
  }
  scene.reducedMotion = false;
  driver.runSeconds(0.5);
  EXPECT_NE(iconZ(), 0.0f);
}

}  // namespace
