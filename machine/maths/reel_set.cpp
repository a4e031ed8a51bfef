/*
 * Turns a machine's rules into lookup tables, so that reading a spin needs only indexing and bit
 * operations. The rules go through validate first, because the constructor indexes fixed-size
 * arrays with them unchecked. It then numbers the symbols, builds each stop's column from those
 * ids, and derives the row and payline masks from the columns, so the order of these steps
 * matters.
 */
#include "machine/maths/reel_set.h"

#include <map>

namespace slotmaths {

MachineRules machineRules(std::string name, std::vector<std::string> strip, Pays pays, uint64_t stake, SymbolRoles roles) {
  MachineRules s{std::move(name), std::move(strip), pays, stake, std::move(roles), {}};
  for (int p = 0; p < kLines; ++p) {
    std::array<int32_t, kReels> l{};
    for (int r = 0; r < kReels; ++r) l[r] = kPaylines[p][r];
    s.lines.push_back(l);
  }
  return s;
}

bool ReelSet::validate(const MachineRules& rules, std::string& error) {
  if (rules.strip.empty()) return error = "the strip is empty", false;
  if (int(rules.strip.size()) > kMaxStops)
    return error = "the strip has " + std::to_string(rules.strip.size()) + " positions, at most " +
                   std::to_string(kMaxStops) + " can be modelled",
           false;
  if (rules.lines.empty() || int(rules.lines.size()) > kLines)
    return error = "a machine needs 1 to " + std::to_string(kLines) + " paylines", false;
  for (const auto& l : rules.lines)
    for (int32_t row : l)
      if (row < 0 || row >= kRows) return error = "a payline row must be 0, 1 or 2", false;
  return true;
}

ReelSet::ReelSet(const MachineRules& rules) : rules_(rules) {
  for (std::size_t p = 0; p < rules_.lines.size(); ++p)
    for (int r = 0; r < kReels; ++r) lines_[p][r] = rules_.lines[p][r];
  std::map<std::string, uint8_t> ids;
  std::vector<uint8_t> at;
  // Ids follow first appearance: strip A, B, A gives at = 0, 1, 0. At most kMaxStops positions
  // keeps each id within uint8_t.
  for (const std::string& s : rules_.strip) {
    auto [it, added] = ids.try_emplace(s, uint8_t(symbols_.size()));
    if (added) {
      symbols_.push_back(s);
      info_.push_back(classifySymbol(s, rules_.roles));
    }
    at.push_back(it->second);
  }
  const int n = stops();
  for (int k = 0; k < n; ++k) {
    // Row 0 shows the position below the stop, row 2 the one above, wrapping.
    std::array<uint8_t, kRows> c = {at[(k + n - 1) % n], at[k], at[(k + 1) % n]};
    columns_.push_back(c);
    // Bonus symbols count per cell, while a multiplier showing twice still sets one bit.
    int b = 0, m = 0;
    for (uint8_t id : c) {
      b += info_[id].bonus ? 1 : 0;
      if (info_[id].multiplier >= 0) m |= 1 << info_[id].multiplier;
    }
    bonus_.push_back(b);
    multipliers_.push_back(m);
  }
  rowsOf_.assign(std::size_t(n) * symbols_.size(), 0);
  for (int k = 0; k < n; ++k) {
    std::array<uint8_t, kRows> d{};
    int count = 0;
    for (int row = 0; row < kRows; ++row) {
      const uint8_t id = columns_[k][row];
      // A symbol in rows 0 and 2 gets 1 | 4 = 5; one absent from the column keeps 0.
      rowsOf_[std::size_t(k) * symbols_.size() + id] |= uint8_t(1 << row);
      bool seen = false;
      for (int i = 0; i < count; ++i) seen = seen || d[i] == id;
      if (!seen) d[count++] = id;
    }
    distinct_.push_back(d);
    distinctCount_.push_back(count);
  }
  // Entry 0 stays empty, so a symbol the column lacks matches no payline.
  for (int r = 0; r < kReels; ++r)
    for (int bits = 0; bits < 8; ++bits)
      for (int p = 0; p < lineCount(); ++p)
        if (bits & (1 << lines_[p][r])) lineMaskByRows_[r][bits] |= 1u << p;
  for (int count = 3; count <= 5; ++count) pay_[count] = linePay(rules_.stake, rules_.pays.forCount(count));
}

// Each stop must lie in 0 to stops() - 1; nothing here checks it.
Grid ReelSet::grid(const int32_t (&stops)[kReels]) const {
  Grid g{};
  for (int r = 0; r < kReels; ++r) g[r] = columns_[stops[r]];
  return g;
}

}  // namespace slotmaths
