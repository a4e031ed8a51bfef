// The reels' resting stops: a window that pays on no payline and shows no
// bonus or multiplier symbol where the strip allows it, never an award's
// worth of bonus symbols, always stops on the strip, the same every time.
#include "machine/maths/resting_stops.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace slotmaths;

namespace {

SymbolRoles roles() { return {"clover", {{"x2", 2}, {"x3", 3}}}; }

std::vector<std::string> repeat(std::vector<std::string> part, int times) {
  std::vector<std::string> out;
  for (int k = 0; k < times; ++k) out.insert(out.end(), part.begin(), part.end());
  return out;
}

}  // namespace

TEST(RestingStops, TheWindowPaysNothingAndShowsWhatTheStripAllows) {
  struct Case {
    const char* what;
    std::vector<std::string> strip;
    bool plain;  // room for a window with no bonus or multiplier symbol
    bool quiet;  // room for a window that pays nothing, with fewer bonus symbols than an award
  };
  const Case cases[] = {
      {"evenly mixed", repeat({"a", "b", "c", "d", "e", "clover", "x2", "x3"}, 8), true, true},
      // Equal offsets would show five equal columns: the search steps on.
      {"a short period", repeat({"a", "b", "c", "d", "e"}, 5), true, true},
      {"four symbols in turn", repeat({"a", "b", "c", "d"}, 8), true, true},
      // Every window of three symbols in turn wins on some payline.
      {"three symbols in turn", repeat({"a", "b", "c"}, 9), true, false},
      // One plain column alone: five of it would win, so bonus symbols show,
      // fewer than an award.
      {"mostly bonus",
       {"clover", "clover", "a", "b", "c", "clover", "clover", "clover", "x2", "clover"},
       false,
       true},
      // Every column shows a bonus or a multiplier.
      {"crowded", repeat({"clover", "a", "x2", "b", "clover", "c", "x3", "d"}, 4), false, true},
      {"one symbol", {"a", "a", "a", "a"}, true, false},
      {"one position", {"a"}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const MachineRules rules = machineRules(c.what, c.strip, {2, 5, 10}, 100, roles());
    const ReelSet reels(rules);
    const std::array<int32_t, kReels> stops = restingStops(rules);
    EXPECT_EQ(restingStops(rules), stops);
    int32_t at[kReels];
    int bonus = 0, multipliers = 0;
    for (int r = 0; r < kReels; ++r) {
      ASSERT_GE(stops[r], 0);
      ASSERT_LT(stops[r], reels.stops());
      at[r] = stops[r];
      bonus += reels.bonusIn(stops[r]);
      multipliers |= reels.multipliersIn(stops[r]);
    }
    // Evaluated on the grid as the reels show it.
    LineWin wins[kLines];
    const int won = findLineWins(reels.grid(at), reels.lineTable(), wins);
    if (c.quiet) {
      EXPECT_EQ(won, 0);
      EXPECT_LT(bonus, kBonusSymbolsForFreeSpins);
    }
    if (c.plain) {
      EXPECT_EQ(bonus, 0);
      EXPECT_EQ(multipliers, 0);
    }
  }
}

TEST(RestingStops, AnEmptyStripRestsOnZero) {
  const MachineRules rules = machineRules("empty", {}, {2, 5, 10}, 100, roles());
  EXPECT_EQ(restingStops(rules), (std::array<int32_t, kReels>{}));
}
