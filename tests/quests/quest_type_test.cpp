// Which events each kind of quest counts: its kind's event, on its machine
// (or any machine without one), meeting its parameters; and in the quest
// panel, the slot holding it counts it while the others do not.
#include "quests/quest_type.h"

#include <gtest/gtest.h>

#include "quest_fixture.h"

namespace {

using K = PlayEvent::Kind;

// Fills in the parameters of all the kinds at once, whichever kind is asked for, so each table row
// also shows that a kind is judged by its own parameters and not by the others it carries. The
// rows below rely on these figures: a line of at least 4 octopus, a factor of 4 and a streak of 3.
QuestType ofKind(QuestKind kind, std::string machine = "reef") {
  QuestType q;
  q.kind = kind;
  q.machine = std::move(machine);
  q.symbol = "octopus";
  q.atLeast = 4;
  q.factor = 4;
  q.length = 3;
  return q;
}

}  // namespace

TEST(QuestKinds, EachCountsItsOwnEventOnItsMachine) {
  struct Case {
    const char* what;
    QuestType quest;
    PlayEvent event;
    // Handed to counts() from outside, because the quest type is asked about one event at a time
    // and the run of wins has to be kept by the caller.
    int32_t streak;
    bool counts;
  };
  // LineWin treats atLeast as a lower bound, so 4 and 5 count and 3 does not. Multiplier and
  // WinsInARow need an exact match: with length 3, streaks of 2 and 4 are both refused, which is
  // what lets a long run count once.
  const Case cases[] = {
      {"a paid spin", ofKind(QuestKind::Spins), {K::PaidSpin, "reef"}, 0, true},
      {"a paid spin elsewhere", ofKind(QuestKind::Spins), {K::PaidSpin, "classic"}, 0, false},
      {"a spin on any machine", ofKind(QuestKind::Spins, ""), {K::PaidSpin, "classic"}, 0, true},
      {"an evaluation is no paid spin", ofKind(QuestKind::Spins), {K::SpinEvaluated, "reef"}, 0, false},
      {"a line of four", ofKind(QuestKind::LineWin), {K::LineWin, "reef", "octopus", 4}, 0, true},
      {"a line of five", ofKind(QuestKind::LineWin), {K::LineWin, "reef", "octopus", 5}, 0, true},
      {"a line too short", ofKind(QuestKind::LineWin), {K::LineWin, "reef", "octopus", 3}, 0, false},
      {"a line of another symbol", ofKind(QuestKind::LineWin), {K::LineWin, "reef", "crab", 5}, 0, false},
      {"a big win", ofKind(QuestKind::BigWin), {K::BigWin, "reef"}, 0, true},
      {"an epic win is no big win", ofKind(QuestKind::BigWin), {K::EpicWin, "reef"}, 0, false},
      {"an epic win", ofKind(QuestKind::EpicWin), {K::EpicWin, "reef"}, 0, true},
      {"free spins", ofKind(QuestKind::FreeSpins), {K::FreeSpinsAwarded, "reef"}, 0, true},
      {"its multiplier", ofKind(QuestKind::Multiplier), {.kind = K::MultiplierCollected, .machine = "reef", .factor = 4}, 0, true},
      {"another multiplier", ofKind(QuestKind::Multiplier), {.kind = K::MultiplierCollected, .machine = "reef", .factor = 2}, 0,
       false},
      {"the streak reached", ofKind(QuestKind::WinsInARow), {.kind = K::SpinEvaluated, .machine = "reef", .won = true}, 3, true},
      {"the streak short", ofKind(QuestKind::WinsInARow), {.kind = K::SpinEvaluated, .machine = "reef", .won = true}, 2, false},
      {"the streak passed", ofKind(QuestKind::WinsInARow), {.kind = K::SpinEvaluated, .machine = "reef", .won = true}, 4, false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.quest.counts(c.event, c.streak), c.counts) << c.what;
}

TEST(QuestKinds, EveryKindHasItsNameInTheData) {
  // This list is written by hand, so a new kind goes untested until it is added here.
  for (QuestKind k : {QuestKind::Spins, QuestKind::LineWin, QuestKind::BigWin, QuestKind::EpicWin, QuestKind::FreeSpins,
                      QuestKind::Multiplier, QuestKind::WinsInARow}) {
    // Starts at the zero value, which might itself be a kind, so the returned bool is asserted
    // before the value is compared.
    QuestKind back{};
    ASSERT_TRUE(questKindOf(questKindName(k), back)) << questKindName(k);
    EXPECT_EQ(back, k);
  }
  QuestKind none{};
  EXPECT_FALSE(questKindOf("jackpot", none));
}

TEST(QuestKinds, TheSlotHoldingTheQuestCountsTheEvent) {
  quest_test::QuestFixture f;
  f.frame();
  // The first three of the shipped catalogue: free spins, a big win and
  // lemon lines, all on classic.
  ASSERT_EQ(f.slot(2).current_quest, "Lemon tree!");
  // Only this event fits. The next two differ in machine and in symbol, and their count of 5 rules
  // out line length as the reason they are refused.
  f.qm().Notify({.kind = K::LineWin, .machine = "classic", .symbol = "lemon", .count = 3});
  f.qm().Notify({.kind = K::LineWin, .machine = "miami", .symbol = "lemon", .count = 5});
  f.qm().Notify({.kind = K::LineWin, .machine = "classic", .symbol = "cherry", .count = 5});
  // No frame runs between Notify and these checks, so the counting has to happen inside the call.
  EXPECT_EQ(f.slot(0).current, 0);
  EXPECT_EQ(f.slot(1).current, 0);
  EXPECT_EQ(f.slot(2).current, 1);
  // This quest needs a single event, so one notification both counts and finishes it.
  f.qm().Notify({.kind = K::FreeSpinsAwarded, .machine = "classic"});
  EXPECT_EQ(f.slot(0).current, 1);
  EXPECT_TRUE(f.slot(0).questfinished);
}

TEST(QuestKinds, WinsInARowCountEachStreakOnceOnItsOwnMachine) {
  quest_test::QuestFixture f;
  f.frame();
  QuestType streak;
  streak.key = "Two in a row!";
  // More than the two streaks counted below, so the slot does not finish, since a finished slot
  // ignores further events.
  streak.needed = 5;
  streak.minutes = 30;
  streak.kind = QuestKind::WinsInARow;
  streak.machine = "miami";
  streak.length = 2;
  // Has to come before NewQuest: a key the catalogue lacks would leave the slot with the needed
  // count of its previous quest.
  f.qm().catalogue.push_back(streak);
  f.slot(1).NewQuest(streak.key);
  auto spin = [&](const char* machine, bool won) {
    f.qm().Notify({.kind = K::SpinEvaluated, .machine = machine, .won = won});
  };
  spin("miami", true);
  spin("classic", false);  // another machine's spin breaks no streak here
  spin("miami", true);     // 2 in a row: counted
  spin("miami", true);     // 3: the same streak
  EXPECT_EQ(f.slot(1).current, 1);
  // The loss ends the run, so the next two wins bring it to 1 and then 2, meeting the length
  // afresh and raising current from 1 to 2.
  spin("miami", false);
  spin("miami", true);
  spin("miami", true);
  EXPECT_EQ(f.slot(1).current, 2);
}
