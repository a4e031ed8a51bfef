#include "machine/maths/resting_stops.h"

#include <string>
#include <vector>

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

struct Window {
  const MachineRules& rules;
  int32_t lines[kLines][kReels]{};
  int lineCount = 0;
  std::array<int32_t, kReels> stops{};

  explicit Window(const MachineRules& r) : rules(r) {
    lineCount = int(rules.lines.size()) < kLines ? int(rules.lines.size()) : kLines;
    for (int p = 0; p < lineCount; ++p)
      for (int k = 0; k < kReels; ++k) lines[p][k] = rules.lines[std::size_t(p)][k];
  }

  // The symbol reel rows 0..2 show at `stop` (row 0 the position below it,
  // row 2 the one above, wrapping), as the reels place their strips.
  const std::string& at(int stop, int row) const {
    const int n = int(rules.strip.size());
    return rules.strip[std::size_t((stop + row - 1 + n) % n)];
  }

  // Whether the first `reels` reels, on their stops, show no payline win
  // (the reels after them show nothing yet) and meet `quiet`.
  bool quietUpTo(int reels, Quiet quiet) const {
    // Symbol ids of the window alone: at most fifteen names, numbered as met.
    std::vector<const std::string*> names;
    Grid grid{};
    int bonus = 0;
    for (int r = 0; r < kReels; ++r)
      for (int row = 0; row < kRows; ++row) {
        if (r >= reels) {
          // A reel not yet placed matches nothing, not even its own cells.
          grid[r][row] = uint8_t(kReels * kRows + r * kRows + row);
          continue;
        }
        const std::string& name = at(stops[r], row);
        std::size_t id = 0;
        while (id < names.size() && *names[id] != name) ++id;
        if (id == names.size()) names.push_back(&name);
        grid[r][row] = uint8_t(id);
        const SymbolInfo info = classifySymbol(name, rules.roles);
        if (quiet != Quiet::FewBonus && info.multiplier >= 0) return false;
        if (info.bonus) ++bonus;
      }
    if (quiet == Quiet::Plain ? bonus > 0 : bonus >= kBonusSymbolsForFreeSpins) return false;
    LineWin wins[kLines];
    return findLineWins(grid, lines, wins, lineCount) == 0;
  }

  // Places the reels one after another, each stepping on from its offset
  // until the window so far is quiet; false if some reel found no such stop.
  bool search(Quiet quiet) {
    const int n = int(rules.strip.size());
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
  if (rules.strip.empty()) return {};
  Window w(rules);
  for (Quiet quiet : {Quiet::Plain, Quiet::NoMultiplier, Quiet::FewBonus})
    if (w.search(quiet)) return w.stops;
  // The strip leaves no such window in the search's reach (a strip of one
  // symbol wins everywhere): the spread offsets, as good as any.
  for (int r = 0; r < kReels; ++r) w.stops[r] = int32_t(int64_t(r) * int64_t(rules.strip.size()) / kReels);
  return w.stops;
}

}  // namespace slotmaths
