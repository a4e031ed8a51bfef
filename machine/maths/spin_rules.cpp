/*
 * Paylines are judged on symbol ids alone, while the bonus scan works on the roles classifySymbol
 * derives from names. Only scanCell changes carried state, through the references in Carried, so
 * the order of cells matters. The remaining functions keep nothing between calls.
 */
#include "machine/maths/spin_rules.h"

namespace slotmaths {

const int32_t kPaylines[kLines][kReels] = {
    {0, 0, 0, 0, 0}, {1, 1, 1, 1, 1}, {2, 2, 2, 2, 2}, {0, 1, 0, 1, 0}, {1, 2, 1, 2, 1},
    {1, 0, 1, 0, 1}, {2, 1, 2, 1, 2}, {0, 0, 1, 2, 2}, {2, 2, 1, 0, 0}, {2, 2, 1, 2, 2},
    {1, 1, 0, 1, 1}, {1, 1, 2, 1, 1}, {0, 0, 1, 0, 0}, {0, 1, 2, 1, 0}, {2, 1, 0, 1, 2},
    {2, 1, 1, 1, 2}, {1, 0, 0, 0, 1}, {0, 1, 1, 1, 0}, {1, 2, 2, 2, 1}, {0, 1, 1, 1, 2},
};

SymbolInfo classifySymbol(std::string_view name, const SymbolRoles& roles) {
  SymbolInfo s;
  s.bonus = !roles.bonus.empty() && name == roles.bonus;
  for (std::size_t m = 0; m < roles.multipliers.size() && m < std::size_t(kMultipliers); ++m)
    if (name == roles.multipliers[m].symbol) {
      s.multiplier = int8_t(m);
      s.factor = roles.multipliers[m].factor;
    }
  return s;
}

// `out` needs room for lineCount entries, since every line may win.
int findLineWins(const Grid& grid, const int32_t (&lines)[kLines][kReels], LineWin* out, int lineCount) {
  int n = 0;
  for (int p = 0; p < lineCount; ++p) {
    const uint8_t s0 = grid[0][lines[p][0]];
    if (grid[1][lines[p][1]] != s0 || grid[2][lines[p][2]] != s0) continue;
    // Ids 7 7 7 2 7 give 3: a match after the break adds nothing.
    const int count = grid[3][lines[p][3]] != s0 ? 3 : grid[4][lines[p][4]] != s0 ? 4 : 5;
    out[n++] = {p, 0, count};
  }
  return n;
}

uint64_t linePay(uint64_t stake, float factor) {
  // Above 2^24 the stake itself rounds: 16777217 becomes 16777216 before the factor applies.
  const float s = static_cast<float>(static_cast<double>(stake));
  return static_cast<uint64_t>(static_cast<int64_t>(s * factor));
}

ScanStep scanCell(Carried c, SymbolInfo symbol) {
  ScanStep step;
  const int m = symbol.multiplier;
  if (m >= 0 && !c.multi[m]) {
    // The factor is 1 before, so it becomes the symbol's factor.
    c.winmultiplicator[m] *= symbol.factor;
    c.multi[m] = true;
    step.collected = int8_t(m);
  }
  // An award closes this test for later cells: from a count of 4, two bonus cells award once and
  // leave 0.
  if (symbol.bonus && c.freeSpins == 0) {
    step.counted = true;
    step.countedTo = ++c.bonus_count;
    if (c.bonus_count == kBonusSymbolsForFreeSpins) {
      step.awarded = true;
      c.freeSpins = kFreeSpinsAwarded;
      c.bonus_count = 0;
    }
  }
  return step;
}

}  // namespace slotmaths
