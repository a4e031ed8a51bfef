// The cash a spin log names, as the save holds it, for tests that hold the
// log against the save file.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/nrbf.h"
#include "player/player_save_data.h"

namespace testing_support {

// Every cash the log's complete lines name, in order: the run's line gives
// the cash at the start; a spin the cash it starts from (its stake still the
// player's in the save while it runs) and its cash after; a level-up its
// reward on top; every other line that names the wallet (a quest claimed, a
// gift, an advert, a bonus prize, a spin cut short settled at a start) the
// cash it left, with the stake of a spin running then. `cash` is where a log
// without a run's line starts. A line cut short at the end is not a line.
inline std::vector<uint64_t> walletCashIn(std::string text, uint64_t cash = 0) {
  text.erase(text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1);
  std::vector<uint64_t> out = {cash};
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    auto j = nlohmann::json::parse(line);
    auto inFlight = [](const nlohmann::json& o) { return o.value("stake_in_flight", uint64_t(0)); };
    if (j.contains("spin")) {
      out.push_back(j["cash_before"]);
      out.push_back(j["cash_after"]);
    } else if (j.contains("level_up")) {
      out.push_back(out.back() + j["level_up"]["reward"].get<uint64_t>());
    } else if (j.contains("spin_cut_short")) {
      out.push_back(j["spin_cut_short"]["cash"]);
    } else if (j.contains("wallet")) {
      out.push_back(j["wallet"]["cash"].get<uint64_t>() + inFlight(j["wallet"]));
    } else if (j.contains("quest") && j.contains("cash")) {
      out.push_back(j["cash"].get<uint64_t>() + inFlight(j));
    } else if (j.contains("machine") && j.contains("cash")) {
      out.push_back(j["cash"]);
    }
  }
  return out;
}

// The cash of the save file `file`, if it holds a readable record.
inline std::optional<uint64_t> savedCashIn(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
  auto read = platform::nrbf::read(bytes);
  std::optional<PlayerSaveData> data;
  std::string why;
  if (read.ok()) PlayerSaveData::decode(read.record, data, why);
  return data ? std::optional<uint64_t>(data->cash) : std::nullopt;
}

}  // namespace testing_support
