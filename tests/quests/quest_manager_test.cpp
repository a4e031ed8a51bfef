// The quest manager: the fresh start, the hand-out pass, claims, the two
// notifications, the panel over the machine screens and the quest log.
#include "quests/quest_manager.h"

#include <gtest/gtest.h>

#include <set>

#include "effects/pop_up_script.h"
#include "machine/machine_script.h"
#include "platform/ui.h"
#include "player/save_system.h"
#include "quest_fixture.h"
#include "support/game_fixture.h"

using quest_test::QuestFixture;

TEST(QuestManager, FreshStartHandsOutTheFirstThreeSilently) {
  QuestFixture f;
  f.frame();
  const char* first[3] = {"Free play!", "Lucky Classic!", "Lemon tree!"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(f.slot(i).current_quest, first[i]);
    EXPECT_EQ(f.qm().current_quest_types[std::size_t(i)], first[i]);
    EXPECT_EQ(f.label("Quest " + std::to_string(i) + " Title"), first[i]);
  }
  EXPECT_EQ(f.qm().n, 3);
  ASSERT_EQ(f.qm().quest_types.size(), f.data.quests.size());
  EXPECT_EQ(f.qm().quest_types.back(), f.data.quests.back().key);
  EXPECT_EQ(f.played("Blob"), 0);
  EXPECT_EQ(f.logLines("handed_out").size(), 3u);

  // The new-quest notification shows for 3.5 seconds from the start.
  platform::SceneObject& note = *f.qm().new_quest_notification;
  const double start = f.scene.loop().frameTime();
  while (f.scene.loop().frameTime() - start < 3.45) {
    EXPECT_TRUE(note.activeSelf()) << f.scene.loop().frameTime();
    f.frame();
  }
  f.driver.runSeconds(0.1);
  EXPECT_FALSE(note.activeSelf());
  EXPECT_FALSE(f.qm().shown());  // the panel starts closed
}

TEST(QuestManager, ARunOutSlotGetsAKeyNoSlotHolds) {
  QuestFixture f(50);  // every machine open: every quest can come up
  f.frame();
  // Many passes, each with one slot run out: the new key is never one that
  // a slot held, and the other slots keep theirs.
  std::set<std::string> drawn;
  for (int k = 0; k < 300; ++k) {
    const int i = k % 3;
    std::string before[3];
    for (int j = 0; j < 3; ++j) before[j] = f.slot(j).current_quest;
    f.slot(i).minutes_left = -1;
    f.qm().NewQuestType();
    f.slot(i).minutes_left = 0;
    for (int j = 0; j < 3; ++j) {
      if (j == i) {
        for (const std::string& b : before) EXPECT_NE(f.slot(i).current_quest, b);
      } else {
        EXPECT_EQ(f.slot(j).current_quest, before[j]);
      }
      EXPECT_EQ(f.qm().current_quest_types[std::size_t(j)], f.slot(j).current_quest);
    }
    drawn.insert(f.slot(i).current_quest);
  }
  EXPECT_EQ(drawn.size(), f.data.quests.size());  // every key of the catalogue comes up
  EXPECT_EQ(f.played("Blob"), 300);
}

// Quests are handed out only for machines the player can open, while such
// a quest is free to hand out; a level that opens a machine brings its
// quests into the draw.
TEST(QuestManager, QuestsComeOnlyForMachinesThePlayerCanOpen) {
  struct Case {
    uint32_t level;
    std::set<std::string> machines;
  };
  const Case cases[] = {{1, {"classic"}}, {3, {"classic", "miami"}}, {7, {"classic", "miami", "soccer"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    QuestFixture f(c.level);  // the game's own quest panel, as the scene builds it
    f.frame();
    std::set<std::string> machines;
    for (int k = 0; k < 300; ++k) {
      const int i = k % 3;
      f.slot(i).minutes_left = -1;
      f.qm().NewQuestType();
      f.slot(i).minutes_left = 0;
      for (int j = 0; j < 3; ++j)
        for (const QuestType& t : f.data.quests)
          if (t.key == f.slot(j).current_quest) machines.insert(t.machine);
    }
    EXPECT_EQ(machines, c.machines);
  }
}

TEST(QuestManager, ClaimPaysThroughTheWalletAndStartsANewQuest) {
  QuestFixture f(4);
  f.frame();
  Quest& q = f.slot(2);  // "Lemon tree!", base 2000, handed out at level 4
  f.runSlotTo(2, 30);
  for (int k = 0; k < 5; ++k) q.QuestUpdate("Lemon tree!");
  f.frame();
  ASSERT_TRUE(q.claim_button->activeSelf());
  EXPECT_EQ(f.label("Quest 2 Reward"), "8,000");
  f.scene.audioRecord().clear();

  ASSERT_TRUE(f.driver.pressButton("Claim Quest 2"));
  EXPECT_EQ(f.player().cash, 9000u);  // 1000 + 8000 at once
  EXPECT_EQ(f.played("Blob"), 1);
  EXPECT_FALSE(q.claim_button->activeSelf());
  EXPECT_FALSE(q.questfinished);
  EXPECT_EQ(q.current, 0);
  EXPECT_EQ(q.timer, 0.0f);
  EXPECT_EQ(q.current_quest, f.qm().next_quest_type);
  EXPECT_NE(q.current_quest, "Lemon tree!");
  // The claimed key stays in the manager's list until the next pass.
  EXPECT_EQ(f.qm().current_quest_types[2], "Lemon tree!");
  EXPECT_FALSE(f.driver.pressButton("Claim Quest 2"));  // gone until the next finish
  f.driver.runSeconds(1.1);
  EXPECT_EQ(f.player().cash, 9000u);
  EXPECT_EQ(f.label("Quest 2 Progress"), "0/" + std::to_string(q.needed));

  auto claimed = f.logLines("claimed");
  ASSERT_EQ(claimed.size(), 1u);
  EXPECT_EQ(claimed[0]["slot"], 2);
  EXPECT_EQ(claimed[0]["key"], "Lemon tree!");
  EXPECT_EQ(claimed[0]["paid"], 8000);
  auto handed = f.logLines("handed_out");
  ASSERT_EQ(handed.size(), 4u);
  EXPECT_EQ(handed[2]["base"].get<int>() * handed[2]["level"].get<int>(), 8000);
  EXPECT_EQ(handed[3]["slot"], 2);
  EXPECT_EQ(handed[3]["key"], q.current_quest);
}

TEST(QuestManager, ClaimOfASlotThatRanOutWhileFinishedReloadsItTwice) {
  QuestFixture f(2);
  f.frame();
  Quest& q = f.slot(0);  // "Free play!": 5 minutes, base 1000
  q.QuestUpdate("Free play!");
  f.runSlotTo(0, 320);  // past its limit, waiting to be claimed
  ASSERT_EQ(q.current_quest, "Free play!");
  ASSERT_LT(q.minutes_left, 0);
  f.frame();
  f.logText.str("");
  f.scene.audioRecord().clear();
  const uint64_t cash = f.player().cash;

  ASSERT_TRUE(f.driver.pressButton("Claim Quest 0"));
  EXPECT_EQ(f.player().cash, cash + 2000);  // paid in full
  EXPECT_EQ(f.played("Blob"), 2);           // the claim's and the reload's, in the same frame
  EXPECT_TRUE(f.qm().new_quest_notification->activeSelf());
  // Reloaded by the pass with its own candidate, then with the one drawn for slot 2.
  auto handed = f.logLines("handed_out");
  ASSERT_EQ(handed.size(), 2u);
  EXPECT_EQ(handed[0]["slot"], 0);
  EXPECT_EQ(handed[1]["slot"], 0);
  EXPECT_EQ(handed[1]["key"], f.qm().next_quest_type);
  EXPECT_EQ(q.current_quest, f.qm().next_quest_type);
  EXPECT_EQ(f.qm().current_quest_types[0], handed[0]["key"].get<std::string>());
  EXPECT_EQ(f.logLines("run_out").size(), 1u);
}

TEST(QuestManager, TwoFinishesWithinTheNotificationShowItOnce) {
  QuestFixture f;
  f.frame();
  platform::SceneObject& note = *f.qm().win_quest_notification;
  const double first = f.scene.loop().frameTime();
  f.slot(0).QuestUpdate("Free play!");
  EXPECT_TRUE(note.activeSelf());
  f.driver.runSeconds(2.0);
  f.slot(1).QuestUpdate("Lucky Classic!");
  EXPECT_TRUE(note.activeSelf());
  // Hidden when the first one's 3.5 seconds are over, and not shown again.
  f.driver.runUntil([&] { return !note.activeSelf(); }, 1000);
  EXPECT_NEAR(f.scene.loop().frameTime() - first, 3.5, 0.02);
  for (int k = 0; k < 200; ++k) {
    f.frame();
    EXPECT_FALSE(note.activeSelf());
  }
}

TEST(QuestManager, FirstQuestsUseTheSavedLevel) {
  // The wallet loads its save in the first frame, before the manager hands out.
  testing_support::GameFixture f;
  f.player().level = 3;
  f.player().Save();
  f.player().level = 1;
  f.frame();
  ASSERT_EQ(f.player().level, 3u);
  EXPECT_EQ(f.game.quests->quest[1]->current_quest, "Lucky Classic!");
  EXPECT_EQ(f.game.quests->quest[1]->reward, 30000u);
}

TEST(QuestManager, PanelOpensFromEveryMachineAndKeepsRunningWhenHidden) {
  for (const char* machine : {"classic", "miami", "soccer"}) {
    SCOPED_TRACE(machine);
    testing_support::GameFixture f(machine);
    platform::SceneDriver driver(*f.scene);
    f.frames(2);
    f.player().cash = 1000000;  // covers every machine's first stake
    QuestManager& qm = *f.game.quests;
    // The machine's name on its screen, as the quest descriptions call it.
    platform::SceneObject& screen = *f.machine().object().parent();
    EXPECT_EQ(screen.find("Title")->getComponent<platform::UIText>()->text(),
              f.game.scene ? testing_support::shippedGameData().machine(machine)->title : "");
    EXPECT_EQ(f.machine().questManager, &qm);
    f.scene->audioRecord().clear();

    ASSERT_TRUE(f.machine().openQuestWindow->press());
    EXPECT_TRUE(qm.shown());
    EXPECT_EQ(f.countPlayed("Blob"), 1);
    platform::SceneObject& window = *driver.find("Quest Window");
    EXPECT_FLOAT_EQ(window.localScale().x, 0.92f);  // the pop's first step, from 90 %
    f.frames(10);
    EXPECT_GT(window.localScale().x, 1.0f);
    // The open panel takes the pointer: the spin button under it is not pressed.
    platform::SceneObject& spin = f.machine().spin_button->object();
    const platform::Rect at = spin.getComponent<platform::UIRect>()->scaledCanvasRect();
    driver.click({at.x + at.w / 2, at.y + at.h / 2});
    f.frames(3);
    EXPECT_FALSE(f.machine().slots_go_up || f.machine().isSpinning);

    ASSERT_TRUE(driver.clickObject("Close Quests"));
    f.frame();
    EXPECT_FALSE(qm.shown());
    EXPECT_TRUE(qm.object().activeInHierarchy());
    const float timer = qm.quest[0]->timer;
    f.frames(60);
    EXPECT_NEAR(qm.quest[0]->timer, timer + 1.0f, 0.01f);  // the slots keep running
    // Hidden, it takes no pointer: the spin button is pressed.
    driver.click({at.x + at.w / 2, at.y + at.h / 2});
    f.frames(3);
    EXPECT_TRUE(f.machine().slots_go_up || f.machine().isSpinning);
    // The notifications draw on their own canvas, over the machine screens.
    platform::SceneObject* notes = driver.find("Quest Notifications");
    ASSERT_NE(notes, nullptr);
    EXPECT_TRUE(notes->getComponent<platform::Canvas>()->enabled());
    EXPECT_TRUE(qm.win_quest_notification->isSelfOrDescendantOf(*notes));
    EXPECT_TRUE(qm.new_quest_notification->isSelfOrDescendantOf(*notes));
  }
}

TEST(QuestManager, ThePrizeWheelsQuestButtonOpensThePanel) {
  testing_support::GameFixture f;
  platform::SceneDriver driver(*f.scene);
  f.frames(2);
  platform::UIButton* b = driver.find("Wheel Quests")->getComponent<platform::UIButton>();
  ASSERT_TRUE(b->onClick);
  b->onClick();
  EXPECT_TRUE(f.game.quests->shown());
}

TEST(QuestManager, DescriptionsNameTheMachinesByTheirTitles) {
  GameData d = testing_support::shippedGameData();
  ASSERT_FALSE(d.quests.empty());
  std::set<std::string> titles;
  for (const MachineData& m : d.machines) titles.insert(m.title);
  for (const QuestType& q : d.quests) {
    const auto at = q.description.rfind(" on ");
    ASSERT_NE(at, std::string::npos) << q.key;
    EXPECT_TRUE(titles.count(q.description.substr(at + 4))) << q.description;
  }
  // A few entries exactly as the catalogue has them.
  struct Entry {
    std::size_t index;
    const char* key;
    int needed;
    float minutes;
    int64_t reward;
  };
  const Entry entries[] = {{0, "Free play!", 1, 5, 1000},       {4, "Seven sevens!", 7, 10, 2500},
                           {7, "Cubism!", 3, 7, 2000},          {12, "Triple the fun!", 1, 5, 1500},
                           {15, "Football star!", 1, 7, 10000}, {18, "Bar challenge!", 5, 8, 5000}};
  for (const Entry& e : entries) {
    EXPECT_EQ(d.quests[e.index].key, e.key);
    EXPECT_EQ(d.quests[e.index].needed, e.needed);
    EXPECT_EQ(d.quests[e.index].minutes, e.minutes);
    EXPECT_EQ(d.quests[e.index].reward, e.reward);
  }
}
