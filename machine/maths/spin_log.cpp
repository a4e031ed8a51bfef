/*
 * Turns a run's settings and each spin's record into single lines of JSON text, returned to the
 * caller; nothing is written out or remembered between calls. Both builders finish in the same
 * dump, so the header and the spins share one format. Keys come out in the order they are
 * assigned, so moving an assignment changes the line.
 */
#include "machine/maths/spin_log.h"

#include <nlohmann/json.hpp>

namespace slotmaths {

namespace {

// Fields in the order they are set; pays kept as the floats the game holds,
// so that 0.16 is written "0.16" and not the nearest double's digits.
using SpinJson = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool, std::int64_t,
                                      std::uint64_t, float>;

// Indent -1 keeps the object on one line. The replace handler substitutes U+FFFD for invalid UTF-8
// in a name, where the default would throw.
std::string lineText(const SpinJson& j) { return j.dump(-1, ' ', false, SpinJson::error_handler_t::replace) + "\n"; }

}  // namespace

std::string spinLogHeader(uint64_t seed, const MachineRules& m, std::optional<uint64_t> cash) {
  SpinJson j;
  j["seed"] = seed;
  j["machine"] = m.name;
  j["strip"] = m.strip;
  j["trojka"] = m.pays.trojka;
  j["czworka"] = m.pays.czworka;
  j["piatka"] = m.pays.piatka;
  if (cash) j["cash"] = *cash;
  j["stake"] = m.stake;
  return lineText(j);
}

std::string spinLogLine(uint64_t spin, const SpinRecord& r, const GridNames& grid, std::optional<WalletCash> cash) {
  SpinJson j;
  j["spin"] = spin;
  j["stake"] = r.stake;
  j["free"] = r.free;
  j["stops"] = SpinJson::array();
  for (std::size_t i = 0; i < kReels; ++i) j["stops"].push_back(r.stops[i]);
  // The ordered map keeps its members in a vector, so adding a key to j can invalidate g; each
  // array is filled before the next key is set.
  SpinJson& g = j["grid"] = SpinJson::array();
  for (std::size_t reel = 0; reel < kReels; ++reel) {
    SpinJson column = SpinJson::array();
    for (std::size_t row = 0; row < kRows; ++row) column.push_back(std::string(grid[reel][row]));
    g.push_back(std::move(column));
  }
  SpinJson& lines = j["lines"] = SpinJson::array();
  for (int32_t i = 0; i < r.lineCount; ++i) lines.push_back({r.lines[i].line, r.lines[i].first, r.lines[i].count});
  j["win"] = r.win;
  SpinJson& mults = j["multipliers"] = SpinJson::array();
  for (int32_t i = 0; i < r.appliedCount; ++i) mults.push_back(r.applied[i]);
  j["bonus_count"] = r.bonus_count;
  j["freeSpins"] = r.freeSpins;
  if (cash) {
    j["cash_before"] = cash->before;
    j["cash_after"] = cash->after;
  }
  j["big_win"] = r.bigWin;
  return lineText(j);
}

}  // namespace slotmaths
