// The bonus games' prize tables and the shop's offers in the game data: the
// shipped tables load, and each kind of damage is refused naming the entry.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/game/game_data.h"
#include "support/game_json.h"

namespace {

// Returns by value, so each test can damage its own copy.
nlohmann::json shipped() { return testing_support::shippedGameJson(); }

// Builds a complete, valid entry, so a test that adds one fails only for the reason it is about.
// The nested pairs become JSON objects because each starts with a string.
nlohmann::json prize(const char* kind, int amount, int weight) {
  return {{"kind", kind}, {"amount", amount}, {"weight", weight}, {"picture", {{"glyph", "🪙"}, {"fill", "#ffffff"}}}};
}

TEST(BonusData, ShippedTablesLoad) {
  std::string error;
  // The parser takes text, so the JSON is written out and read again, as it would be from a file.
  auto d = parseGameData(shipped().dump(), error);
  ASSERT_TRUE(d) << error;
  EXPECT_GE(d->lotteryPrizes.size(), 4u);
  // Exactly eight, not at least: a ninth wheel prize is refused in DamageIsNamed.
  EXPECT_EQ(d->wheelPrizes.size(), 8u);
  EXPECT_FALSE(d->chestPrizes.empty());
  // Chests are not allowed as a prize inside a chest; the loader refuses such an entry.
  for (const Nagrody& n : d->chestPrizes) EXPECT_NE(n.Rodzaj, RodzajNagrody::Skrzynki);
  EXPECT_FALSE(d->shopOffers.empty());
  // Checked by position, so reordering the shipped lottery prizes breaks this line even if the
  // data is still valid.
  EXPECT_EQ(d->lotteryPrizes[3].Rodzaj, RodzajNagrody::Skrzynki);
  EXPECT_TRUE(d->lotteryPrizes[0].sprite);
}

TEST(BonusData, DamageIsNamed) {
  // Each row gives a label, a change to the shipped JSON and the message expected for it. Indexes
  // count from 0, so the ninth wheel prize is prizes[8]. In the "total too large" row the weight
  // of 99999999 sits on prizes[0], yet the message names prizes[1], because that is the entry
  // whose weight takes the running total over the limit.
  testing_support::expectEachDamageNamed({
      {"weight zero", [](auto& j) { j["wheel"]["prizes"][2]["weight"] = 0; }, "wheel.prizes[2].weight: must be 1 or more"},
      {"weight negative", [](auto& j) { j["chest"]["prizes"][1]["weight"] = -3; }, "chest.prizes[1].weight: must be a whole number"},
      {"amount negative", [](auto& j) { j["lottery"]["prizes"][0]["amount"] = -1; }, "lottery.prizes[0].amount: must be a whole number"},
      {"nine wheel prizes", [](auto& j) { j["wheel"]["prizes"].push_back(prize("cash", 5, 3)); }, "wheel.prizes[8]: one prize too many"},
      {"a chest in a chest", [](auto& j) { j["chest"]["prizes"][0]["kind"] = "chests"; }, "chest.prizes[0].kind: a chest holds cash and diamonds"},
      {"unknown kind", [](auto& j) { j["lottery"]["prizes"][1]["kind"] = "gold"; }, "lottery.prizes[1].kind: must be \"cash\""},
      {"lottery's last prize never won", [](auto& j) { j["lottery"]["prizes"].back()["weight"] = 1; },
       "lottery.prizes[7].weight: the last prize needs a weight of 2 or more"},
      {"chest's last prize never won", [](auto& j) { j["chest"]["prizes"].back()["weight"] = 1; },
       "chest.prizes[4].weight: the last prize needs a weight of 2 or more"},
      {"lottery reel too short", [](auto& j) { j["lottery"]["prizes"].erase(3); j["lottery"]["prizes"].erase(3);
                                               // Erasing index 3 five times works because the later
                                               // prizes move down each time. The eight shipped
                                               // prizes shrink to the first three, one short of the
                                               // four required.
                                               j["lottery"]["prizes"].erase(3); j["lottery"]["prizes"].erase(3); j["lottery"]["prizes"].erase(3); },
       "lottery.prizes: needs at least 4 prizes"},
      {"no wheel", [](auto& j) { j.erase("wheel"); }, "wheel: is missing"},
      {"empty chest", [](auto& j) { j["chest"]["prizes"] = nlohmann::json::array(); }, "chest.prizes: must be a non-empty list"},
      {"total too large", [](auto& j) { j["wheel"]["prizes"][0]["weight"] = 99999999; }, "wheel.prizes[1].weight: brings the table's total"},
      {"price negative", [](auto& j) { j["shop"]["offers"][2]["price"] = -10; }, "shop.offers[2].price: must be a whole number, 0 or more"},
      {"quantity negative", [](auto& j) { j["shop"]["offers"][0]["quantity"] = -1; }, "shop.offers[0].quantity: must be a whole number"},
      {"unknown offer", [](auto& j) { j["shop"]["offers"][0]["kind"] = "gems"; }, "shop.offers[0].kind: must be \"tickets\""},
      {"bad picture", [](auto& j) { j["wheel"]["prizes"][3]["picture"] = {{"fill", "#ffffff"}}; }, "wheel.prizes[3].picture: needs a \"glyph\""},
  });
}

// A last weight of 1 is fine where the draw reaches the total (the wheel),
// and in a table of one prize, whose draw always gives it.
TEST(BonusData, LastWeightOneWhereItCanStillBeWon) {
  nlohmann::json j = shipped();
  // The same change to the lottery or to the shipped chest table is refused in DamageIsNamed.
  j["wheel"]["prizes"].back()["weight"] = 1;
  // Replaces the whole table, so its only prize is also its last. The explicit array call keeps a
  // single element as a list of one.
  j["chest"]["prizes"] = nlohmann::json::array({prize("cash", 100, 1)});
  std::string error;
  auto d = parseGameData(j.dump(), error);
  ASSERT_TRUE(d) << error;
  EXPECT_EQ(d->chestPrizes.size(), 1u);
  // The weight must arrive unchanged in Szansa, not be raised to 2 to satisfy the rule of the
  // other tables.
  EXPECT_EQ(d->wheelPrizes.back().Szansa, 1);
}

}  // namespace
