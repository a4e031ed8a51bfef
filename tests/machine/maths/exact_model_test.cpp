// The exact model on strips small enough to work out by hand, and the shipped
// machines: their returns lie within 90 to 98 percent and are the ones the
// paytables state, their pays are round figures, each keeps its character,
// and the README's fair-play table is the one the report makes from today's
// game data.
#include "machine/maths/exact_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "machine/maths/stake_tiers.h"
#include "support/game_fixture.h"
#include "tools/maths/maths_cli.h"
#include "support/source_paths.h"

using namespace slotmaths;

namespace {

// The bonus symbol "lucky", and for miami its three multipliers.
const SymbolRoles kClassicRoles{"lucky", {}};
const SymbolRoles kMiamiRoles{"lucky", {{"miami_x2", 2}, {"miami_x3", 3}, {"miami_x5", 5}}};

ExactFigures exact(const MachineRules& rules) {
  std::string why;
  auto f = exactFigures(ReelSet(rules), why);
  EXPECT_TRUE(f) << why;
  return f.value_or(ExactFigures{});
}

}  // namespace

TEST(ExactModel, OneSymbolStripWinsFiveOnEveryLine) {
  // Every cell shows "seven": all 20 lines pay five, every spin.
  ExactFigures f = exact(machineRules("classic", {"seven"}, {1, 2, 0.05f}, 100, kClassicRoles));
  EXPECT_DOUBLE_EQ(f.returnRate, 20 * 5 / 100.0);  // linePay(100, 0.05f) = 5
  EXPECT_DOUBLE_EQ(f.hitRate, 1);
  EXPECT_DOUBLE_EQ(f.bigWinRate, 0);  // 1 stake a spin
  EXPECT_DOUBLE_EQ(f.freeSpinShare, 0);
  EXPECT_DOUBLE_EQ(f.sdStakes, 0);
  EXPECT_EQ(f.combinations, 1u);
}

TEST(ExactModel, OnlyTheMiddleLineCanWin) {
  // One payline (the middle row) over four different symbols: three equal
  // from reel 0 with 1/16 (then a different fourth 3/4), four 3/256, five 1/256.
  MachineRules rules = machineRules("classic", {"lemon", "cherry", "grapes", "plum"}, {1, 10, 100}, 100, kClassicRoles);
  rules.lines = {{1, 1, 1, 1, 1}};
  ExactFigures f = exact(rules);
  const double p3 = 1.0 / 16 * 3 / 4, p4 = 1.0 / 64 * 3 / 4, p5 = 1.0 / 256;
  EXPECT_NEAR(f.returnRate, p3 * 1 + p4 * 10 + p5 * 100, 1e-12);
  EXPECT_NEAR(f.hitRate, 1.0 / 16, 1e-12);
  EXPECT_NEAR(f.bigWinRate, p4 + p5, 1e-12);
  const double mean = p3 + p4 * 10 + p5 * 100, square = p3 + p4 * 100 + p5 * 10000;
  EXPECT_NEAR(f.sdStakes, std::sqrt(square - mean * mean), 1e-12);
}

TEST(ExactModel, TwoSymbolStripPairsTheOuterRows) {
  // With two symbols the bottom and top rows show the same symbol, and each
  // of the 20 lines wins three with 1/8, four with 1/16 and five with 1/16.
  ExactFigures f = exact(machineRules("classic", {"lemon", "cherry"}, {1, 2, 4}, 100, kClassicRoles));
  EXPECT_NEAR(f.returnRate, 20 * (1.0 / 8 + 2.0 / 16 + 4.0 / 16), 1e-12);
}

TEST(ExactModel, ABonusEverySpinMakesEveryLaterSpinFree) {
  // Five "lucky" in every grid: the first spin awards free spins, and the
  // last free spin of every round (played with none left) awards the next.
  // Nothing is ever staked again, so there is no return to state.
  std::string why;
  EXPECT_FALSE(exactFigures(ReelSet(machineRules("classic", {"lucky", "lemon", "cherry"}, {1, 2, 4}, 100, kClassicRoles)), why));
  EXPECT_NE(why.find("every spin of the long run is free"), std::string::npos) << why;
}

TEST(ExactModel, BonusCarriedOverSpinsAndTheFifthFreeSpinCountsAgain) {
  // One bonus symbol among six positions shows in a column half the time:
  // the count carries from spin to spin. Five free spins per award; one
  // award in A paid spins gives a free share of 5 / (A + 5).
  ExactFigures f = exact(machineRules("classic", {"lucky", "lemon", "cherry", "grapes", "plum", "bell"}, {1, 2, 4}, 100, kClassicRoles));
  const double a = 1 / f.awardsPerPaidSpin;
  EXPECT_NEAR(f.freeSpinShare, 5 / (a + 5), 1e-12);
  EXPECT_GT(f.awardsPerPaidSpin, 0.3);  // 2.5 symbols a spin on average
}

TEST(ExactModel, MultipliersMultiplyTheNextSpin) {
  // "miami_x2" in every grid: it is collected on one spin and applied on the
  // next, which blocks it, so every other spin pays double.
  ExactFigures f = exact(machineRules("miami", {"miami_x2"}, {1, 2, 0.05f}, 100, kMiamiRoles));
  EXPECT_DOUBLE_EQ(f.meanMultiplier, 1.5);
  EXPECT_DOUBLE_EQ(f.returnRate, 1.5);
  EXPECT_DOUBLE_EQ(f.sdStakes, 0.5);
}

// The shipped machines at their level-1 stakes, worked out once.
const std::vector<std::pair<std::string, ExactFigures>>& shipped() {
  static const auto figures = [] {
    std::vector<std::pair<std::string, ExactFigures>> out;
    const GameData d = testing_support::shippedGameData();
    for (const MachineData& m : d.machines)
      out.push_back({m.machine_name, exact(machineRulesOf(m, m.stakes[0].base))});
    return out;
  }();
  return figures;
}

TEST(ShippedMachines, ReturnWithinNinetyAndNinetyEightPercent) {
  ASSERT_EQ(shipped().size(), testing_support::shippedGameData().machines.size());
  for (const auto& [name, f] : shipped()) {
    SCOPED_TRACE(name);
    EXPECT_GE(f.returnRate, 0.90);
    EXPECT_LE(f.returnRate, 0.98);
  }
}

// A designer's round figures: each pay is one of these multiples of the
// stake, and a longer run pays more than a shorter one.
TEST(ShippedMachines, PayRoundFiguresThatRiseWithTheRun) {
  constexpr float kRound[] = {0.2f, 0.5f, 1, 2, 3, 5, 10, 20, 25, 50, 100};
  const GameData d = testing_support::shippedGameData();
  ASSERT_FALSE(d.machines.empty());
  for (const MachineData& m : d.machines) {
    SCOPED_TRACE(m.machine_name);
    for (float f : {m.trojka, m.czworka, m.piatka})
      EXPECT_NE(std::find(std::begin(kRound), std::end(kRound), f), std::end(kRound)) << f << " is not a round pay";
    EXPECT_LT(m.trojka, m.czworka);
    EXPECT_LT(m.czworka, m.piatka);
  }
}

// Each machine keeps its character: classic pays often and steadily, miami
// swings the most, soccer lies between.
TEST(ShippedMachines, ClassicSteadySoccerBetweenMiamiSwinging) {
  std::map<std::string, ExactFigures> by;
  for (const auto& [name, f] : shipped()) by[name] = f;
  ASSERT_TRUE(by.count("classic") && by.count("soccer") && by.count("miami"));
  EXPECT_LT(by["classic"].sdStakes, by["soccer"].sdStakes);
  EXPECT_LT(by["soccer"].sdStakes, by["miami"].sdStakes);
  EXPECT_GT(by["classic"].hitRate, by["soccer"].hitRate);
  EXPECT_GT(by["classic"].hitRate, by["miami"].hitRate);
}

TEST(ShippedMachines, TheReadmeTableIsTheReportOfTodaysData) {
  std::ifstream in(testing_support::sourceDir() + "/README.md");
  std::stringstream readme;
  readme << in.rdbuf();
  std::string table = fairPlayTableHead();
  for (const auto& [name, f] : shipped()) table += fairPlayTableRow(name, f);
  EXPECT_NE(readme.str().find(table), std::string::npos)
      << "The README's fair-play table no longer matches the game data; run reelside-maths report and paste:\n"
      << table;
}

TEST(ShippedMachines, ThePaytableStatesTheExactReturn) {
  // The paytable shows `return_percent` with two decimals: it must be the
  // exact return, rounded, or a player reads a figure the machine does not pay.
  const GameData d = testing_support::shippedGameData();
  for (const auto& [name, f] : shipped()) {
    SCOPED_TRACE(name);
    const MachineData* m = d.machine(name);
    ASSERT_NE(m, nullptr);
    EXPECT_NEAR(m->returnPercent, f.returnRate * 100, 0.005 + 1e-4)
        << "set \"return_percent\" of " << name << " to " << f.returnRate * 100;
  }
}
