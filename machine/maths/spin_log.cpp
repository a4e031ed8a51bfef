#include "machine/maths/spin_log.h"

#include <cstdio>

namespace slotmaths {

void appendJsonString(std::string& out, std::string_view s) {
  out += '"';
  for (char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += c;
    }
  }
  out += '"';
}

void appendJsonFloat(std::string& out, float f) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, f);
  out.append(buf, r.ptr);
}

std::string spinLogHeader(uint64_t seed, const MachineSpec& m, std::optional<uint64_t> cash) {
  std::string s = "{\"seed\":" + std::to_string(seed);
  s += ",\"machine\":";
  appendJsonString(s, m.name);
  s += ",\"strip\":";
  appendJsonList(s, m.strip.size(), [&](std::size_t i) { appendJsonString(s, m.strip[i]); });
  s += ",\"trojka\":";
  appendJsonFloat(s, m.pays.trojka);
  s += ",\"czworka\":";
  appendJsonFloat(s, m.pays.czworka);
  s += ",\"piatka\":";
  appendJsonFloat(s, m.pays.piatka);
  if (cash) s += ",\"cash\":" + std::to_string(*cash);
  s += ",\"stake\":" + std::to_string(m.stake);
  s += "}\n";
  return s;
}

std::string spinLogLine(uint64_t spin, const SpinRecord& r, const GridNames& grid, std::optional<WalletCash> cash) {
  std::string s = "{\"spin\":" + std::to_string(spin);
  s += ",\"stake\":" + std::to_string(r.stake);
  s += r.free ? ",\"free\":true" : ",\"free\":false";
  s += ",\"stops\":";
  appendJsonList(s, kReels, [&](std::size_t i) { s += std::to_string(r.stops[i]); });
  s += ",\"grid\":";
  appendJsonList(s, kReels, [&](std::size_t reel) {
    appendJsonList(s, kRows, [&](std::size_t row) { appendJsonString(s, grid[reel][row]); });
  });
  s += ",\"lines\":";
  appendJsonList(s, std::size_t(r.lineCount), [&](std::size_t i) {
    const int32_t triple[3] = {r.lines[i].line, r.lines[i].first, r.lines[i].count};
    appendJsonList(s, 3, [&](std::size_t k) { s += std::to_string(triple[k]); });
  });
  s += ",\"win\":" + std::to_string(r.win);
  s += ",\"multipliers\":";
  appendJsonList(s, std::size_t(r.appliedCount), [&](std::size_t i) { s += std::to_string(r.applied[i]); });
  s += ",\"bonus_count\":" + std::to_string(r.bonus_count);
  s += ",\"freeSpins\":" + std::to_string(r.freeSpins);
  if (cash) {
    s += ",\"cash_before\":" + std::to_string(cash->before);
    s += ",\"cash_after\":" + std::to_string(cash->after);
  }
  s += r.bigWin ? ",\"big_win\":true" : ",\"big_win\":false";
  s += "}\n";
  return s;
}

}  // namespace slotmaths
