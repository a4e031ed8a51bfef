// SceneScript in the whole game scene: the switch sequence frame by frame,
// the hand-shake with a spinning machine, going back, the pop-up screen and
// the level passed to the machine on screen.
#include "ui/scene_script.h"

#include <gtest/gtest.h>

#include "bonus/loot_boxes.h"
#include "effects/pop_up_script.h"
#include "platform/scene_driver.h"
#include "support/game_fixture.h"

using testing_support::GameFixture;

namespace {

bool shown(GameFixture& f, int n) { return f.game.navigation->child(std::size_t(n)).activeSelf(); }

int shownCount(GameFixture& f) {
  int c = 0;
  for (std::size_t i = 0; i < f.game.navigation->childCount(); ++i)
    c += f.game.navigation->child(i).activeSelf();
  return c;
}

}  // namespace

TEST(SceneScript, TheGameStartsOnTheMenuWithOnlyItShown) {
  GameFixture f("menu");
  f.frames(1);
  EXPECT_TRUE(shown(f, 0));
  EXPECT_EQ(shownCount(f), 1);
  EXPECT_EQ(f.game.sceneScript->last_scene_number, 0);
  EXPECT_EQ(f.game.current(), nullptr);
}

TEST(SceneScript, OpeningAMachineFromTheMenuSwitchesWithinTheCall) {
  GameFixture f("menu");
  f.frames(2);
  SceneScript& nav = *f.game.sceneScript;
  nav.level_windows[1]->setActive(true);
  nav.ManadzerIkon->setActive(false);
  f.player().cash = 4321;  // the label still says 5000 until the wallet is refreshed
  int blobs = f.countPlayed("Blob");

  const int32_t miami = f.game.screenNumber("miami");
  nav.OpenScene(miami);
  EXPECT_TRUE(shown(f, miami));
  EXPECT_FALSE(shown(f, 0));
  EXPECT_EQ(nav.last_scene_number, miami);
  EXPECT_EQ(nav.last_menu_or_machine_index, 0);
  EXPECT_EQ(f.player().cash_text->text(), "4,321");
  EXPECT_EQ(f.countPlayed("Blob"), blobs + 1);
  EXPECT_FALSE(nav.level_windows[1]->activeSelf());
  EXPECT_TRUE(nav.ManadzerIkon->activeSelf());
  EXPECT_EQ(f.game.current(), f.game.machine("miami"));
  EXPECT_TRUE(f.game.machine("miami")->backToMenu->interactable);
}

TEST(SceneScript, LeavingASpinningMachineWaitsUntilItIsIdleAndDark) {
  GameFixture f("miami");
  f.frames(3);
  SceneScript& nav = *f.game.sceneScript;
  MachineScript& m = f.machine();
  // The chest counter beside the machine clears the flag too, on every frame
  // tick; without it only the machine can let the switch go on.
  m.goToLootBoxes->object().getComponent<LootBoxes>()->setEnabled(false);
  ASSERT_TRUE(m.spin_button->press());
  ASSERT_TRUE(f.runUntil([&] { return m.roller_spinning[0]; }, 200));

  const int32_t miami = f.game.screenNumber("miami");
  nav.OpenScene(0);
  EXPECT_TRUE(f.player().turnOff);
  for (int i = 0; i < 30; ++i) {
    f.frame();
    ASSERT_TRUE(shown(f, miami));
    ASSERT_FALSE(shown(f, 0));
    ASSERT_FALSE(m.backToMenu->interactable);
  }
  ASSERT_TRUE(f.runUntil([&] { return shown(f, 0); }, 2000));
  EXPECT_FALSE(shown(f, miami));
  EXPECT_FALSE(f.player().turnOff);
  EXPECT_FALSE(m.roller_spinning[4]);
  for (platform::SceneObject* line : m.visual_lines) EXPECT_FALSE(line->activeSelf());
  EXPECT_EQ(nav.last_menu_or_machine_index, miami);
  EXPECT_TRUE(m.backToMenu->interactable);
}

TEST(SceneScript, TheChestCounterLetsTheSwitchGoOnWithinAFrame) {
  GameFixture f("classic");
  f.frames(3);
  ASSERT_NE(f.machine().goToLootBoxes->object().getComponent<LootBoxes>(), nullptr);
  f.game.sceneScript->OpenScene(0);
  EXPECT_TRUE(f.player().turnOff);
  f.frames(2);
  EXPECT_TRUE(shown(f, 0));
  EXPECT_FALSE(shown(f, f.game.screenNumber("classic")));
}

TEST(SceneScript, ABonusScreenOpensAtOnceAndBackReturnsToTheMachine) {
  GameFixture f("classic");
  f.frames(2);
  SceneScript& nav = *f.game.sceneScript;
  const int32_t classic = f.game.screenNumber("classic"), lottery = f.game.screens.lottery;
  nav.OpenScene(lottery);
  EXPECT_TRUE(shown(f, lottery));
  EXPECT_FALSE(shown(f, classic));
  EXPECT_EQ(nav.last_menu_or_machine_index, classic);

  int blobs = f.countPlayed("Blob");
  nav.BackToLastScene();
  EXPECT_TRUE(shown(f, classic));
  EXPECT_FALSE(shown(f, lottery));
  EXPECT_EQ(f.countPlayed("Blob"), blobs + 1);
  // A bonus screen is not remembered as a place to go back to.
  EXPECT_EQ(nav.last_menu_or_machine_index, classic);
  // Back with nowhere else to go plays "Blob" and switches nothing.
  nav.BackToLastScene();
  EXPECT_TRUE(shown(f, classic));
  EXPECT_EQ(f.countPlayed("Blob"), blobs + 2);
}

TEST(SceneScript, OpeningTheShownScreen) {
  struct Case {
    const char* start;
    bool goesBack;  // to the menu, the last menu or machine screen
  };
  const Case cases[] = {{"menu", false}, {"options", false}, {"lottery", true}, {"classic", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    GameFixture f(c.start);
    const int32_t screen = f.game.screenNumber(c.start);
    f.frames(2);
    SceneScript& nav = *f.game.sceneScript;
    nav.level_windows[0]->setActive(true);
    int blobs = f.countPlayed("Blob");
    nav.OpenScene(screen);
    // Going back requests "Blob" too, in the same frame.
    EXPECT_EQ(f.countPlayed("Blob"), blobs + (c.goesBack ? 2 : 1));
    EXPECT_FALSE(nav.level_windows[0]->activeSelf());
    EXPECT_TRUE(nav.ManadzerIkon->activeSelf());
    f.runUntil([&] { return !f.player().turnOff && shown(f, c.goesBack ? 0 : screen); }, 600);
    f.frames(2);
    EXPECT_TRUE(shown(f, c.goesBack ? 0 : screen));
    EXPECT_EQ(shownCount(f), 1);
  }
}

TEST(SceneScript, TheOptionsScreenPopsUp) {
  GameFixture f("classic");
  f.frames(2);
  SceneScript& nav = *f.game.sceneScript;
  ASSERT_NE(nav.popup, nullptr);
  platform::SceneObject& panel = nav.popup->object();
  nav.OpenScene(f.game.screens.options);
  EXPECT_TRUE(shown(f, f.game.screens.options));
  EXPECT_NEAR(panel.localScale().x, 0.92f, 1e-4);  // shrunk to 0.9 and the first step taken
  f.frames(10);
  EXPECT_NEAR(panel.localScale().x, 1.0105f, 1e-4);
  // Its back button returns to the machine.
  ASSERT_TRUE(f.game.scene->find("Options Back")->getComponent<platform::UIButton>()->press());
  EXPECT_TRUE(shown(f, f.game.screenNumber("classic")));
}

TEST(SceneScript, ALevelButtonOpensTheMachineAndThenSetsItsLevel) {
  GameFixture f("menu");
  f.frames(2);
  f.player().level = 40;
  f.frames(1);  // the menu unlocks the icons
  SceneScript& nav = *f.game.sceneScript;
  ASSERT_TRUE(f.game.scene->find("Icon miami")->getComponent<platform::UIButton>()->press());
  f.frames(1);
  EXPECT_TRUE(nav.level_windows[1]->activeInHierarchy());
  EXPECT_FALSE(nav.ManadzerIkon->activeSelf());
  std::size_t logged = f.scene->app().logLines().size();
  ASSERT_TRUE(f.game.scene->find("Level Button miami 2")->getComponent<platform::UIButton>()->press());
  const int32_t miami = f.game.screenNumber("miami");
  EXPECT_TRUE(shown(f, miami));
  EXPECT_EQ(f.game.machine("miami")->getPoziomMaszyny(), 2);
  EXPECT_EQ(f.game.machine("miami")->getStake(), f.game.machine("miami")->stakes[1].base);
  ASSERT_EQ(f.scene->app().logLines().size(), logged + 1);
  EXPECT_EQ(f.scene->app().logLines().back(), std::to_string(miami));  // the screen number
}

TEST(SceneScript, EveryNavigationButtonLeadsToItsScreen) {
  struct Case {
    const char* start;
    const char* button;
    const char* screen;
  };
  const Case cases[] = {{"classic", "Back To Menu", "menu"}, {"classic", "Lottery", "lottery"},
                        {"soccer", "Options", "options"},    {"classic", "Chests", "chests"},
                        {"miami", "Shop", "shop"},           {"menu", "Menu Lottery", "lottery"},
                        {"menu", "Menu Options", "options"}, {"menu", "Menu Wheel", "wheel"},
                        {"menu", "Menu Chests", "chests"},   {"menu", "Menu Shop", "shop"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    GameFixture f(c.start);
    const int32_t screen = f.game.screenNumber(c.screen);
    f.frames(3);
    platform::SceneDriver driver(*f.scene);
    // The first object of that name that is shown (each machine has its own buttons).
    platform::SceneObject* target = nullptr;
    platform::Scene::visit(f.scene->root(), [&](platform::SceneObject& o) {
      if (o.name() == c.button && o.activeInHierarchy()) target = &o;
      return !target;
    });
    ASSERT_NE(target, nullptr);
    platform::Rect r = target->getComponent<platform::UIRect>()->scaledCanvasRect();
    driver.click({r.x + r.w / 2, r.y + r.h / 2});
    EXPECT_TRUE(f.runUntil([&] { return shown(f, screen); }, 120));
    EXPECT_EQ(shownCount(f), 1);
  }
}

// BACK from the shop returns to the screen that opened it: the wheel's GET
// MORE comes back to the wheel, and the wheel's own BACK then to the machine;
// a shop opened from a machine goes back to the machine as before.
TEST(SceneScript, BackFromTheShopReturnsToTheScreenThatOpenedIt) {
  struct Case {
    const char* opener;  // a button on the start screen that leads to the wheel, or null
    const char* toShop;
    int32_t backTo;
  };
  const Case cases[] = {{"Wheel", "Wheel Get More", 6}, {nullptr, "Shop", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.toShop);
    GameFixture f("classic");
    f.frames(3);
    SceneScript& nav = *f.game.sceneScript;
    if (c.opener) {
      nav.OpenScene(f.game.screens.wheel);
      f.frames(2);
    }
    platform::SceneObject* b = nullptr;
    platform::Scene::visit(f.scene->root(), [&](platform::SceneObject& o) {
      if (o.name() == c.toShop && o.activeInHierarchy()) b = &o;
      return !b;
    });
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->getComponent<platform::UIButton>()->press());
    ASSERT_TRUE(f.runUntil([&] { return shown(f, f.game.screens.shop); }, 60));
    ASSERT_TRUE(f.scene->find("Shop Back")->getComponent<platform::UIButton>()->press());
    EXPECT_TRUE(f.runUntil([&] { return shown(f, c.backTo); }, 60));
    EXPECT_EQ(shownCount(f), 1);
    nav.BackToLastScene();
    EXPECT_TRUE(f.runUntil([&] { return shown(f, 1); }, 60));
  }
}
