// The machine menu with however many machines the game data has: one icon
// and one level window per machine, each icon after the first locked until
// its own unlock level, and each window's level buttons opening its machine.
#include "app/game/screens/menu_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "machine/machine_script.h"
#include "platform/scene_driver.h"
#include "player/player_script.h"
#include "support/game_fixture.h"
#include "support/game_json.h"
#include "support/layout.h"
#include "ui/scene_script.h"

using testing_support::GameFixture;

TEST(MenuScreen, EveryMachineHasItsIconWindowAndScreen) {
  for (std::size_t machines : {1u, 3u, 4u, 6u}) {
    SCOPED_TRACE(std::to_string(machines) + " machines");
    std::string error;
    std::optional<GameData> data =
        parseGameData(testing_support::withMachines(testing_support::shippedGameJson(), machines).dump(), error);
    ASSERT_TRUE(data) << error;
    GameFixture f(*data, "menu");
    platform::SceneDriver driver(*f.game.scene);
    f.frames(2);
    ASSERT_EQ(f.game.machines.size(), machines);
    EXPECT_EQ(f.game.scene->find("Machine Strip")->childCount(), machines);

    // A player below every unlock level has the first icon only.
    f.player().level = 1;
    f.frames(1);
    for (std::size_t k = 1; k < machines; ++k) {
      const std::string icon = "Icon " + data->machines[k].machine_name;
      EXPECT_FALSE(f.game.scene->find(icon)->getComponent<platform::UIButton>()->interactable) << icon;
    }

    f.player().level = 100000;
    f.frames(1);
    for (std::size_t k = 0; k < machines; ++k) {
      const std::string name = data->machines[k].machine_name;
      SCOPED_TRACE(name);
      ASSERT_TRUE(driver.pressButton("Icon " + name));
      EXPECT_TRUE(f.game.scene->find("Level Window " + name)->activeSelf());
      ASSERT_TRUE(driver.pressButton("Level Button " + name + " 2"));
      f.frames(2);
      ASSERT_EQ(f.game.current(), f.game.machines[k]);
      EXPECT_EQ(f.game.sceneScript->last_scene_number, int32_t(k + 1));
      EXPECT_EQ(f.game.machines[k]->getPoziomMaszyny(), 2);
      EXPECT_FALSE(f.game.scene->find("Level Window " + name)->activeSelf()) << "the navigation closed it";
      // Home again: the machine goes idle and hands its screen back.
      f.game.sceneScript->OpenScene(0);
      ASSERT_TRUE(f.runUntil([&] { return f.game.sceneScript->last_scene_number == 0; }));
    }
  }
}

// Every card's stakes, soccer's eleven-digit third tier included, fit their
// card at full size, one amount to a line, clear of the padlock's strip.
TEST(MenuScreen, EveryTiersStakesFitTheirCardAtFullSize) {
  testing_support::TextMeter meter;
  ASSERT_TRUE(meter.ready());
  GameFixture f("menu");
  f.frames(2);
  for (const char* machine : {"classic", "miami", "soccer"})
    for (int lv = 1; lv <= 3; ++lv) {
      const std::string id = std::string(machine) + " " + std::to_string(lv);
      SCOPED_TRACE(id);
      const platform::SceneObject& window = *f.game.scene->find(std::string("Level Window ") + machine);
      const auto& stakes = *window.find("Level Stakes " + id)->getComponent<platform::UIText>();
      const platform::Rect box = testing_support::uiRect(window, "Level Stakes " + id);
      const platform::Vec2 size = meter.size(stakes);
      EXPECT_LE(size.x, box.w) << stakes.text();
      EXPECT_LE(size.y, box.h) << stakes.text();
      EXPECT_GE(stakes.fontSize, 36.0f);
      const platform::Rect card = testing_support::uiRect(window, "Level Button " + id);
      EXPECT_TRUE(testing_support::inside(box, card));
      for (const char* other : {"Level Padlock Strip ", "Level Stakes Caption ", "Level Required ", "Level Name "})
        EXPECT_FALSE(testing_support::overlap(box, testing_support::uiRect(window, other + id))) << other;
    }
}
