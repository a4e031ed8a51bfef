#include "machine/maths/resting_stops.h"

#include <string>

namespace slotmaths {

namespace {

// How strict the search is: each level allows what the one before refused.
// At every level the window pays nothing and shows fewer bonus symbols than
// an award takes.
enum class Quiet {
  Plain,         // no bonus and no multiplier symbol
  NoMultiplier,  // bonus symbols, but no multiplier symbol
  FewBonus,      // multiplier symbols too
};

// The window so far, read through the machine's own ReelSet: its columns,
// its count of bonus and multiplier symbols per stop and its paylines.
struct Window {
  const ReelSet& reels;
  std::array<int32_t, kReels> stops{};

  // Whether the first `placed` reels, on their stops, show no payline win
  // (the reels after them show nothing yet) and meet `quiet`.
  bool quietUpTo(int placed, Quiet quiet) const {
    Grid grid{};
    int bonus = 0;
    for (int r = 0; r < kReels; ++r)
      for (int row = 0; row < kRows; ++row)
        // A reel not yet placed matches nothing, not even its own cells: ids
        // past any symbol's.
        grid[r][row] = r < placed ? reels.column(stops[r])[row] : uint8_t(255 - (r * kRows + row));
    for (int r = 0; r < placed; ++r) {
      if (quiet != Quiet::FewBonus && reels.multipliersIn(stops[r]) != 0) return false;
      bonus += reels.bonusIn(stops[r]);
    }
    if (quiet == Quiet::Plain ? bonus > 0 : bonus >= kBonusSymbolsForFreeSpins) return false;
    LineWin wins[kLines];
    return findLineWins(grid, reels.lineTable(), wins, reels.lineCount()) == 0;
  }

  // Places the reels one after another, each stepping on from its offset
  // until the window so far is quiet; false if some reel found no such stop.
  bool search(Quiet quiet) {
    const int n = reels.stops();
    for (int r = 0; r < kReels; ++r) {
      const int offset = int(int64_t(r) * n / kReels);
      bool found = false;
      for (int step = 0; step < n && !found; ++step) {
        stops[r] = (offset + step) % n;
        found = quietUpTo(r + 1, quiet);
      }
      if (!found) return false;
    }
    return true;
  }
};

}  // namespace

std::array<int32_t, kReels> restingStops(const MachineRules& rules) {
  std::array<int32_t, kReels> spread{};
  for (int r = 0; r < kReels; ++r) spread[r] = int32_t(int64_t(r) * int64_t(rules.strip.size()) / kReels);
  std::string why;
  if (rules.strip.empty() || !ReelSet::validate(rules, why)) return spread;
  const ReelSet reels(rules);
  Window w{reels};
  for (Quiet quiet : {Quiet::Plain, Quiet::NoMultiplier, Quiet::FewBonus})
    if (w.search(quiet)) return w.stops;
  // The strip leaves no such window in the search's reach (a strip of one
  // symbol wins everywhere): the spread offsets, as good as any.
  return spread;
}

}  // namespace slotmaths
