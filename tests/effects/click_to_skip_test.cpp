// Skipping on a click: the big-win count jumps to the amount it would have
// reached, with the same payout, quest keys and save; the line display ends;
// with no click every frame of the count is as it was.
#include "effects/click_to_skip.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "player/game_settings.h"
#include "player/save_system.h"
#include "quests/quest_manager.h"
#include "support/game_fixture.h"

using testing_support::GameFixture;

namespace {

const std::string& symbol(const std::string& s) {
  static std::map<std::string, std::string> pool;
  return pool.try_emplace(s, s).first->second;
}

struct Outcome {
  std::vector<std::string> counts;  // the count's text, frame by frame
  std::string last;
  uint64_t cash = 0;
  int jackpotKeys = 0;
  int framesUp = 0;
  std::string save;
};

// A win of `times` stakes on payline 1 at stake 100, then the big-win window
// until it closes; a click lands `clickAfter` frames after it opens (-1: none).
Outcome bigWin(float times, int clickAfter, bool skipOn = true) {
  GameData d = testing_support::shippedGameData();
  for (auto& m : d.machines) m.trojka = times;
  GameFixture f(d);
  f.frames(2);
  f.game.settings->setSkipAnimations(skipOn);
  auto& q = f.scene->createObject("Slot").addComponent<Quest>();
  q.current_quest = "Classic jackpot!";
  q.needed = 1000000;
  f.game.quests->quest.push_back(&q);
  MachineScript& m = f.machine();
  const char* distinct[5] = {"cherry", "orange", "watermelon", "strawberry", "plum"};
  for (int r = 0; r < 5; ++r)
    for (int row = 0; row < 3; ++row) m.setCell(r, row, &symbol(distinct[r]));
  for (int r = 0; r < 3; ++r) m.setCell(r, m.lineRow(1, r), &symbol("seven"));
  m.setStakeForTest(100);
  m.BonusScan();
  m.EvaluateAndPay();
  Outcome o;
  EXPECT_TRUE(f.runUntil([&] { return m.big_win_window->activeSelf(); }, 10));
  for (int i = 0; m.big_win_window->activeSelf() && i < 5000; ++i) {
    if (i == clickAfter) {
      f.scene->input().push({platform::InputEvent::Kind::PointerDown, {960, 540}});
      f.scene->input().push({platform::InputEvent::Kind::PointerUp, {960, 540}});
    }
    o.counts.push_back(m.big_win_counter[0]->text());
    f.frame();
    ++o.framesUp;
  }
  f.frames(200);  // the credit's count and its save finish
  o.last = m.big_win_counter[0]->text();
  o.cash = f.player().cash;
  o.jackpotKeys = q.current;
  std::ifstream in(SaveSystem::SavePath(f.scene->app()), std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  o.save = ss.str();
  return o;
}

}  // namespace

TEST(SkipOnClick, TheBigWinCountJumpsToItsAmountWithTheSamePayoutAndSave) {
  for (float times : {8.0f, 12.0f, 20.0f}) {
    SCOPED_TRACE(times);
    Outcome plain = bigWin(times, -1);
    Outcome skipped = bigWin(times, 5);
    EXPECT_EQ(skipped.last, plain.last);
    EXPECT_EQ(skipped.last, platform::amountText(uint64_t(times * 100)));
    EXPECT_EQ(skipped.cash, plain.cash);
    EXPECT_EQ(skipped.jackpotKeys, plain.jackpotKeys);
    EXPECT_EQ(skipped.save, plain.save);
    EXPECT_FALSE(skipped.save.empty());
    // Skipped, the window goes after its usual hold instead of after the whole count.
    EXPECT_LT(skipped.framesUp, plain.framesUp);
  }
}

TEST(SkipOnClick, WithoutAClickOrWithTheChoiceOffTheCountKeepsEveryFrame) {
  Outcome on = bigWin(20, -1, true);
  Outcome off = bigWin(20, -1, false);
  Outcome clickedButOff = bigWin(20, 5, false);
  EXPECT_EQ(on.counts, off.counts);
  EXPECT_EQ(clickedButOff.counts, off.counts);
}

TEST(SkipOnClick, AClickEndsTheLineDisplay) {
  GameFixture f;
  f.frames(2);
  MachineScript& m = f.machine();
  const char* distinct[5] = {"cherry", "orange", "watermelon", "strawberry", "plum"};
  for (int r = 0; r < 5; ++r)
    for (int row = 0; row < 3; ++row) m.setCell(r, row, &symbol(distinct[r]));
  for (int r = 0; r < 3; ++r) m.setCell(r, m.lineRow(0, r), &symbol("lemon"));
  m.setStakeForTest(100);
  m.BonusScan();
  m.EvaluateAndPay();
  ASSERT_TRUE(f.runUntil([&] { return m.showingLines() && m.visual_lines[0]->getComponent<platform::SpriteRenderer>()->color.a > 0.5f; }, 500));
  f.scene->input().push({platform::InputEvent::Kind::PointerDown, {960, 540}});
  f.frames(3);
  EXPECT_FALSE(m.showingLines());
  for (auto* line : m.visual_lines) EXPECT_EQ(line->getComponent<platform::SpriteRenderer>()->color.a, 0.0f);
  // The next spin's display runs again as usual.
  EXPECT_FALSE(m.wins_in_this_spin.empty());
}
