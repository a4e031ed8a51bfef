// The win presentation: the three-tier big-win count with its cheers and keys,
// the line highlights cycling through the tints, the bonus badge and the
// free-spin meter.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/world_renderers.h"
#include "quests/quest_manager.h"
#include "support/game_fixture.h"

using testing_support::GameFixture;

namespace {

const std::string& symbol(const std::string& s) {
  static std::map<std::string, std::string> pool;
  return pool.try_emplace(s, s).first->second;
}

GameData withTrojka(float t) {
  GameData d = testing_support::shippedGameData();
  for (auto& m : d.machines) m.trojka = t;
  return d;
}

struct Presentation : GameFixture {
  explicit Presentation(GameData data, const std::string& which = "classic") : GameFixture(data, which) {
    frames(2);
    for (const char* k : {"Lucky Classic!", "Classic jackpot!"}) {
      auto& q = scene->createObject(std::string("Slot ") + k).addComponent<Quest>();
      q.current_quest = k;
      q.needed = 1000000;
      game.quests->quest.push_back(&q);
      slots[k] = &q;
    }
    const char* distinct[5] = {"cherry", "orange", "watermelon", "strawberry", "plum"};
    for (int r = 0; r < 5; ++r)
      for (int row = 0; row < 3; ++row) machine().setCell(r, row, &symbol(distinct[r]));
  }
  // Three of a symbol on payline p.
  void winOn(int p, const char* s = "seven") {
    for (int r = 0; r < 3; ++r) machine().setCell(r, machine().lineRow(p, r), &symbol(s));
  }
  std::map<std::string, Quest*> slots;
};

}  // namespace

TEST(BigWin, ThreeTiersOfTheCountEndingOnTheWin) {
  struct Case {
    float times;  // the win in stakes
    int steps;
    int cheers[3];
    int jackpotKeys;
  };
  // At stake 100 every step adds 10; a win that is not a whole number of
  // steps ends on a shorter last step (15.56 stakes: 1550, then 1556).
  const Case cases[] = {
      {8, 80, {1, 0, 0}, 0},
      {10, 100, {1, 1, 0}, 0},
      {15.56f, 156, {1, 1, 1}, 6},
      {20, 200, {1, 1, 1}, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.times);
    Presentation p(withTrojka(c.times));
    MachineScript& m = p.machine();
    m.setStakeForTest(100);
    p.winOn(1);
    m.BonusScan();
    m.EvaluateAndPay();
    ASSERT_TRUE(m.newBigWinToShow);
    const uint64_t win = m.getWinToShow();
    p.scene->audioRecord().clear();
    std::vector<std::string> counts;
    std::vector<int> tierSeen;
    ASSERT_TRUE(p.runUntil([&] { return m.big_win_window->activeSelf(); }, 10));
    EXPECT_FALSE(m.spin_button->interactable);
    ASSERT_TRUE(p.runUntil(
        [&] {
          const std::string& t = m.big_win_counter[0]->text();
          if (counts.empty() || counts.back() != t) counts.push_back(t);
          for (int k = 0; k < 3; ++k)
            if (m.big_win_object[k]->activeSelf() && (tierSeen.empty() || tierSeen.back() != k)) tierSeen.push_back(k);
          return !m.big_win_window->activeSelf();
        },
        60 * 20));
    if (counts.front() == "0") counts.erase(counts.begin());
    ASSERT_EQ(int(counts.size()), c.steps);
    for (int s = 0; s < c.steps; ++s) EXPECT_EQ(counts[s], platform::amountText(std::min<uint64_t>(10 * (s + 1), win))) << s;
    EXPECT_EQ(counts.back(), platform::amountText(win));
    EXPECT_EQ(p.countPlayed("Piano Cheer 1"), c.cheers[0]);
    EXPECT_EQ(p.countPlayed("Piano Cheer 2"), c.cheers[1]);
    EXPECT_EQ(p.countPlayed("Piano Cheer 3"), c.cheers[2]);
    EXPECT_EQ(p.slots["Lucky Classic!"]->current, 1);
    EXPECT_EQ(p.slots["Classic jackpot!"]->current, c.jackpotKeys);
    std::vector<int> tiers = {0};
    if (c.cheers[1]) tiers.push_back(1);
    if (c.cheers[2]) tiers.push_back(2);
    EXPECT_EQ(tierSeen, tiers);
    // Closed: badges down, the spin button free, nothing left to show.
    for (auto* o : m.big_win_object) EXPECT_FALSE(o->activeSelf());
    EXPECT_EQ(m.getWinToShow(), 0u);
    p.frames(3);
    EXPECT_TRUE(m.spin_button->interactable);
  }
}

// The count steps by a tenth of the stake, and the shipped round pays make
// every win a whole number of steps. With pays of 2.01, 5.01 and 10.01 the
// first spin of seed 210 on "classic" is a big win of 1403, which is not: the
// count ends on what LAST WIN and the cash show.
TEST(BigWin, TheCountOfAPlayedSpinEndsOnWhatWasPaid) {
  GameData d = testing_support::shippedGameData();
  for (MachineData& md : d.machines)
    if (md.machine_name == "classic") {
      md.trojka = 2.01f;
      md.czworka = 5.01f;
      md.piatka = 10.01f;
    }
  GameFixture f(d, "classic", 210);
  f.frames(2);
  MachineScript& m = f.machine();
  const uint64_t before = f.player().cash;
  ASSERT_TRUE(m.spin_button->press());
  ASSERT_TRUE(f.runUntil([&] { return m.big_win_window->activeSelf(); }, 60 * 10)) << "seed 210 opens with a big win";
  const uint64_t stake = m.getStake();
  std::string shown;
  ASSERT_TRUE(f.runUntil(
      [&] {
        shown = m.big_win_counter[0]->text();
        return !m.big_win_window->activeSelf();
      },
      60 * 20));
  const uint64_t paid = f.player().cash - (before - stake);
  EXPECT_EQ(paid, 1403u);
  ASSERT_NE(paid % (stake / 10), 0u) << "the case needs a win that is not a whole number of steps";
  EXPECT_EQ(shown, platform::amountText(paid));
  EXPECT_EQ(shown, m.last_win_text->text());
}

TEST(LineHighlights, WinningLinesTakeTheTintsInTurn) {
  Presentation p(withTrojka(1));
  MachineScript& m = p.machine();
  m.setStakeForTest(100);
  p.winOn(0, "seven");  // the bottom and the top row: no other line shares their cells
  p.winOn(2, "bell");
  m.BonusScan();
  m.EvaluateAndPay();
  ASSERT_EQ(m.wins_in_this_spin.size(), 2u);
  auto tintOf = [&](const platform::Color& c) {
    for (int i = 0; i < 6; ++i)
      if (m.getTint(i).r == c.r && m.getTint(i).g == c.g && m.getTint(i).b == c.b) return i;
    return -1;
  };
  // Each time a line lights up (alpha rising from zero), note the line and its tint.
  std::vector<std::pair<int, int>> lit;
  std::map<int, float> lastAlpha;
  std::vector<int> fadeInTicks;
  uint64_t litTick = 0;
  p.runUntil(
      [&] {
        for (int line : {0, 2}) {
          auto* r = m.visual_lines[line]->getComponent<platform::SpriteRenderer>();
          float a = r->color.a;
          if (a > 0 && lastAlpha[line] <= 0) {
            lit.push_back({line, tintOf(r->color)});
            litTick = p.scene->loop().fixedTickCount();
          }
          if (a > 1.5f && lastAlpha[line] <= 1.5f) fadeInTicks.push_back(int(p.scene->loop().fixedTickCount() - litTick));
          lastAlpha[line] = a;
        }
        return lit.size() >= 7;
      },
      60 * 60);
  // The colours go on in turn and wrap after six.
  std::vector<std::pair<int, int>> expected = {{0, 0}, {2, 1}, {0, 2}, {2, 3}, {0, 4}, {2, 5}, {0, 0}};
  EXPECT_EQ(lit, expected);
  // A line fades in over 51 fixed ticks, then jumps to nearly twice opaque.
  ASSERT_FALSE(fadeInTicks.empty());
  EXPECT_NEAR(fadeInTicks[0], 51, 2);
}

TEST(LineHighlights, ASpinEndsTheDisplayWithEverythingTransparent) {
  Presentation p(withTrojka(1));
  MachineScript& m = p.machine();
  m.setStakeForTest(100);
  p.winOn(1);
  m.BonusScan();
  m.EvaluateAndPay();
  p.frames(20);  // the line is fading in
  m.clickButton(true);
  ASSERT_TRUE(p.runUntil([&] { return m.roller_spinning[0]; }, 120));
  p.frames(3);
  EXPECT_TRUE(m.wins_in_this_spin.empty());
  for (auto* o : m.visual_lines) EXPECT_EQ(o->getComponent<platform::SpriteRenderer>()->color.a, 0.0f);
  for (auto* o : m.backlight) EXPECT_EQ(o->getComponent<platform::SpriteRenderer>()->color.a, 0.0f);
  EXPECT_EQ(m.getAlpha(), 0.0f);
}

TEST(FreeSpinMeter, DestinationsAndTheBarDownSound) {
  struct Case {
    int count;
    float from, to;
    bool barDown;
  };
  const Case cases[] = {
      {0, -1.2f, -6.2f, true}, {1, -1.2f, -5.2f, true}, {2, -1.2f, -4.2f, false}, {3, -1.2f, -3.2f, true},
      {4, -1.2f, -2.2f, true}, {5, -1.2f, -1.2f, true}, {3, -4.2f, -3.2f, false}, {9, -4.2f, -4.2f, false},
  };
  Presentation p(withTrojka(1));
  MachineScript& m = p.machine();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " from " << c.from);
    m.FreeSpinMaskMoveDestination = c.from;
    p.scene->audioRecord().clear();
    m.FreeSpinsBarUpdate(c.count);
    EXPECT_FLOAT_EQ(m.FreeSpinMaskMoveDestination, c.to);
    EXPECT_EQ(p.countPlayed("Bar Down"), c.barDown ? 1 : 0);
  }
  // The fixed tick slides the mask there, 0.05 a tick.
  m.FreeSpinMaskMoveDestination = -5.2f;
  float y0 = m.FreeSpinMask->position().y;
  ASSERT_FLOAT_EQ(y0, -6.2f);
  uint64_t t0 = p.scene->loop().fixedTickCount();
  ASSERT_TRUE(p.runUntil([&] { return std::abs(m.FreeSpinMask->position().y + 5.2f) < 1e-4f; }, 200));
  EXPECT_NEAR(double(p.scene->loop().fixedTickCount() - t0), 20, 1);
}

TEST(BonusBadge, ShowsForTwoPointEightSeconds) {
  Presentation p(withTrojka(1), "miami");
  MachineScript& m = p.machine();
  m.setCell(2, 0, &symbol("miami_x3"));
  m.BonusScan();
  EXPECT_TRUE(m.BonusBadge->activeSelf());
  EXPECT_EQ(m.badgeMult->picture.name(), "miami_x3");
  double t0 = p.scene->loop().frameTime();
  ASSERT_TRUE(p.runUntil([&] { return !m.BonusBadge->activeSelf(); }, 400));
  EXPECT_NEAR(p.scene->loop().frameTime() - t0, 2.8, 0.05);
}

TEST(LineHighlights, TheSoftSwitchOffFollowsCellsSwappedMidDisplay) {
  // Two displays of the same win side by side; in the second, once the line
  // has begun to light, one unlit cell's highlight is swapped for a fresh object of the same
  // alpha and another cell's taken away. Every cell must fade as in the
  // first, the fresh object as the one it replaced, and the one taken away
  // not at all, the cells after the change included.
  auto alphaOf = [](const platform::SceneObject* o) {
    return o->getComponent<platform::SpriteRenderer>()->color.a;
  };
  Presentation ref(withTrojka(1)), swapped(withTrojka(1));
  for (Presentation* p : {&ref, &swapped}) {
    p->machine().setStakeForTest(100);
    p->winOn(1);
    p->machine().BonusScan();
    p->machine().EvaluateAndPay();
    p->frames(10);
  }
  MachineScript& a = ref.machine();
  MachineScript& b = swapped.machine();
  ASSERT_EQ(a.backlight.size(), 15u);
  // Two cells off the winning line (those the line's own fade leaves be).
  std::vector<int> off;
  for (int i = 0; i < 15; ++i)
    if (i % 3 != a.lineRow(1, i / 3) || i / 3 >= 3) off.push_back(i);
  const int kSwapped = off[1], kGone = off[4];
  platform::SceneObject* gone = b.backlight[kGone];
  platform::SceneObject& fresh = swapped.scene->createObject("fresh cell");
  fresh.addComponent<platform::SpriteRenderer>().color.a = alphaOf(b.backlight[kSwapped]);
  b.backlight[kSwapped] = &fresh;
  b.backlight[kGone] = nullptr;
  const float goneAlpha = alphaOf(gone);
  int fading = 0;
  for (int frame = 0; frame < 600; ++frame) {
    const float before = alphaOf(&fresh);
    ref.frames(1);
    swapped.frames(1);
    if (alphaOf(&fresh) < before) ++fading;
    for (int i = 0; i < 15; ++i) {
      const float want = alphaOf(a.backlight[i]);
      const float got = i == kGone ? alphaOf(gone) : alphaOf(b.backlight[i]);
      if (i == kGone)
        ASSERT_EQ(got, goneAlpha) << "frame " << frame;
      else
        ASSERT_EQ(got, want) << "cell " << i << " frame " << frame;
    }
  }
  EXPECT_GT(fading, 0);  // the switch-off ran while the cells were swapped
}
