// Experience and levels on the real frame loop: the curve, the 50-step fill
// of the bar, level-ups within a count (the bar restarts, the excess is
// dropped, one window with the highest level's reward), level 0, and the claim
// of the reward.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "player/player_script.h"
#include "player_fixture.h"

namespace player_test {
namespace {

using Experience = PlayerFixture;

TEST(ExpForLevel, FollowsTheCurveToTheNearestPoint) {
  struct Point {
    uint32_t level;
    long points;
  };
  const Point table[] = {{1, 1000},   {2, 1741},   {3, 2408},   {4, 3031},   {5, 3624},
                         {6, 4193},   {8, 5278},   {10, 6310},  {15, 8727},  {20, 10986},
                         {30, 15195}, {50, 22865}, {75, 31626}, {100, 39811}};
  for (Point p : table)
    EXPECT_EQ(std::lround(PlayerScript::ExpForLevel(p.level)), p.points) << "level " << p.level;
  EXPECT_EQ(PlayerScript::ExpForLevel(0), 0.0f);
}

TEST_F(Experience, SpinsExperienceAtLevel1IsSavedAtOnceAndTheBarFills0005PerStepTo025) {
  player.level = 1;
  start();
  machine.startSequence(player.ExpUpdate(250));
  EXPECT_FALSE(player.gotAllExp);
  EXPECT_NEAR(player.expBarSize, 0.25f, 1e-5f) << "the points are the player's at once";
  EXPECT_FLOAT_EQ(player.exp_bar->size(), 0.005f) << "the first step is immediate";
  frame();
  {
    auto early = savedRecord();
    ASSERT_TRUE(early) << "saved with the change, not after the count";
    EXPECT_EQ(early->expBarSize, player.expBarSize);
  }
  const double begun = now() - 1.0 / 60;
  std::vector<float> fills{0.0f, 0.005f};
  if (player.exp_bar->size() != fills.back()) fills.push_back(player.exp_bar->size());
  for (int i = 0; i < 600 && !player.gotAllExp; ++i) {
    frame();
    if (player.exp_bar->size() != fills.back()) fills.push_back(player.exp_bar->size());
  }
  ASSERT_TRUE(player.gotAllExp);
  EXPECT_GE(now() - begun, 50 * 0.04 - 0.04 - 1e-9);  // the first step waited nothing
  ASSERT_EQ(fills.size(), 51u) << "50 steps";
  for (std::size_t i = 1; i < fills.size(); ++i) EXPECT_NEAR(fills[i] - fills[i - 1], 0.005f, 1e-6f) << i;
  EXPECT_NEAR(player.exp_bar->size(), 0.25f, 1e-5f);
  EXPECT_EQ(player.level, 1u);
  EXPECT_FALSE(player.newLevelToShow);
  auto rec = savedRecord();
  ASSERT_TRUE(rec);
  EXPECT_EQ(rec->expBarSize, player.exp_bar->size());
}

struct LevelCase {
  const char* name;
  uint32_t level;
  float fill;
  float exp;
  uint32_t wantLevel;
  float wantFill;  // where the bar ends: the steps after the last level-up, at the last level's divisor
};

class ExperienceLevels : public PlayerFixture, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(ExperienceLevels, LevelUpsRestartTheBarAndPrepareOneWindow) {
  const LevelCase& c = GetParam();
  player.level = c.level;
  player.setBarFill(c.fill);
  start();
  std::vector<std::string> levelsShown;
  std::string shown = player.level_text->text();
  machine.startSequence(player.ExpUpdate(c.exp));
  for (int i = 0; i < 600 && !player.gotAllExp; ++i) {
    if (player.level_text->text() != shown) levelsShown.push_back(shown = player.level_text->text());
    ASSERT_FALSE(std::isnan(player.exp_bar->size()));
    frame();
  }
  ASSERT_TRUE(player.gotAllExp);

  std::vector<std::string> wantShown;
  for (uint32_t l = c.level + 1; l <= c.wantLevel; ++l) wantShown.push_back(std::to_string(l));
  EXPECT_EQ(levelsShown, wantShown) << "one level at a time";
  EXPECT_EQ(player.level, c.wantLevel);
  EXPECT_NEAR(player.exp_bar->size(), c.wantFill, 1e-4f);
  EXPECT_TRUE(player.expBarMoving);
  EXPECT_TRUE(player.newLevelToShow);
  EXPECT_FALSE(window->activeSelf()) << "the machine shows the window, not the wallet";
  EXPECT_EQ(player.new_level_text->text(), "LEVEL " + std::to_string(c.wantLevel));
  EXPECT_EQ(player.new_level_reward->text(), platform::amountText(c.wantLevel * 1000u));
  EXPECT_EQ(player.reward_for_new_level, c.wantLevel * 1000u);
  auto rec = savedRecord();
  ASSERT_TRUE(rec);
  EXPECT_EQ(rec->level, c.wantLevel);
  EXPECT_EQ(rec->expBarSize, player.exp_bar->size());
}

INSTANTIATE_TEST_SUITE_P(
    Counts, ExperienceLevels,
    ::testing::Values(
        // 0.995 + 0.01 crosses on the first step; the 0.005 beyond the bar is
        // dropped and the other 49 steps of 10 points fill the level-2 bar.
        LevelCase{"crossing_once", 1, 0.995f, 500, 2, 49 * 10 / PlayerScript::ExpForLevel(2)},
        // Step 1 reaches level 2; 30 steps of 60 points fill its 1741 points
        // (29 leave it at 0.9994); the last 19 steps fill the level-3 bar.
        LevelCase{"two_levels", 1, 0.995f, 3000, 3, 19 * 60 / PlayerScript::ExpForLevel(3)},
        // Level 0 holds no points: the first step reaches level 1 at once.
        LevelCase{"level_0", 0, 0.0f, 250, 1, 49 * 5 / PlayerScript::ExpForLevel(1)}),
    [](const auto& info) { return std::string(info.param.name); });

// A full bar at the largest level leaves the level there: it never wraps
// round to 0 and on to 1, 2, 3.
TEST_F(Experience, TheLevelStopsAtItsLargestValue) {
  player.level = UINT32_MAX;
  player.setBarFill(1.0f);  // its bar is far too long for any count to fill in a test
  start();
  machine.startSequence(player.ExpUpdate(500));
  for (int i = 0; i < 600 && !player.gotAllExp; ++i) {
    EXPECT_EQ(player.level, UINT32_MAX);
    frame();
  }
  ASSERT_TRUE(player.gotAllExp);
  EXPECT_EQ(player.level, UINT32_MAX);
  EXPECT_EQ(player.level_text->text(), "4,294,967,295") << "shown as at start, with its thousands parted";
  EXPECT_LT(player.exp_bar->size(), 0.5f) << "the full bar started again";
  EXPECT_EQ(player.new_level_text->text(), "LEVEL 4,294,967,295");
  EXPECT_EQ(player.reward_for_new_level, uint64_t(UINT32_MAX) * 1000u);
  auto rec = savedRecord();
  ASSERT_TRUE(rec);
  EXPECT_EQ(rec->level, UINT32_MAX);
}

TEST_F(Experience, CountsThatCannotFillAnythingEndAtOnceAndSave) {
  player.level = 0;
  start();
  for (float exp : {0.0f, -250.0f, std::nanf(""), 1e-45f}) {
    std::filesystem::remove(savePath());
    machine.startSequence(player.ExpUpdate(exp));
    EXPECT_TRUE(player.gotAllExp) << exp;
    EXPECT_EQ(player.level, 0u) << exp;
    EXPECT_TRUE(saved()) << exp;
  }
}

TEST_F(Experience, ClaimingTheLevel3RewardCountsUp3000HidesTheWindowAndPlaysBlob) {
  player.cash = 500;
  start();
  player.NewLevelWindow(3);
  window->setActive(true);
  ASSERT_TRUE(driver.pressButton("Claim"));
  EXPECT_EQ(player.cash, 3500u) << "credited at once";
  EXPECT_FALSE(window->activeSelf());
  EXPECT_EQ(soundsPlayed(), std::vector<std::string>{"Blob"});
  EXPECT_EQ(player.cash_text->text(), "620") << "the first of 25 steps of 120";
  EXPECT_TRUE(pulse->enabled());
  ASSERT_TRUE(driver.runUntil([&] { return !pulse->enabled(); }, 200));
  EXPECT_EQ(player.cash_text->text(), "3,500");
  EXPECT_EQ(savedRecord()->cash, 3500u);
}

TEST_F(Experience, ClaimWithoutSoundPlayerStillPays) {
  start();
  player.audiomanager = nullptr;
  player.NewLevelWindow(1);
  player.ClaimLevelReward();
  EXPECT_EQ(player.cash, 1000u);
  EXPECT_TRUE(soundsPlayed().empty());
}

}  // namespace
}  // namespace player_test
