// ReelSet: one machine as the maths sees it: its strip (the same on all five
// reels), the distinct symbols with what the bonus scan sees in them, the
// column of three symbols each stop shows, the paylines, and the pay of a
// line of three, four and five at one stake.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "machine/maths/spin_rules.h"

namespace slotmaths {

struct MachineRules {
  std::string name;
  std::vector<std::string> strip;  // symbol names in strip order
  Pays pays;
  uint64_t stake = 0;
  SymbolRoles roles;  // the bonus symbol and the multipliers
  // The paylines walked; the game's twenty unless a model wants fewer.
  std::vector<std::array<int32_t, kReels>> lines;
};

// The rules of a machine with the game's paylines.
MachineRules machineRules(std::string name, std::vector<std::string> strip, Pays pays, uint64_t stake, SymbolRoles roles);

class ReelSet {
 public:
  static constexpr int kMaxStops = 200;

  // Checks the rules; on a bad one returns an empty set and says why.
  static bool validate(const MachineRules& rules, std::string& error);
  // The rules must be valid.
  explicit ReelSet(const MachineRules& rules);

  const MachineRules& rules() const { return rules_; }
  int stops() const { return int(rules_.strip.size()); }
  int lineCount() const { return int(rules_.lines.size()); }
  int32_t lineRow(int p, int r) const { return lines_[p][r]; }
  const int32_t (&lineTable() const)[kLines][kReels] { return lines_; }
  const std::vector<std::string>& symbols() const { return symbols_; }
  const SymbolInfo& info(uint8_t id) const { return info_[id]; }
  // The factor of multiplier m (1 for a multiplier the machine lacks).
  int32_t factor(int m) const { return rules_.roles.factor(m); }
  // The symbol ids reel rows 0..2 show when a reel stops on `stop`.
  const std::array<uint8_t, kRows>& column(int stop) const { return columns_[stop]; }
  // Bonus symbols and the mask of multiplier symbols (bit m) in that column.
  int bonusIn(int stop) const { return bonus_[stop]; }
  int multipliersIn(int stop) const { return multipliers_[stop]; }
  // The distinct symbols of that column (1 to 3) and how many there are.
  const std::array<uint8_t, kRows>& distinctIn(int stop) const { return distinct_[stop]; }
  int distinctCount(int stop) const { return distinctCount_[stop]; }
  // The paylines (bit p) whose cell on reel r shows symbol `id` when the reel
  // stops on `stop`: a 3-match of `id` is the AND of reels 0, 1 and 2.
  uint32_t linesShowing(int r, int stop, uint8_t id) const {
    return lineMaskByRows_[r][rowsOf_[std::size_t(stop) * symbols_.size() + id]];
  }
  // The rows (bit row) in which the column of `stop` shows symbol `id`.
  uint8_t rowsShowing(int stop, uint8_t id) const { return rowsOf_[std::size_t(stop) * symbols_.size() + id]; }
  // The paylines crossing reel r in one of the rows of `rowBits`.
  uint32_t linesThroughRows(int r, int rowBits) const { return lineMaskByRows_[r][rowBits]; }
  // The pay of one line of `count` symbols at the rules's stake.
  uint64_t pay(int count) const { return pay_[count]; }
  Grid grid(const int32_t (&stops)[kReels]) const;

 private:
  MachineRules rules_;
  int32_t lines_[kLines][kReels]{};
  std::vector<std::string> symbols_;
  std::vector<SymbolInfo> info_;
  std::vector<std::array<uint8_t, kRows>> columns_;
  std::vector<int> bonus_, multipliers_;
  std::vector<std::array<uint8_t, kRows>> distinct_;
  std::vector<int> distinctCount_;
  std::vector<uint8_t> rowsOf_;           // [stop * symbols + id]: bit row set where the column shows id
  uint32_t lineMaskByRows_[kReels][8]{};  // [reel][row bits]: the paylines crossing reel r in one of those rows
  uint64_t pay_[6]{};
};

}  // namespace slotmaths
