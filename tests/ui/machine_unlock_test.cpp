// "NEW MACHINE UNLOCKED": a climb to a machine's unlock level shows that
// machine's card once the new-level window has been claimed; PLAY opens the
// machine; a start at a high level shows nothing.
#include "ui/machine_unlock.h"

#include <gtest/gtest.h>

#include "support/game_fixture.h"
#include "ui/words.h"

using testing_support::GameFixture;

TEST(MachineUnlock, EachUnlockLevelFromTheGameDataGetsItsMomentAfterTheNewLevelWindow) {
  const GameData data = testing_support::shippedGameData();
  ASSERT_EQ(data.menu.unlockLevels.size() + 1, data.machines.size());
  for (std::size_t k = 0; k < data.menu.unlockLevels.size(); ++k) {
    const uint32_t level = data.menu.unlockLevels[k];
    SCOPED_TRACE(level);
    GameFixture f("classic");
    f.player().level = level - 1;
    f.frame();
    MachineUnlock& unlock = *f.game.unlock;
    f.player().level = level;
    f.player().newLevelToShow = true;  // the new-level window waits to be shown
    f.frames(3);
    EXPECT_EQ(unlock.showing(), -1);
    // The machine opens the new-level window; once it is claimed, the unlock shows.
    ASSERT_TRUE(f.player().new_level_window->activeSelf());
    f.player().ClaimLevelReward();
    f.frames(2);
    ASSERT_EQ(unlock.showing(), int32_t(k));
    EXPECT_TRUE(f.scene->find("Unlock Window")->activeInHierarchy());
    const std::string next = data.machines[k + 1].machine_name;
    EXPECT_TRUE(f.scene->find("Unlock Card " + next)->activeSelf());
    EXPECT_EQ(f.countPlayed("Piano Cheer 2"), 1);
    f.player().cash = 1000000;  // enough for any machine's first stake
    ASSERT_TRUE(f.scene->find("Unlock Play")->getComponent<platform::UIButton>()->press());
    EXPECT_FALSE(f.scene->find("Unlock Window")->activeSelf());
    ASSERT_TRUE(f.runUntil([&] { return f.game.current() && f.game.current()->machine_name == next; }, 60));
  }
}

TEST(MachineUnlock, ALevelSetFromOutsidePlayShowsNothing) {
  // A loaded save, a replay's starting wallet: no new-level window, no moment.
  GameFixture f("menu");
  f.frame();
  f.player().level = 20;
  f.frames(5);
  EXPECT_EQ(f.game.unlock->showing(), -1);
  EXPECT_FALSE(f.scene->find("Unlock Window")->activeSelf());
}

// PLAY opens the machine only when the cash covers its lowest stake: one
// short stays in the window and says what is needed; Enter is the same PLAY.
TEST(MachineUnlock, PlayOpensTheMachineOnlyWhenItsLowestStakeIsCovered) {
  const GameData data = testing_support::shippedGameData();
  const std::size_t k = data.menu.unlockLevels.size() - 1;  // the last machine, the dearest
  const std::string name = data.machines[k + 1].machine_name;
  const uint64_t lowest = 10000;  // soccer's first tier
  ASSERT_EQ(name, "soccer");
  struct Case {
    uint64_t cash;
    bool opens;
  };
  for (const Case c : {Case{lowest - 1, false}, Case{0, false}, Case{lowest, true}, Case{lowest * 3, true}}) {
    SCOPED_TRACE(c.cash);
    GameFixture f("menu");
    f.player().level = data.menu.unlockLevels[k] - 1;
    f.frame();
    MachineUnlock& unlock = *f.game.unlock;
    f.player().level = data.menu.unlockLevels[k];
    f.player().newLevelToShow = true;
    f.frames(3);
    f.player().new_level_window->setActive(false);
    f.player().newLevelToShow = false;
    f.frames(2);
    ASSERT_EQ(unlock.showing(), int32_t(k));
    f.player().cash = c.cash;
    ASSERT_TRUE(f.scene->find("Unlock Play")->getComponent<platform::UIButton>()->press());
    f.frames(3);
    const platform::SceneObject& need = *f.scene->find("Unlock Need");
    if (c.opens) {
      EXPECT_FALSE(f.scene->find("Unlock Window")->activeSelf());
      EXPECT_FALSE(need.activeSelf());
      EXPECT_TRUE(f.runUntil([&] { return f.game.current() && f.game.current()->machine_name == name; }, 60));
    } else {
      EXPECT_TRUE(f.scene->find("Unlock Window")->activeSelf());
      EXPECT_EQ(unlock.showing(), int32_t(k));
      ASSERT_TRUE(need.activeSelf());
      EXPECT_EQ(need.getComponent<platform::UIText>()->text(),
                words::text("unlock.need", {{"stake", words::amount(lowest)}, {"cash", words::amount(c.cash)}}));
      EXPECT_EQ(f.game.current(), nullptr);
      // LATER closes it as before, the line with it.
      ASSERT_TRUE(f.scene->find("Unlock Later")->getComponent<platform::UIButton>()->press());
      EXPECT_FALSE(need.activeSelf());
    }
  }
}

// A start straight on a machine its level has not opened (`--machine miami`
// at level 1): reaching that level there is no news about the machine in
// play; the climb still shows the others it opens.
TEST(MachineUnlock, TheMachineInPlayIsNoNewsWhenItsLevelComes) {
  const GameData data = testing_support::shippedGameData();
  const uint32_t level = data.menu.unlockLevels[0];
  const std::string played = data.machines[1].machine_name;
  GameFixture f(played);
  f.player().level = level - 1;
  f.frame();
  f.player().level = level;
  f.player().newLevelToShow = true;
  f.frames(3);
  f.player().ClaimLevelReward();
  f.frames(3);
  EXPECT_EQ(f.game.unlock->showing(), -1);
  EXPECT_FALSE(f.scene->find("Unlock Window")->activeSelf());
  ASSERT_TRUE(f.game.current());
  EXPECT_EQ(f.game.current()->machine_name, played);
}
