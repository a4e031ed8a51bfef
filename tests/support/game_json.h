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

namespace testing_support {

inline nlohmann::json shippedGameJson() {
  std::ifstream in(std::string(REELSIDE_SOURCE_DIR) + "/data/game.json");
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
