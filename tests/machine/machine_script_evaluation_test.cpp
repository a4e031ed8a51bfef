// The win evaluation on prepared grids: payline runs, bonus symbols and free
// spins, multipliers, line pay precision, the big-win flag, the advert
// counter and the quest keys.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "bonus/video_ad.h"
#include "quests/quest_manager.h"
#include "support/game_fixture.h"

using testing_support::GameFixture;

namespace {

// Symbol names that outlive the grids pointing at them.
const std::string& name(const std::string& s) {
  // A std::map never moves its nodes, so an address handed out stays valid while more names are
  // added. The pool is static, so it outlives the fixtures whose cells point into it.
  static std::map<std::string, std::string> pool;
  // try_emplace keeps an entry that is already there, so one name gives the same pointer each
  // time.
  return pool.try_emplace(s, s).first->second;
}

// Round pays replace the shipped ones on all machines, so amounts can be worked out by hand: at
// stake 100 a run of three pays 200, four 500 and five 1000.
GameData payingData(float t = 2, float c = 5, float p = 10) {
  GameData d = testing_support::shippedGameData();
  for (auto& m : d.machines) {
    m.trojka = t;
    m.czworka = c;
    m.piatka = p;
  }
  return d;
}

struct Evaluation : GameFixture {
  explicit Evaluation(const std::string& machine = "classic", GameData data = payingData())
      : GameFixture(data, machine) {
    frames(2);
    fill("cherry");
    // Slots that count every key the machine can send.
    const char* keys[] = {"Lemon tree!",      "Get the grapes!", "Seven sevens!",   "Cubism!",
                          "Number one!",      "Hat-trick!",      "Bar challenge!",  "Pink power!",
                          "Hear the bells!",  "Football star!",  "Double the fun!", "Triple the fun!",
                          "Free play!",       "Free kick!",      "Lucky Classic!",  "Lucky Miami!",
                          "Classic jackpot!", "Miami jackpot!",  "The Champion!"};
    // Each key gets a slot of its own whose needed count is far above what a test sends, so
    // current works as a plain counter.
    for (const char* k : keys) {
      auto& q = scene->createObject(std::string("Slot ") + k).addComponent<Quest>();
      q.current_quest = k;
      q.needed = 1000000;
      game.quests->quest.push_back(&q);
      slots[k] = &q;
    }
  }
  // A grid without any win: a different symbol on each reel.
  void fill(const std::string& s) {
    // "cherry" is a marker here, not a grid of cherries: each reel gets its own symbol, so no run
    // can pass reel 0. Another name goes into all fifteen cells.
    const char* distinct[5] = {"cherry", "orange", "watermelon", "strawberry", "plum"};
    for (int r = 0; r < 5; ++r)
      for (int row = 0; row < 3; ++row) machine().setCell(r, row, &name(s == "cherry" ? distinct[r] : s));
  }
  void set(int r, int row, const std::string& s) { machine().setCell(r, row, &name(s)); }
  // The position in the list is the reel, and lineRow gives the row that payline p crosses there.
  // Cells off the line keep what they held, so call fill first when an older grid must not show
  // through.
  void setLine(int p, std::initializer_list<const char*> symbols) {
    int r = 0;
    for (const char* s : symbols) set(r, machine().lineRow(p, r), s), ++r;
  }
  // The scan has to come before the pay: a multiplier on the grid is then looked at while an
  // earlier one is still pending, which the multiplier tests rely on. The grid is left to the
  // caller, so a second call judges whatever cells were set last.
  void evaluate() {
    machine().BonusScan();
    machine().EvaluateAndPay();
  }
  // The count runs over the whole life of the fixture, not per evaluation. at() throws on a key
  // without a slot, so a misspelt key fails the test instead of reading as 0.
  int sent(const std::string& key) { return slots.at(key)->current; }
  // The quests belong to scene objects; these are only borrowed pointers for looking them up by
  // key.
  std::map<std::string, Quest*> slots;
};

}  // namespace

TEST(WinEvaluation, RunsCountOnlyFromReelZero) {
  struct Case {
    const char* name;
    std::initializer_list<const char*> line;
    int count;  // 0: no win
  };
  // The symbol lists own nothing. Their arrays live as long as this local table, so a Case must
  // not be kept beyond the test.
  const Case cases[] = {
      {"three", {"seven", "seven", "seven", "bell", "lemon"}, 3},
      {"four", {"seven", "seven", "seven", "seven", "lemon"}, 4},
      {"five", {"seven", "seven", "seven", "seven", "seven"}, 5},
      {"reels 1 to 3 only", {"lemon", "seven", "seven", "seven", "bell"}, 0},
      {"broken at reel 1", {"seven", "bell", "seven", "seven", "seven"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new fixture per case, because quest counts and the win list would otherwise carry over.
    Evaluation e;
    e.machine().setStakeForTest(100);
    e.setLine(0, c.line);  // the bottom row
    e.evaluate();
    if (c.count == 0) {
      EXPECT_TRUE(e.machine().wins_in_this_spin.empty());
      EXPECT_EQ(e.machine().last_win_text->text(), "0");
      continue;
    }
    // Exactly one win also means that no other payline shares its first three cells with the
    // bottom row, as such a line would show a run too.
    ASSERT_EQ(e.machine().wins_in_this_spin.size(), 1u);
    // The first field is the payline and the last is the length of the run. A run of five is one
    // win of 5, not also a win of 3 and of 4.
    EXPECT_EQ(e.machine().wins_in_this_spin[0], (MachineScript::Win{0, 0, c.count}));
    EXPECT_TRUE(e.machine().visual_lines[0]->activeSelf());
    uint64_t pay = c.count == 3 ? 200 : c.count == 4 ? 500 : 1000;
    EXPECT_EQ(e.machine().last_win_text->text(), platform::amountText(pay));
    EXPECT_EQ(e.sent("Seven sevens!"), 1);  // "at least three": four and five count too
  }
}

TEST(WinEvaluation, WholeGridOfOneSymbolWinsEveryLine) {
  Evaluation e;
  e.machine().setStakeForTest(100);
  e.fill("bell");
  // Drops the sounds played while the fixture started, so the count below covers this evaluation
  // alone.
  e.scene->audioRecord().clear();
  e.evaluate();
  ASSERT_EQ(e.machine().wins_in_this_spin.size(), 20u);
  for (int p = 0; p < 20; ++p) EXPECT_EQ(e.machine().wins_in_this_spin[p], (MachineScript::Win{p, 0, 5}));
  // Twenty lines of 10 x 100 each make 20,000. The wins are listed in payline order, and both the
  // quest key and the coin sound go out once per line.
  EXPECT_EQ(e.machine().last_win_text->text(), "20,000");
  EXPECT_EQ(e.sent("Hear the bells!"), 20);
  EXPECT_EQ(e.countPlayed("Win Coins"), 20);
  EXPECT_TRUE(e.machine().newBigWinToShow);
}

TEST(WinEvaluation, BonusSymbolsCollectAcrossSpinsIntoFreeSpins) {
  struct Case {
    const char* name;
    int before;
    int symbols;
    int countAfter;
    int freeSpins;
    int barUps;
  };
  // The fifth symbol turns the meter into five free spins and empties it. From 4, the first of
  // three symbols completes it (4 + 1 = 5), so there is one "Bar Up", and the other two add
  // nothing to the new count.
  const Case cases[] = {
      {"two more", 0, 2, 2, 0, 2},
      {"three and two", 3, 2, 0, 5, 2},
      {"four and three: the last two not counted", 4, 3, 0, 5, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Evaluation e;
    e.machine().bonus_count = c.before;
    for (int k = 0; k < c.symbols; ++k) e.set(k, 0, "lucky");
    e.scene->audioRecord().clear();
    e.evaluate();
    EXPECT_EQ(e.machine().bonus_count, c.countAfter);
    EXPECT_EQ(e.machine().getFreeSpins(), c.freeSpins);
    EXPECT_EQ(e.countPlayed("Bar Up"), c.barUps);
    // The key is sent once for the award, not once for each of the five spins.
    EXPECT_EQ(e.sent("Free play!"), c.freeSpins ? 1 : 0);
  }
}

TEST(WinEvaluation, BonusSymbolsNotCountedDuringFreeSpins) {
  Evaluation e;
  e.machine().setFreeSpinsForTest(2);
  // A count above zero shows that the meter is left as it was: neither raised to 2 by the symbol
  // nor cleared.
  e.machine().bonus_count = 1;
  e.set(0, 0, "lucky");
  e.evaluate();
  EXPECT_EQ(e.machine().bonus_count, 1);
}

TEST(WinEvaluation, MultipliersPendOneSpinAndMultiply) {
  Evaluation e("miami");
  MachineScript& m = e.machine();
  m.setStakeForTest(1000);
  // Spin 1: x2 and x3 collected, no win.
  e.set(0, 0, "miami_x2");
  e.set(2, 2, "miami_x3");
  e.set(3, 1, "miami_x2");  // a second x2 in the same grid does nothing
  e.evaluate();
  // The indexes of multi stand for x2, x3 and x5 in that order. The flags survive the evaluation
  // that collected them, since they apply to the next spin.
  EXPECT_TRUE(m.multi[0] && m.multi[1] && !m.multi[2]);
  EXPECT_EQ(m.getWinmultiplicator()[0], 2);
  EXPECT_EQ(m.getWincounter()[0], 1);
  EXPECT_EQ(e.sent("Double the fun!"), 1);
  EXPECT_EQ(e.sent("Triple the fun!"), 1);
  EXPECT_EQ(m.multiplierBadges[0]->color.a, 1.0f);
  // Spin 2: a three-symbol win of 2000 paid x6; an x2 on this grid is not collected.
  e.fill("cherry");
  e.setLine(1, {"kostka", "kostka", "kostka", "palm", "shell"});
  e.set(4, 0, "miami_x2");
  // Read after the collecting spin. evaluate() takes no stake, so the difference in cash is the
  // win alone: 1000 x 2 = 2000, times 2 x 3 = 12,000.
  uint64_t before = e.player().cash;
  e.evaluate();
  EXPECT_EQ(m.last_win_text->text(), "12,000");
  EXPECT_EQ(e.player().cash, before + 12000);
  EXPECT_FALSE(m.multi[0] || m.multi[1]);
  // Once used, the factor goes back to 1, the neutral value for a product, and the badge dims to
  // 100/255.
  EXPECT_EQ(m.getWinmultiplicator()[0], 1);
  EXPECT_FLOAT_EQ(m.multiplierBadges[0]->color.a, 0.39215687f);
  EXPECT_EQ(e.sent("Cubism!"), 1);
}

TEST(WinEvaluation, MultiplierIsUsedUpByASpinThatPaysNothing) {
  Evaluation e("miami");
  MachineScript& m = e.machine();
  m.setStakeForTest(1000);
  e.set(0, 0, "miami_x5");
  e.evaluate();
  e.fill("cherry");
  // The grid without a win still uses up the x5 collected one spin earlier. The next win therefore
  // pays 1000 x 2 = 2,000 and not 10,000.
  e.evaluate();
  EXPECT_FALSE(m.multi[2]);
  e.setLine(1, {"kostka", "kostka", "kostka", "palm", "shell"});
  e.evaluate();
  EXPECT_EQ(m.last_win_text->text(), "2,000");
}

TEST(WinEvaluation, LinePayKeepsSinglePrecision) {
  // 25000000000 is exact as a float; times 0.9f in single precision.
  Evaluation e("soccer", payingData(0.9f, 3.6f, 18));
  MachineScript& m = e.machine();
  m.setStakeForTest(25000000000ull);
  e.setLine(1, {"trophy", "trophy", "trophy", "goal", "flag"});
  e.evaluate();
  // The same float product as the line pay is expected here. Near 22.5 billion neighbouring floats
  // lie 2048 apart, so working this out in double would give a different amount.
  float expected = static_cast<float>(25000000000.0) * 0.9f;
  EXPECT_EQ(m.last_win_text->text(), platform::amountText(static_cast<uint64_t>(expected)));
  EXPECT_NE(m.last_win_text->text(), "22500000000");  // the float is off by a few hundred
}

TEST(WinEvaluation, BigWinFromEightTimesTheStake) {
  struct Case {
    float trojka;
    bool big;
  };
  // Stake 100: a line of 8.0 x pays 800, of 7.99 x pays 799.
  for (const Case& c : {Case{8.0f, true}, Case{7.99f, false}}) {
    SCOPED_TRACE(c.trojka);
    // Only the pay for three varies; the line below is a run of three, so 20 and 50 never come
    // into play.
    Evaluation e("classic", payingData(c.trojka, 20, 50));
    e.machine().setStakeForTest(100);
    e.setLine(1, {"seven", "seven", "seven", "bell", "lemon"});
    e.evaluate();
    EXPECT_EQ(e.machine().newBigWinToShow, c.big);
    // The amount for the panel is filled in for a big win only. 799 is paid like any other win but
    // leaves it at 0.
    EXPECT_EQ(e.machine().getWinToShow(), c.big ? 800u : 0u);
  }
}

TEST(WinEvaluation, StakeZeroPaysNothingAndExperienceWaits) {
  Evaluation e;
  e.machine().setStakeForTest(0);
  e.setLine(1, {"seven", "seven", "seven", "bell", "lemon"});
  e.evaluate();
  // The same winning grid a second time: the run is there in both evaluations, but a stake of 0
  // makes its pay 0, so the experience gathered in the first is still held after the second.
  e.evaluate();
  EXPECT_EQ(e.machine().last_win_text->text(), "0");
  EXPECT_FLOAT_EQ(e.machine().getExpWin(), 200.0f);  // grows until a spin pays
}

TEST(WinEvaluation, AdvertCounterShowsAPlainVideoAtHundred) {
  struct Case {
    int counter;
    bool video;  // always or never
  };
  // A win moves the counter by a random 13 to 24, and the cases sit on the edges of that range: 87
  // + 13 = 100 always reaches the video, while 75 + 24 = 99 never does.
  for (const Case& c : {Case{87, true}, Case{99, true}, Case{75, false}, Case{0, false}}) {
    // Several seeds, since the step is random and the outcome must not depend on it.
    for (uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
      SCOPED_TRACE(testing::Message() << c.counter << " seed " << seed);
      Evaluation e;
      e.scene->random().reseed(seed);
      e.frames(60 * 4);  // the adverts are loaded
      e.machine().setStakeForTest(100);
      e.machine().setAdCounterForTest(c.counter);
      // The counter moves only on a win, so the grid needs a paying line.
      e.setLine(1, {"seven", "seven", "seven", "bell", "lemon"});
      e.evaluate();
      int counter = e.machine().getAdCounter();
      EXPECT_EQ(e.scene->ads().shownCount(), c.video ? 1 : 0);
      // After a video the counter restarts from 0; whatever went past 100 is dropped.
      if (c.video)
        EXPECT_EQ(counter, 0);
      else
        EXPECT_TRUE(counter >= c.counter + 13 && counter <= c.counter + 24) << counter;
    }
  }
}

TEST(WinEvaluation, AdvertCounterDoesNotMoveWithoutAWin) {
  Evaluation e;
  // Even the smallest step would carry 90 past 100, so a step taken by mistake could not go
  // unnoticed.
  e.machine().setAdCounterForTest(90);
  e.evaluate();
  EXPECT_EQ(e.machine().getAdCounter(), 90);
}

TEST(WinEvaluation, QuestKeysOfLines) {
  struct Case {
    const char* machine;
    std::initializer_list<const char*> line;
    const char* key;  // expected once; null: none of the line keys
  };
  const Case cases[] = {
      {"classic", {"lemon", "lemon", "lemon", "bell", "plum"}, "Lemon tree!"},
      {"classic", {"grapes", "grapes", "grapes", "bell", "plum"}, "Get the grapes!"},
      // The "at least three" quests count four and five in a line as well.
      {"classic", {"lemon", "lemon", "lemon", "lemon", "plum"}, "Lemon tree!"},
      {"classic", {"lemon", "lemon", "lemon", "lemon", "lemon"}, "Lemon tree!"},
      {"classic", {"grapes", "grapes", "grapes", "grapes", "grapes"}, "Get the grapes!"},
      {"miami", {"kostka", "kostka", "kostka", "kostka", "palm"}, "Cubism!"},
      {"soccer",
       {"soccer_green_wings", "soccer_green_wings", "soccer_green_wings", "soccer_green_wings",
        "soccer_green_wings"},
       "Hat-trick!"},
      // The five-in-a-line quests stay five only.
      {"classic", {"bell", "bell", "bell", "bell", "bell"}, "Hear the bells!"},
      {"classic", {"bell", "bell", "bell", "bell", "plum"}, nullptr},
      {"classic", {"bell", "bell", "bell", "plum", "plum"}, nullptr},
      {"miami", {"flaming", "flaming", "flaming", "flaming", "flaming"}, "Pink power!"},
      {"miami", {"flaming", "flaming", "flaming", "flaming", "palm"}, nullptr},
      {"soccer",
       {"soccer_number_one", "soccer_number_one", "soccer_number_one", "goal", "flag"},
       "Number one!"},
      {"soccer",
       {"soccer_green_wings", "soccer_green_wings", "soccer_green_wings", "goal", "flag"},
       "Hat-trick!"},
      {"soccer", {"star", "star", "star", "star", "star"}, "Football star!"},
      {"soccer", {"star", "star", "star", "goal", "goal"}, nullptr},
      // The soccer machine's triple bars count towards "Bar challenge!".
      {"soccer", {"triple_bar", "triple_bar", "triple_bar", "goal", "flag"}, "Bar challenge!"},
      {"soccer", {"triple_bar", "triple_bar", "triple_bar", "triple_bar", "flag"}, "Bar challenge!"},
      {"soccer", {"triple_bar", "triple_bar", "triple_bar", "triple_bar", "triple_bar"}, "Bar challenge!"},
      {"soccer", {"goal", "triple_bar", "triple_bar", "triple_bar", "flag"}, nullptr},
  };
  // Only the keys that depend on the symbols of a line; those for free spins, multipliers and big
  // wins are left out, as they follow other rules.
  const char* lineKeys[] = {"Lemon tree!",    "Get the grapes!", "Seven sevens!", "Cubism!",
                            "Number one!",    "Hat-trick!",      "Pink power!",   "Hear the bells!",
                            "Football star!", "Bar challenge!"};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.machine << " " << *c.line.begin());
    Evaluation e(c.machine);
    e.machine().setStakeForTest(100);
    e.setLine(1, c.line);
    e.evaluate();
    // All line keys are checked for each case, so a key sent twice or alongside the right one
    // fails as well. The null test must come first, because a std::string cannot be compared with
    // a null pointer.
    for (const char* k : lineKeys) EXPECT_EQ(e.sent(k), c.key && std::string(k) == c.key ? 1 : 0) << k;
  }
}

TEST(WinEvaluation, FreeSpinKeysDependOnTheMachine) {
  for (auto [machine, key] : {std::pair{"classic", "Free play!"}, std::pair{"soccer", "Free kick!"}}) {
    SCOPED_TRACE(machine);
    Evaluation e(machine);
    // One short of the five that award free spins, so the single symbol set below completes the
    // meter.
    e.machine().bonus_count = 4;
    // The soccer machine collects "ball" where the others collect "lucky". The std::string is
    // needed because == on two char pointers would compare addresses.
    e.set(2, 1, std::string(machine) == "soccer" ? "ball" : "lucky");
    e.evaluate();
    EXPECT_EQ(e.sent(key), 1);
    EXPECT_EQ(e.sent(std::string(key) == "Free play!" ? "Free kick!" : "Free play!"), 0);
  }
  // The miami machine awards the five spins like the others but sends neither of the two keys.
  Evaluation miami("miami");
  miami.machine().bonus_count = 4;
  miami.set(2, 1, "lucky");
  miami.evaluate();
  EXPECT_EQ(miami.machine().getFreeSpins(), 5);
  EXPECT_EQ(miami.sent("Free play!") + miami.sent("Free kick!"), 0);
}

// The meter's lit clovers are its count: all five through a round of free
// spins, none once the round is over and nothing new is collected, and a
// restored count lights as many.
TEST(FreeSpinMeter, LitCloversAreTheCount) {
  Evaluation e;
  MachineScript& m = e.machine();
  // A clover counts as lit only at an alpha of exactly 1, so a dimmed one is not included.
  auto lit = [&m] {
    int n = 0;
    for (std::size_t k = 0; k < m.bonus->childCount(); ++k)
      if (m.bonus->child(k).getComponent<platform::SpriteRenderer>()->color.a == 1.0f) ++n;
    return n;
  };
  ASSERT_EQ(lit(), 0);
  m.bonus_count = 3;
  e.set(0, 0, "lucky");
  e.set(1, 0, "lucky");
  e.evaluate();
  // The count went 3 + 2 = 5 and was emptied by the award, so from here the five lit clovers come
  // from the free spins left, not from bonus_count.
  ASSERT_EQ(m.getFreeSpins(), 5);
  EXPECT_EQ(lit(), 5);
  m.setFreeSpinsForTest(0);
  // Takes the two lucky symbols off the grid; with the round over, the next scan would collect
  // them again.
  e.fill("cherry");
  e.evaluate();
  EXPECT_EQ(lit(), 0);
  e.set(2, 1, "lucky");
  e.evaluate();
  EXPECT_EQ(lit(), 1);
  m.restoreCarried({.freeSpins = 0, .bonusCount = 4});
  EXPECT_EQ(lit(), 4);
  // Free spins left outweigh the count: three spins and a count of 0 light all five, not three and
  // not none.
  m.restoreCarried({.freeSpins = 3, .bonusCount = 0});
  EXPECT_EQ(lit(), 5);
}

// The big-win panel shows the multipliers that made the win under its count,
// and no line for a big win without any.
TEST(WinEvaluation, TheBigWinPanelShowsTheMultipliersApplied) {
  Evaluation e("miami");
  MachineScript& m = e.machine();
  m.setStakeForTest(1000);
  e.set(0, 0, "miami_x2");
  e.set(2, 2, "miami_x3");
  e.set(3, 1, "miami_x5");
  e.evaluate();
  e.fill("cherry");
  e.setLine(1, {"kostka", "kostka", "kostka", "palm", "shell"});
  e.evaluate();
  ASSERT_TRUE(m.newBigWinToShow);
  // The factors are still available after the win has used them up, in the order 2, 3, 5 whatever
  // reels they came from. The win is 2000 x 30 = 60,000, or sixty stakes.
  EXPECT_EQ(std::vector<int>(m.factorsToShow().begin(), m.factorsToShow().end()), (std::vector<int>{2, 3, 5}));
  ASSERT_TRUE(e.runUntil([&] { return m.big_win_window->activeSelf(); }, 10));
  ASSERT_TRUE(m.big_win_factors->object().activeSelf());
  EXPECT_EQ(m.big_win_factors->text(), "×2 ×3 ×5 = ×30");
  EXPECT_EQ(m.factorsText(std::vector<int>{3}), "×3");  // one alone needs no product
  // The first panel has to close before the next win; otherwise the wait for an open window
  // further down would be met by the old one.
  ASSERT_TRUE(e.runUntil([&] { return !m.big_win_window->activeSelf(); }, 60 * 30));
  // Ten stakes with nothing multiplied: the count alone.
  e.fill("cherry");
  e.setLine(1, {"kostka", "kostka", "kostka", "kostka", "kostka"});
  e.evaluate();
  ASSERT_TRUE(m.newBigWinToShow);
  ASSERT_TRUE(e.runUntil([&] { return m.big_win_window->activeSelf(); }, 10));
  EXPECT_FALSE(m.big_win_factors->object().activeSelf());
}
