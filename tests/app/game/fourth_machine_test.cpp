// A machine added by the game data alone (tests/data/four_machines.json: the
// shipped file with a fourth machine, "reef", of its own symbols, strip,
// pays, ladder, bonus symbol, multipliers and quests) plays through every
// screen: the menu, its level window, the machine with its stake ladder and
// paytable, a free-spin series, its multipliers, the quests that count it,
// the bonus games and the shop.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

#include "app/game/autoplay.h"
#include "app/game/bonus_autoplay.h"
#include "bonus/loot_boxes.h"
#include "platform/scene_driver.h"
#include "support/game_fixture.h"
#include "support/source_paths.h"

namespace {

using testing_support::GameFixture;
using testing_support::StringLog;

GameData fourMachines() {
  std::string error;
  auto d = loadGameData(testing_support::sourceDir() + "/tests/data/four_machines.json", error);
  if (!d) ADD_FAILURE() << error;
  return d ? *d : GameData{};
}

std::vector<nlohmann::json> linesOf(const std::string& text) {
  std::vector<nlohmann::json> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(nlohmann::json::parse(l));
  return out;
}

}  // namespace

TEST(FourthMachine, TheMenuItsLevelWindowAndItsMachineComeFromTheData) {
  const GameData data = fourMachines();
  ASSERT_EQ(data.machines.size(), 4u);
  const MachineData& reef = data.machines.back();
  ASSERT_EQ(reef.machine_name, "reef");
  GameFixture f(data, "menu");
  platform::SceneDriver driver(*f.game.scene);
  f.frames(2);
  ASSERT_EQ(f.game.machines.size(), data.machines.size());
  EXPECT_EQ(f.game.sceneScript->level_windows.size(), data.machines.size());
  EXPECT_EQ(f.game.screens.lottery, int32_t(data.machines.size()) + 1);

  // Locked below its unlock level, open from it.
  f.player().level = data.menu.unlockLevels.back() - 1;
  f.frames(1);
  EXPECT_FALSE(f.game.scene->find("Icon reef")->getComponent<platform::UIButton>()->interactable);
  f.player().level = data.menu.unlockLevels.back();
  f.frames(1);
  ASSERT_TRUE(driver.pressButton("Icon reef"));
  EXPECT_TRUE(f.game.scene->find("Level Window reef")->activeSelf());
  EXPECT_EQ(f.game.scene->find("Icon Picture reef")->getComponent<platform::UIImage>()->picture.look()->text, reef.icon);
  ASSERT_TRUE(driver.pressButton("Level Button reef 1"));
  f.frames(2);
  ASSERT_EQ(f.game.current(), f.game.machine("reef"));

  // Its ladder: from the base in steps to the top, and no further.
  MachineScript& m = f.machine();
  EXPECT_EQ(m.getStake(), reef.stakes[0].base);
  for (int i = 0; i < 20; ++i) m.StakeUp();
  EXPECT_EQ(m.getStake(), reef.stakes[0].raiseWhileAtMost + 1);
  EXPECT_FALSE(m.stakeCanGoUp());

  // Its paytable: its bonus symbol, its multipliers and the return it states.
  platform::SceneObject& canvas = m.object().parent()->child(m.object().parent()->childCount() - 1);
  canvas.find("Paytable Button")->getComponent<platform::UIButton>()->press();
  platform::SceneObject* panel = canvas.find("Paytable");
  ASSERT_TRUE(panel && panel->activeSelf());
  EXPECT_EQ(panel->find("Bonus Symbol")->getComponent<platform::UIImage>()->picture.name(), reef.roles.bonus);
  for (const auto& x : reef.roles.multipliers) EXPECT_NE(panel->find("Multiplier " + x.symbol), nullptr) << x.symbol;
  EXPECT_EQ(panel->find("Return")->getComponent<platform::UIText>()->text(), "RETURN TO PLAYER 95.29 %");
  panel->find("Paytable Close")->getComponent<platform::UIButton>()->press();
}

TEST(FourthMachine, PlaysFreeSpinsMultipliersAndItsQuests) {
  const GameData data = fourMachines();
  StringLog log;
  GameFixture f(data, "reef", 5, &log);
  f.frames(1);
  f.player().cash = 1000000;
  Autoplay autoplay(f.game, f.machine(), &log);
  autoplay.setClaimQuests(true);
  ASSERT_EQ(autoplay.run(400, 2000000), 400);

  int freeSpins = 0;
  std::set<int> factors;
  std::set<std::string> finished;
  for (const nlohmann::json& l : linesOf(log.str())) {
    if (l.contains("spin") && l["free"] == true) ++freeSpins;
    if (l.contains("multipliers"))
      for (int x : l["multipliers"]) factors.insert(x);
    if (l.value("quest", "") == "finished") finished.insert(l["key"]);
  }
  EXPECT_GE(freeSpins, 5) << "a whole free-spin series";
  EXPECT_EQ(factors, (std::set<int>{2, 4})) << "the reef's own factors";
  // One quest of each kind the reef's catalogue entries count.
  for (const char* key : {"Reef rounds!", "Octopus garden!", "Riding the wave!", "Deep dive!", "Fourfold tide!", "Lucky reef!"})
    EXPECT_TRUE(finished.count(key)) << key;
}

TEST(FourthMachine, TheBonusGamesAndTheShopFollowItsScreen) {
  const GameData data = fourMachines();
  StringLog log;
  GameFixture f(data, "reef", 11, &log);
  f.frames(1);
  PlayerScript& w = f.player();
  w.loteryTickets = 10;
  w.diamonds = 100;
  w.boxes = 3;
  if (w.lootBoxes) w.lootBoxes->AddBoxes(0);
  w.CashUpdate();
  for (BonusAutoplay::Game g :
       {BonusAutoplay::Game::Lottery, BonusAutoplay::Game::Wheel, BonusAutoplay::Game::Chests, BonusAutoplay::Game::Shop}) {
    SCOPED_TRACE(BonusAutoplay::name(g));
    BonusAutoplay bonus(f.game, g, 2);
    bool done = false;
    for (int i = 0; i < 20000 && !done; ++i) {
      done = bonus.beforeFrame();
      f.frame();
    }
    ASSERT_TRUE(done);
    EXPECT_EQ(bonus.rounds(), 2) << bonus.summary();
    EXPECT_EQ(f.game.sceneScript->last_scene_number, BonusAutoplay::screenOf(g, f.game.screens));
    ASSERT_TRUE(f.show("reef"));
  }
  ASSERT_TRUE(f.show("options"));
  ASSERT_TRUE(f.show("menu"));
}
