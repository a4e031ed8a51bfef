// The shipped game data file as JSON, for tests that damage one field of it.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/game/game_data.h"
#include "support/source_paths.h"

namespace testing_support {

inline nlohmann::json shippedGameJson() {
  std::ifstream in(testing_support::sourceDir() + "/data/game.json");
  std::stringstream ss;
  ss << in.rdbuf();
  return nlohmann::json::parse(ss.str());
}

// One damage to the shipped file and the words its one-line error must hold.
struct DataDamage {
  const char* what;
  std::function<void(nlohmann::json&)> damage;
  const char* message;
};

// The quests of the shipped file that count on a machine `j` no longer has dropped.
inline void dropQuestsOfMissingMachines(nlohmann::json& j) {
  nlohmann::json kept = nlohmann::json::array();
  for (const nlohmann::json& q : j["quests"]) {
    bool present = !q.contains("machine");
    for (const nlohmann::json& m : j["machines"]) present = present || m["machine_name"] == q["machine"];
    if (present) kept.push_back(q);
  }
  j["quests"] = kept;
}

// The shipped file with `n` machines: the first n of its three, or more made
// as copies of them under new names ("machine_4", ...), each with its
// machine levels and an unlock level for every icon after the first. Quests
// of machines left out are dropped.
inline nlohmann::json withMachines(nlohmann::json j, std::size_t n) {
  nlohmann::json machines = nlohmann::json::array(), required = nlohmann::json::object();
  nlohmann::json unlock = nlohmann::json::array();
  for (std::size_t k = 0; k < n; ++k) {
    nlohmann::json m = j["machines"][k % 3];
    const std::string from = m["machine_name"];
    if (k >= 3) m["machine_name"] = "machine_" + std::to_string(k + 1);
    required[m["machine_name"].get<std::string>()] = j["menu"]["requiredLv"][from];
    machines.push_back(m);
    if (k > 0) unlock.push_back(k < 3 ? j["menu"]["unlockLevels"][k - 1].get<uint32_t>() : uint32_t(3 * k));
  }
  j["machines"] = machines;
  j["menu"]["requiredLv"] = required;
  j["menu"]["unlockLevels"] = unlock;
  dropQuestsOfMissingMachines(j);
  return j;
}

inline void expectEachDamageNamed(const std::vector<DataDamage>& cases) {
  for (const DataDamage& c : cases) {
    SCOPED_TRACE(c.what);
    nlohmann::json j = shippedGameJson();
    c.damage(j);
    std::string error;
    EXPECT_FALSE(parseGameData(j.dump(), error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
}

}  // namespace testing_support
