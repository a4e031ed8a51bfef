// The bonus screens played as a player would, through the whole game scene:
// each game's rounds, its spin log lines and the ends of its means.
#include "app/game/bonus_autoplay.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "bonus/chest_to_open.h"
#include "bonus/loot_boxes.h"
#include "platform/scene_driver.h"
#include "support/game_fixture.h"
#include "support/game_json.h"
#include "ui/scene_script.h"

namespace {

using testing_support::shippedGameData;
using testing_support::TempDir;

struct BonusScene {
  TempDir dir;
  GameData data = shippedGameData();
  std::unique_ptr<platform::Scene> scene;
  GameLog log;
  std::ostringstream lines;
  GameScene game;
  std::unique_ptr<platform::SceneDriver> driver;

  BonusScene() : BonusScene(shippedGameData()) {}
  explicit BonusScene(GameData d) : data(std::move(d)) {
    auto app = std::make_shared<platform::AppServices>(dir.path().string());
    app->setLogEcho(false);
    scene = std::make_unique<platform::Scene>(11, app);
    GameSceneOptions options;
    options.startScreen = "classic";  // the bonus screens' back buttons return to a machine
    options.log = &log;
    game = buildGameScene(*scene, data, options);
    scene->loop().runSimulatedFrame();
    log.setStream(&lines);
    driver = std::make_unique<platform::SceneDriver>(*scene);
  }
  // Shows screen `n` and runs a frame, as its navigation button would.
  void open(int32_t n, int frames = 1) {
    game.sceneScript->OpenScene(n);
    driver->runFrames(frames);
  }
  int play(BonusAutoplay& autoplay, int maxFrames = 20000) {
    for (int i = 0; i < maxFrames; ++i) {
      if (autoplay.beforeFrame()) return i;
      scene->loop().runSimulatedFrame();
    }
    return -1;
  }
  std::vector<nlohmann::json> logLines() const {
    std::vector<nlohmann::json> out;
    std::istringstream in(lines.str());
    for (std::string l; std::getline(in, l);) out.push_back(nlohmann::json::parse(l));
    return out;
  }
};

struct BonusCase {
  const char* game;
  const char* key;  // of its spin log lines
};

// Each game plays three rounds from a wallet that can pay for them; one game a test.
class EachBonusGame : public testing::TestWithParam<BonusCase> {};

TEST_P(EachBonusGame, PlaysItsRoundsAndLogsThem) {
  const BonusCase& c = GetParam();
  BonusScene s;
  PlayerScript& w = *s.game.player;
  w.loteryTickets = 3;
  w.diamonds = 100;
  s.game.player->lootBoxes->AddBoxes(3);
  BonusAutoplay autoplay(s.game, *BonusAutoplay::parse(c.game), 3);
  ASSERT_GE(s.play(autoplay), 0);
  EXPECT_EQ(autoplay.rounds(), 3);
  EXPECT_FALSE(autoplay.outOfMeans());
  EXPECT_TRUE(s.game.navigation->child(std::size_t(BonusAutoplay::screenOf(*BonusAutoplay::parse(c.game), s.game.screens))).activeSelf());
  auto lines = s.logLines();
  ASSERT_EQ(lines.size(), 3u);
  for (const auto& l : lines) {
    ASSERT_TRUE(l.contains(c.key)) << l.dump();
    EXPECT_EQ(l["wallet"]["cash"].get<uint64_t>() > 0, true);
  }
  const auto& last = lines.back()["wallet"];
  EXPECT_EQ(last["cash"].get<uint64_t>(), w.cash);
  EXPECT_EQ(last["diamonds"].get<uint64_t>(), w.diamonds);
  EXPECT_EQ(last["tickets"].get<uint64_t>(), w.loteryTickets);
  EXPECT_EQ(last["chests"].get<int32_t>(), w.boxes);
}

INSTANTIATE_TEST_SUITE_P(BonusAutoplay, EachBonusGame,
                         testing::Values(BonusCase{"lottery", "lottery"}, BonusCase{"wheel", "wheel"},
                                         BonusCase{"chests", "chest"}, BonusCase{"shop", "purchase"}),
                         [](const auto& info) { return std::string(info.param.game); });

TEST(BonusAutoplay, StopsWhenNoRoundCanStart) {
  for (const char* game : {"lottery", "wheel", "chests", "shop"}) {
    SCOPED_TRACE(game);
    BonusScene s;
    s.game.player->loteryTickets = 0;
    s.game.player->diamonds = 0;
    s.game.player->cash = 0;
    BonusAutoplay autoplay(s.game, *BonusAutoplay::parse(game), 5);
    ASSERT_GE(s.play(autoplay), 0);
    EXPECT_TRUE(autoplay.outOfMeans());
    EXPECT_EQ(autoplay.rounds(), 0);
    EXPECT_NE(autoplay.summary().find("no round can start"), std::string::npos) << autoplay.summary();
  }
}

// A purchase on the shop screen shows the bubble at the offer with what it
// bought and cost, and the chest counters follow a chest purchase.
TEST(BonusScreens, ShopPurchaseShowsTheBubble) {
  BonusScene s;
  platform::SceneDriver& driver = *s.driver;
  s.game.player->diamonds = 100;
  s.open(s.game.screens.shop, 1);
  ASSERT_TRUE(driver.pressButton("Shop Buy 1"));  // five tickets for twenty diamonds
  EXPECT_EQ(driver.labelText("Purchase Bubble Quantity"), "+ 5");
  EXPECT_EQ(driver.labelText("Purchase Bubble Price"), "- 20");
  EXPECT_TRUE(driver.find("Purchase Bubble")->activeSelf());
  driver.runFrames(41);
  EXPECT_FALSE(driver.find("Purchase Bubble")->activeSelf());
  EXPECT_EQ(s.game.player->loteryTickets, 6u);  // one from the new wallet

  ASSERT_TRUE(driver.pressButton("Shop Buy 3"));  // three chests
  EXPECT_EQ(s.game.player->boxes, 3);
  EXPECT_EQ(driver.labelText("Chests Left"), "3");
  s.open(s.game.screens.chests, 1);
  EXPECT_EQ(driver.labelText("Chests Left"), "3");
  ASSERT_TRUE(driver.pressButton("Chests Back"));
  driver.runFrames(1);
  EXPECT_TRUE(s.game.current() != nullptr);
  // Every counter shows the count once its screen is up.
  EXPECT_EQ(driver.labelText("Chests Count"), "3");
}

// Without a ticket the lottery's spin button reads "Buy more!" and leads to the shop.
TEST(BonusScreens, LotteryWithoutATicketLeadsToTheShop) {
  BonusScene s;
  platform::SceneDriver& driver = *s.driver;
  s.game.player->loteryTickets = 0;
  s.open(s.game.screens.lottery, 1);
  EXPECT_EQ(driver.labelText("Lottery Spin Label"), "Buy more!");
  ASSERT_TRUE(driver.pressButton("Lottery Spin"));
  driver.runFrames(1);
  EXPECT_TRUE(s.game.navigation->child(std::size_t(s.game.screens.shop)).activeSelf());
}

TEST(BonusScreens, WheelLocksItsControlsWhileItTurns) {
  BonusScene s;
  platform::SceneDriver& driver = *s.driver;
  s.game.player->loteryTickets = 1;
  s.open(s.game.screens.wheel, 2);
  ASSERT_TRUE(driver.pressButton("Wheel Spin"));
  driver.runFrames(3);
  for (const char* b : {"Wheel Spin", "Wheel Back", "Wheel Chests", "Wheel Shop", "Wheel Get More"})
    EXPECT_FALSE(driver.pressButton(b)) << b;
  EXPECT_TRUE(s.game.navigation->child(std::size_t(s.game.screens.wheel)).activeSelf());
  EXPECT_EQ(driver.labelText("Wheel Tickets"), "0");
}

// The screens follow however many machines the game data has: each bonus
// game is found at its own screen and plays its rounds, and the shop sells
// what it sells with the shipped three machines.
TEST(BonusAutoplay, EveryGamePlaysWithAnyNumberOfMachines) {
  auto purchases = [](std::size_t machines) {
    std::string error;
    std::optional<GameData> data =
        parseGameData(testing_support::withMachines(testing_support::shippedGameJson(), machines).dump(), error);
    EXPECT_TRUE(data) << error;
    std::vector<nlohmann::json> bought;
    for (const char* game : {"lottery", "wheel", "chests", "shop"}) {
      SCOPED_TRACE(std::to_string(machines) + " machines, " + game);
      BonusScene s(*data);
      s.game.player->loteryTickets = 3;
      s.game.player->diamonds = 100;
      s.game.player->lootBoxes->AddBoxes(3);
      BonusAutoplay autoplay(s.game, *BonusAutoplay::parse(game), 3);
      EXPECT_GE(s.play(autoplay), 0) << "never ended";
      EXPECT_EQ(autoplay.rounds(), 3);
      const int32_t screen = BonusAutoplay::screenOf(*BonusAutoplay::parse(game), s.game.screens);
      EXPECT_EQ(screen, s.game.screenNumber(game));
      EXPECT_TRUE(s.game.navigation->child(std::size_t(screen)).activeSelf());
      if (std::string(game) == "shop") bought = s.logLines();
    }
    return bought;
  };
  const std::vector<nlohmann::json> shipped = purchases(3);
  ASSERT_EQ(shipped.size(), 3u);
  for (std::size_t machines : {1u, 2u, 4u, 6u}) EXPECT_EQ(purchases(machines), shipped) << machines << " machines";
}

}  // namespace
