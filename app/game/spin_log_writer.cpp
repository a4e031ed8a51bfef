#include "app/game/spin_log_writer.h"

#include <charconv>
#include <cstdio>

#include "app/game/game_data.h"
#include "app/game/game_scene.h"
#include "player/player_script.h"

namespace {

void appendString(std::string& out, const std::string& s) {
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

// The shortest text that reads back as the same float: 0.16 stays "0.16".
void appendFloat(std::string& out, float f) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, f);
  out.append(buf, r.ptr);
}

template <class T>
void appendInt(std::string& out, T v) {
  out += std::to_string(v);
}

// A JSON list of n items, each written by item(i).
template <class Fn>
void appendList(std::string& out, std::size_t n, Fn&& item) {
  out += '[';
  for (std::size_t i = 0; i < n; ++i) {
    if (i) out += ',';
    item(i);
  }
  out += ']';
}

}  // namespace

SpinLogWriter::SpinLogWriter(GameScene& game, MachineScript& machine, std::ostream* log)
    : game_(game), machine_(machine), log_(log) {}

void SpinLogWriter::writeHeader(uint64_t seed, const MachineData& data) {
  writeHeader(seed, data, game_.player->cash);
}

void SpinLogWriter::writeHeader(uint64_t seed, const MachineData& data, uint64_t cash) {
  if (!log_) return;
  std::string s = "{\"seed\":";
  appendInt(s, seed);
  s += ",\"machine\":";
  appendString(s, data.machine_name);
  s += ",\"strip\":";
  appendList(s, data.strip.size(), [&](std::size_t i) { appendString(s, data.strip[i]); });
  s += ",\"trojka\":";
  appendFloat(s, data.trojka);
  s += ",\"czworka\":";
  appendFloat(s, data.czworka);
  s += ",\"piatka\":";
  appendFloat(s, data.piatka);
  s += ",\"cash\":";
  appendInt(s, cash);
  s += ",\"stake\":";
  appendInt(s, machine_.getStake());
  s += "}\n";
  *log_ << s;
}

void SpinLogWriter::writeHeaderAtFirstSpin(uint64_t seed, const MachineData& data) {
  pendingHeader_ = &data;
  pendingSeed_ = seed;
}

void SpinLogWriter::writeLevelUp(uint32_t level, uint64_t reward, int afterSpin) {
  if (!log_) return;
  std::string s = "{\"level_up\":{\"level\":";
  appendInt(s, level);
  s += ",\"reward\":";
  appendInt(s, reward);
  s += "},\"after_spin\":";
  appendInt(s, afterSpin);
  s += "}\n";
  *log_ << s;
}

void SpinLogWriter::spinAccepted(uint64_t stake, bool free, uint64_t cashBefore) {
  if (pendingHeader_) {
    // The machine's line shows the cash before this first stake was taken.
    writeHeader(pendingSeed_, *pendingHeader_, cashBefore);
    pendingHeader_ = nullptr;
  }
  stake_ = stake;
  free_ = free;
  cashBefore_ = cashBefore;
}

void SpinLogWriter::reelStopped(int reel, int index) {
  if (reel >= 0 && reel < 5) stops_[reel] = index;
}

void SpinLogWriter::spinEvaluated(uint64_t win, const std::vector<int>& factors) {
  ++evaluated_;
  if (!log_) return;
  std::string& s = line_;
  s.clear();
  s += "{\"spin\":";
  appendInt(s, evaluated_);
  s += ",\"stake\":";
  appendInt(s, stake_);
  s += free_ ? ",\"free\":true" : ",\"free\":false";
  s += ",\"stops\":";
  appendList(s, 5, [&](std::size_t r) { appendInt(s, stops_[r]); });
  s += ",\"grid\":";
  appendList(s, 5, [&](std::size_t r) {
    appendList(s, 3, [&](std::size_t row) { appendString(s, machine_.cell(int(r), int(row))); });
  });
  s += ",\"lines\":";
  const auto& wins = machine_.wins_in_this_spin;
  appendList(s, wins.size(), [&](std::size_t i) {
    const int32_t triple[3] = {wins[i].line, wins[i].first, wins[i].count};
    appendList(s, 3, [&](std::size_t k) { appendInt(s, triple[k]); });
  });
  s += ",\"win\":";
  appendInt(s, win);
  s += ",\"multipliers\":";
  appendList(s, factors.size(), [&](std::size_t i) { appendInt(s, factors[i]); });
  s += ",\"bonus_count\":";
  appendInt(s, machine_.bonus_count);
  s += ",\"freeSpins\":";
  appendInt(s, machine_.getFreeSpins());
  s += ",\"cash_before\":";
  appendInt(s, cashBefore_);
  s += ",\"cash_after\":";
  appendInt(s, game_.player->cash);
  s += ",\"big_win\":";
  s += machine_.newBigWinToShow ? "true" : "false";
  s += "}\n";
  *log_ << s;
}
