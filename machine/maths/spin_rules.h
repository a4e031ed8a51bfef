// The rules of one spin as pure functions: the twenty paylines and their walk,
// the line pay in single precision, the symbols the bonus scan looks for, the
// scan of one cell with its carried bonus count and free spins, and the
// pending multipliers. The machine controller, the exact model and the fast
// simulator all play by these; nothing here knows the engine or the scene.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace slotmaths {

constexpr int kReels = 5;
constexpr int kRows = 3;
constexpr int kLines = 20;
constexpr int kMultipliers = 3;

// Paylines by reel: the row (0 bottom, 2 top) each payline crosses.
extern const int32_t kPaylines[kLines][kReels];
// The factors a multiplier symbol may have.
constexpr int32_t kMinMultiplierFactor = 2, kMaxMultiplierFactor = 100;
// Free spins awarded by the fifth bonus symbol.
constexpr int32_t kFreeSpinsAwarded = 5;
constexpr int32_t kBonusSymbolsForFreeSpins = 5;

// The parts a machine gives its symbols in the bonus scan (the game data
// names them): the bonus symbol, and up to kMultipliers multiplier symbols,
// each with its factor. Multiplier m is the m-th of the list.
struct SymbolRoles {
  std::string bonus;
  struct Multiplier {
    std::string symbol;
    int32_t factor = 1;
  };
  std::vector<Multiplier> multipliers;
  // The factor of multiplier m; 1 past the list.
  int32_t factor(int m) const { return m >= 0 && m < int(multipliers.size()) ? multipliers[std::size_t(m)].factor : 1; }
};

// What the bonus scan sees in a symbol of a machine.
struct SymbolInfo {
  bool bonus = false;      // the machine's bonus symbol: counts towards free spins
  int8_t multiplier = -1;  // the multiplier it is (0 to kMultipliers - 1); -1 none
  int32_t factor = 1;      // that multiplier's factor
};
SymbolInfo classifySymbol(std::string_view name, const SymbolRoles& roles);

// Symbol ids of a grid, [reel][row]: equal ids are equal symbols.
using Grid = std::array<std::array<uint8_t, kRows>, kReels>;

struct LineWin {
  int32_t line, first, count;  // first is always reel 0; count 3, 4 or 5
  bool operator==(const LineWin&) const = default;
};

// Writes the winning paylines in payline order into `out` and returns how
// many: a run of three, four or five equal symbols from reel 0. Walks the
// first `lineCount` lines of the table.
int findLineWins(const Grid& grid, const int32_t (&lines)[kLines][kReels], LineWin* out, int lineCount = kLines);

// The pay of one line: the stake through a 64-bit and a 32-bit float,
// multiplied in single precision and truncated, so large stakes carry float
// precision.
uint64_t linePay(uint64_t stake, float factor);

struct Pays {
  float trojka = 0, czworka = 0, piatka = 0;  // multiples of the stake for 3, 4, 5 symbols
  float forCount(int count) const { return count == 3 ? trojka : count == 4 ? czworka : piatka; }
};

// The state a machine carries from spin to spin, as references to wherever
// it lives (the controller's own fields, or a simulator's values).
struct Carried {
  int32_t& bonus_count;
  int32_t& freeSpins;
  std::array<bool, kMultipliers>& multi;
  std::array<int32_t, kMultipliers>& winmultiplicator;
  std::array<int32_t, kMultipliers>& wincounter;
};

// The same state as plain values, for the models and simulators.
struct CarriedValues {
  int32_t bonus_count = 0;
  int32_t freeSpins = 0;
  std::array<bool, kMultipliers> multi{};
  std::array<int32_t, kMultipliers> winmultiplicator{1, 1, 1};
  std::array<int32_t, kMultipliers> wincounter{0, 0, 0};
  Carried ref() { return {bonus_count, freeSpins, multi, winmultiplicator, wincounter}; }
};

// A spin starts: returns whether it is free (taking no stake); a free spin is
// counted off the free spins left.
inline bool startSpin(Carried c) {
  const bool free = c.freeSpins != 0;
  if (c.freeSpins >= 1) --c.freeSpins;
  return free;
}

// What the bonus scan did on one cell, for the controller's sounds, pictures
// and the events the quests count.
struct ScanStep {
  int8_t collected = -1;  // multiplier collected, or -1
  bool counted = false;   // a bonus symbol was counted ...
  int32_t countedTo = 0;  // ... bringing the count to this (5: free spins awarded)
  bool awarded = false;   // free spins were awarded; the count is back to 0
};

// The bonus scan's rule for one cell, visited reel by reel and row by row: a
// multiplier is collected unless it is pending; a bonus symbol counts only
// while no free spins are left, and the fifth awards them.
ScanStep scanCell(Carried c, SymbolInfo symbol);

// Counts the multipliers after the paylines and applies those collected the
// spin before to `win`; writes the applied factors in order and returns how
// many.
inline int applyMultipliers(Carried c, uint64_t& win, int32_t* applied) {
  int n = 0;
  for (int m = 0; m < kMultipliers; ++m) {
    if (c.multi[m]) ++c.wincounter[m];
    // Collected in one spin (counted once at its end), applied at the end of the next.
    if (c.wincounter[m] >= 2) {
      win *= uint64_t(int64_t(c.winmultiplicator[m]));
      applied[n++] = c.winmultiplicator[m];
      c.multi[m] = false;
      c.winmultiplicator[m] = 1;
      c.wincounter[m] = 0;
    }
  }
  return n;
}

// A win of eight times the stake or more is a big win.
inline bool isBigWin(uint64_t win, uint64_t stake) { return win != 0 && win >= 8 * stake; }

}  // namespace slotmaths
