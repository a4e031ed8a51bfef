// A machine's level window: the locks by player level when it opens, and
// the shipped required levels against a new player's cash.
#include "ui/okno_poziomow_maszyny.h"

#include <gtest/gtest.h>

#include "machine/maths/stake_tiers.h"

#include "support/game_fixture.h"
#include "ui/scene_script.h"

using testing_support::GameFixture;

TEST(LevelWindow, OpenedAtLevelFiveWithRequiredOneFiveTen) {
  GameData data = testing_support::shippedGameData();
  data.menu.requiredLv["classic"] = {1, 5, 10};
  GameFixture f(data, "menu");
  f.frames(2);
  f.player().level = 5;
  platform::SceneObject& window = *f.game.sceneScript->level_windows[0];
  window.setActive(true);
  auto& okno = *window.getComponent<OknoPoziomowMaszyny>();
  ASSERT_EQ(okno.GoToMachine.size(), std::size_t(slotmaths::kMachineLevels));
  const bool open[3] = {true, true, false};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(okno.GoToMachine[i]->interactable, open[i]) << i;
    EXPECT_EQ(okno.padlock[i]->activeSelf(), !open[i]) << i;
  }
  // It reflects the level at the moment it opened, until it opens again.
  f.player().level = 10;
  f.frames(1);
  EXPECT_FALSE(okno.GoToMachine[2]->interactable);
  window.setActive(false);
  window.setActive(true);
  EXPECT_TRUE(okno.GoToMachine[2]->interactable);
  EXPECT_FALSE(okno.padlock[2]->activeSelf());
}

TEST(LevelWindow, TheWindowsShowEachLevelsStakes) {
  GameFixture f("menu");
  f.frames(1);
  struct Case {
    const char* label;
    const char* text;
  };
  const Case cases[] = {{"Level Stakes classic 1", "100 -\n500"},
                        {"Level Stakes miami 1", "1,000 -\n2,500"},
                        {"Level Stakes soccer 3", "5,000,000,000 -\n25,000,000,000"}};
  for (const Case& c : cases)
    EXPECT_EQ(f.game.scene->find(c.label)->getComponent<platform::UIText>()->text(), c.text) << c.label;
  // Reading the ladders left every machine at level 1.
  for (MachineScript* m : f.game.machines) EXPECT_EQ(m->getPoziomMaszyny(), 1) << m->machine_name;
}

TEST(LevelWindow, ANewPlayerCanAffordTheFirstTierOfEveryMachineOpenToThem) {
  // Checked with the shipped data and the real stake ladders: a machine is
  // open at a level when its icon and its first tier are unlocked.
  GameData data = testing_support::shippedGameData();
  GameFixture f(data, "menu");
  const uint32_t start = data.wallet.level;
  for (std::size_t k = 0; k < f.game.machines.size(); ++k) {
    MachineScript& m = *f.game.machines[k];
    SCOPED_TRACE(m.machine_name);
    const std::vector<int32_t>& req = data.menu.requiredLv.at(m.machine_name);
    const uint32_t icon = k == 0 ? 0 : data.menu.unlockLevels[k - 1];
    // The first tier never asks for less than the icon does.
    EXPECT_GE(uint32_t(req[0]), icon);
    m.ustawPoziomMaszyny(1);
    if (uint32_t(req[0]) <= start) {
      EXPECT_LE(m.getStake(), data.wallet.cash);
    }
    // Reaching the first tier's level pays level x 1000 at every level on the
    // way, which covers its lowest stake.
    uint64_t rewards = 0;
    for (uint32_t lv = start + 1; lv <= uint32_t(req[0]); ++lv) rewards += uint64_t(lv) * 1000;
    EXPECT_LE(m.getStake(), data.wallet.cash + rewards);
  }
}
