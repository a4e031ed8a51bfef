// Autoplay and its spin log: repeatable byte for byte with a seed, the line
// format, running out of cash, level-ups and quests claimed on the way.
#include "app/game/autoplay.h"

#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support/game_fixture.h"

using testing_support::GameFixture;

namespace {

std::string playLog(const std::string& machine, uint64_t seed, int spins, uint64_t cash) {
  GameFixture f(machine, seed);
  f.frame();
  f.player().cash = cash;
  testing_support::StringLog log;
  Autoplay play(f.game, f.machine(), &log);
  play.writeHeader(seed, *testing_support::shippedGameData().machine(machine));
  play.run(spins);
  return log.str();
}

std::vector<nlohmann::json> lines(const std::string& log) {
  std::vector<nlohmann::json> out;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
  return out;
}

}  // namespace

TEST(Autoplay, SameSeedSameLogAndTheLineFormat) {
  std::string a = playLog("miami", 7, 40, 100000);
  std::string b = playLog("miami", 7, 40, 100000);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, playLog("miami", 8, 40, 100000));

  auto ls = lines(a);
  ASSERT_GE(ls.size(), 41u);
  const auto& head = ls[0];
  EXPECT_EQ(head["seed"], 7);
  EXPECT_EQ(head["machine"], "miami");
  EXPECT_EQ(head["strip"].size(), 128u);
  EXPECT_EQ(head["trojka"].dump(), "0.2");
  EXPECT_EQ(head["cash"], 100000);
  int spins = 0;
  uint64_t cash = 100000;
  for (std::size_t i = 1; i < ls.size(); ++i) {
    const auto& l = ls[i];
    if (l.contains("level_up")) continue;
    ++spins;
    EXPECT_EQ(l["spin"], spins);
    ASSERT_EQ(l["stops"].size(), 5u);
    ASSERT_EQ(l["grid"].size(), 5u);
    for (const auto& column : l["grid"]) EXPECT_EQ(column.size(), 3u);
    // The middle row is the stop symbol of the strip.
    for (int r = 0; r < 5; ++r) EXPECT_EQ(l["grid"][r][1], head["strip"][l["stops"][r].get<int>()]);
    uint64_t stake = l["stake"];
    uint64_t before = l["cash_before"], after = l["cash_after"], win = l["win"];
    EXPECT_EQ(after, before - (l["free"].get<bool>() ? 0 : stake) + win);
    EXPECT_GE(before, cash);  // level rewards may come in between
    cash = after;
  }
  EXPECT_EQ(spins, 40);
}

TEST(Autoplay, EndsWhenNoSpinCanStartForLackOfCash) {
  GameFixture f("soccer", 3);
  f.frame();
  f.player().cash = 30000;  // three spins at 10000, unless they win
  Autoplay play(f.game, f.machine(), nullptr);
  play.run(1000);
  EXPECT_TRUE(play.outOfCash());
  EXPECT_LT(f.player().cash, f.machine().getStake());
  EXPECT_LT(play.evaluated(), 1000);
  EXPECT_EQ(f.machine().getFreeSpins(), 0);
}

TEST(Autoplay, ClaimsLevelUpsAndLogsThem) {
  std::string log = playLog("classic", 5, 12, 100000);  // 12 x 250 points pass level 1's 1000 and level 2's 1741
  int levelUps = 0;
  for (const auto& l : lines(log))
    if (l.contains("level_up")) {
      ++levelUps;
      EXPECT_EQ(l["level_up"]["reward"].get<uint64_t>(), l["level_up"]["level"].get<uint64_t>() * 1000);
    }
  EXPECT_GE(levelUps, 1);
}

TEST(Autoplay, LongRunMatchesItsRecordedFingerprint) {
  // 300 spins of "miami" at seed 7 with the shipped game data. A change here
  // means the outcome of seeded play changed: the draw, the rules, the
  // timing or the data. If that was meant, record the new value.
  std::string log = playLog("miami", 7, 300, 100000000);
  uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (unsigned char c : log) h = (h ^ c) * 1099511628211ull;
  EXPECT_EQ(h, 3172202646851500720ull) << "fingerprint " << h;
}

// 400 spins of a machine with quests claimed as they finish: every claim
// pays the base reward times the level its quest was handed out at, and the
// credit shows in the next spin's cash. One machine a test, so they run side by side.
class LongRunClaimingQuests : public testing::TestWithParam<const char*> {};

TEST_P(LongRunClaimingQuests, ClaimsPayBaseTimesLevel) {
  const char* machine = GetParam();
  std::ostringstream out;
  GameLog log;
  log.setStream(&out);
  GameFixture f(testing_support::shippedGameData(), machine, 13, &log);
  f.frame();
  f.player().cash = 100000000;
  Autoplay play(f.game, f.machine(), &log);
  play.setClaimQuests(true);
  play.writeHeader(13, *testing_support::shippedGameData().machine(machine));
  play.run(400);

  std::map<int64_t, nlohmann::json> held;  // slot -> its last hand-out
  std::map<int64_t, bool> finished;
  int claims = 0;
  uint64_t pending = 0, lastCash = 0;
  for (const auto& l : lines(out.str())) {
    if (l.contains("spin")) {
      if (lastCash) {
        EXPECT_EQ(l["cash_before"].get<uint64_t>(), lastCash + pending) << l["spin"];
      }
      pending = 0;
      lastCash = l["cash_after"];
      continue;
    }
    if (l.contains("level_up")) pending += l["level_up"]["reward"].get<uint64_t>();
    if (!l.contains("quest")) continue;
    const int64_t slot = l["slot"];
    const std::string kind = l["quest"];
    if (kind == "handed_out") {
      EXPECT_EQ(l["reward"].get<int64_t>(), l["base"].get<int64_t>() * l["level"].get<int64_t>());
      held[slot] = l;
      finished[slot] = false;
    } else if (kind == "finished") {
      EXPECT_EQ(l["key"], held[slot]["key"]);
      finished[slot] = true;
    } else if (kind == "claimed") {
      ++claims;
      EXPECT_TRUE(finished[slot]);
      EXPECT_EQ(l["key"], held[slot]["key"]);
      EXPECT_EQ(l["paid"], held[slot]["reward"]);
      pending += l["paid"].get<uint64_t>();
    } else if (kind == "run_out") {
      EXPECT_FALSE(finished[slot]);
      EXPECT_EQ(l["key"], held[slot]["key"]);
    }
  }
  EXPECT_GE(claims, 1);
}

INSTANTIATE_TEST_SUITE_P(Autoplay, LongRunClaimingQuests, testing::Values("classic", "miami", "soccer"),
                         [](const auto& info) { return std::string(info.param); });
