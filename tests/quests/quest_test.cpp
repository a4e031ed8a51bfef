// A quest slot: counting its key to a finish, the timer and the time label's
// forms, running out, and the reward fixed at hand-out from the level.
#include "quests/quest.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <regex>
#include <utility>

#include "quest_fixture.h"

using quest_test::QuestFixture;

TEST(Quest, NeedingOneFinishesOnTheFirstEventAndIgnoresTheRest) {
  QuestFixture f;
  f.frame();
  Quest& q = f.slot(0);
  ASSERT_EQ(q.current_quest, "Free play!");
  q.QuestUpdate("Free kick!");  // another key
  f.frame();
  EXPECT_EQ(f.label("Quest 0 Progress"), "0/1");
  EXPECT_FALSE(q.claim_button->activeSelf());

  q.QuestUpdate("Free play!");
  EXPECT_TRUE(q.questfinished);
  EXPECT_TRUE(q.claim_button->activeSelf());
  EXPECT_TRUE(f.qm().win_quest_notification->activeSelf());
  for (int k = 0; k < 3; ++k) q.QuestUpdate("Free play!");
  f.frame();
  EXPECT_EQ(q.current, 1);
  EXPECT_EQ(f.label("Quest 0 Progress"), "1/1");
  EXPECT_EQ(f.logLines("counted").size(), 1u);
  EXPECT_EQ(f.logLines("finished").size(), 1u);
  // A finished slot's time has no leading zeros.
  EXPECT_EQ(f.label("Quest 0 Time"), "4:59");
}

TEST(Quest, SevenSevensCountsUpToSevenAndStays) {
  QuestFixture f;
  f.frame();
  Quest& q = f.slot(2);
  q.NewQuest("Seven sevens!");
  for (int k = 0; k <= 8; ++k) {
    f.frame();
    EXPECT_EQ(f.label("Quest 2 Progress"), std::to_string(std::min(k, 7)) + "/7");
    EXPECT_EQ(q.questfinished, k >= 7);
    q.QuestUpdate("Seven sevens!");
  }
  EXPECT_EQ(f.label("Quest 2 Title"), "Seven sevens!");
  EXPECT_EQ(f.label("Quest 2 Description"), "Get at least three sevens in a line on Zedozaz Azadev");
}

TEST(Quest, TimerLabelsAndRunningOutOnTheFirstTickPastTheLimit) {
  // Slot 0 holds the 5-minute "Free play!", slot 1 the 15-minute "Lucky Classic!".
  QuestFixture f;
  f.frame();
  Quest& five = f.slot(0);
  Quest& fifteen = f.slot(1);
  EXPECT_EQ(f.label("Quest 0 Time"), "4:59");
  EXPECT_EQ(f.label("Quest 1 Time"), "14:59");
  f.scene.audioRecord().clear();

  const std::string held[3] = {five.current_quest, fifteen.current_quest, f.slot(2).current_quest};
  // Frame by frame at 60 a second up to the limit: the slot is replaced on the
  // first tick whose timer is past 300 s, and not before.
  float before = five.timer;
  while (five.current_quest == "Free play!") {
    before = five.timer;
    if (before > 301) FAIL() << "not replaced";
    if (before > 299.5f && before <= 300) {
      EXPECT_EQ(f.label("Quest 0 Time"), "0:00");
    }
    if (fifteen.timer >= 299 && fifteen.timer < 300) {
      EXPECT_EQ(f.label("Quest 1 Time"), "10:00");
    }
    f.frame();
  }
  EXPECT_LE(before, 300.0f);
  EXPECT_GT(before + f.scene.loop().deltaTime(), 300.0f);
  for (const std::string& k : held) EXPECT_NE(five.current_quest, k);
  EXPECT_EQ(five.current, 0);
  EXPECT_EQ(f.played("Blob"), 1);
  EXPECT_TRUE(f.qm().new_quest_notification->activeSelf());
  // The others keep their quests and timers.
  EXPECT_EQ(fifteen.current_quest, "Lucky Classic!");
  EXPECT_EQ(f.slot(2).current_quest, "Lemon tree!");
  EXPECT_GT(fifteen.timer, 300.0f);
  f.frame();
  EXPECT_EQ(f.label("Quest 1 Time"), "9:59");
  const QuestType* t = f.qm().find(five.current_quest);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(f.label("Quest 0 Time"),
            std::to_string(int(t->minutes) - 1) + ":59");

  auto ranOut = f.logLines("run_out");
  ASSERT_EQ(ranOut.size(), 1u);
  EXPECT_EQ(ranOut[0]["key"], "Free play!");
  EXPECT_EQ(f.logLines("handed_out").back()["key"], five.current_quest);
}

TEST(Quest, TimeLabelForms) {
  struct Case {
    float m, s;
    bool finished;
    const char* text;
  };
  const Case cases[] = {
      {4, 7, false, "4:07"},   {4, 37, false, "4:37"},    {12, 7, false, "12:07"},  {12, 37, false, "12:37"},
      {0, 0, false, "0:00"},   {4, 37, true, "4:37"},     {4, 5, true, "4:05"},     {12, 7, true, "12:07"},
      {-1, 30, true, "-1:30"}, {-59, 59, true, "-59:59"}, {-1, 59, false, "0:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(Quest::TimeText(c.m, c.s, c.finished), c.text) << c.m << ":" << c.s;
}

TEST(Quest, FinishedWithAMinuteLeftAndClaimedAnHourLaterIsPaidInFull) {
  QuestFixture f(4);
  f.frame();
  Quest& q = f.slot(2);  // "Lemon tree!": 5 lines in 7 minutes, base 2000
  ASSERT_EQ(q.current_quest, "Lemon tree!");
  f.runSlotTo(2, 360);
  for (int k = 0; k < 5; ++k) q.QuestUpdate("Lemon tree!");
  ASSERT_TRUE(q.questfinished);
  f.scene.loop().runFrame(0.25);
  EXPECT_EQ(f.label("Quest 2 Time"), "0:59");
  f.runSlotTo(2, 360 + 3600);
  // Still there, its minutes negative and written without leading zeros.
  EXPECT_EQ(q.current_quest, "Lemon tree!");
  EXPECT_GT(q.timer, 3960.0f);  // 66 minutes and a frame: 59 past the limit, in the 60th
  EXPECT_EQ(f.label("Quest 2 Time"), "-60:59");
  EXPECT_TRUE(std::regex_match(f.label("Quest 2 Time"), std::regex("-[1-9][0-9]*:[0-9]+")));

  const uint64_t cash = f.player().cash;
  f.player().level = 9;  // a level reached meanwhile does not change the reward
  ASSERT_TRUE(f.driver.pressButton("Claim Quest 2"));
  EXPECT_EQ(f.player().cash, cash + 8000);
  EXPECT_EQ(f.logLines("claimed").back()["paid"], 8000);
}

TEST(Quest, RewardIsTheBaseTimesTheLevelAtHandOut) {
  struct Case {
    uint32_t level;
    uint64_t rewards[3];  // "Free play!", "Lucky Classic!", "Lemon tree!"
  };
  const Case cases[] = {{3, {3000, 30000, 6000}}, {0, {0, 0, 0}}, {1, {1000, 10000, 2000}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    QuestFixture f(c.level);
    f.frame();
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(f.slot(i).reward, c.rewards[i]);
      EXPECT_EQ(f.label("Quest " + std::to_string(i) + " Reward"), platform::amountText(c.rewards[i]));
    }
    f.slot(1).QuestUpdate("Lucky Classic!");
    const uint64_t cash = f.player().cash;
    ASSERT_TRUE(f.driver.pressButton("Claim Quest 1"));
    EXPECT_EQ(f.player().cash, cash + c.rewards[1]);
  }
}

TEST(Quest, UnknownKeyResetsOnlyTheKeyTheProgressAndTheTimer) {
  QuestFixture f;
  f.frame();
  Quest& q = f.slot(2);
  q.QuestUpdate("Lemon tree!");
  f.frame();
  q.NewQuest("No such quest");
  EXPECT_EQ(q.current_quest, "No such quest");
  EXPECT_EQ(q.current, 0);
  EXPECT_EQ(q.timer, 0.0f);
  EXPECT_EQ(q.quest_title, "Lemon tree!");
  EXPECT_EQ(q.needed, 5);
  EXPECT_EQ(q.reward, 2000u);
}

TEST(Quest, LabelsWrittenOverElsewhereReadTheQuestAgainNextFrame) {
  // The labels are written only when they read otherwise: a label changed by
  // anything else must still be put right on the next frame, even though
  // nothing the quest shows has moved.
  QuestFixture f;
  f.frame();
  Quest& q = f.slot(0);
  platform::UIText* labels[] = {q.quest_name_UI, q.quest_progress_UI, q.quest_time_UI, q.quest_descr_UI,
                                q.quest_reward_UI};
  for (platform::UIText* label : labels) {
    ASSERT_NE(label, nullptr);
    const std::string shown = label->text();
    label->setText("stale");
    f.frame();
    EXPECT_NE(label->text(), "stale");
    if (label != q.quest_time_UI) {
      EXPECT_EQ(label->text(), shown);
    }
  }
}

TEST(Quest, ALabelHandedToTheSlotLaterReadsTheQuestFromTheNextFrame) {
  // The slot remembers which label it wrote last: a label put in place of
  // another (even one that never changes its text) must be filled all the same.
  QuestFixture f;
  f.frame();
  Quest& q = f.slot(0);
  const std::string title = q.quest_name_UI->text();
  platform::UIText& fresh = f.scene.createObject("Other title").addComponent<platform::UIText>();
  // As many writes as the old label has had, so only its identity tells them apart.
  while (fresh.textVersion() < q.quest_name_UI->textVersion()) fresh.setText(fresh.textVersion() % 2 ? "a" : "b");
  q.quest_name_UI = &fresh;
  f.frame();
  EXPECT_EQ(fresh.text(), title);
  // Written over twice with the same stale text: put right each time.
  for (int k = 0; k < 2; ++k) {
    fresh.setText("stale");
    f.frame();
    EXPECT_EQ(fresh.text(), title) << k;
  }
}

TEST(Quest, MinutesAndSecondsLeftFollowTheTimerWhereverItIsSet) {
  // The figures are taken again only when the timer leaves the whole second
  // (or minute) they were taken in; a timer set from outside, backwards,
  // across a boundary or below zero, must still read as taken afresh.
  QuestFixture f;
  f.frame();
  Quest& q = f.slot(0);
  const float dt = float(1.0 / 60);
  const float timers[] = {0.5f, 0.9f, 59.99f, 60.2f, 61.0f, 30.0f, 299.9f, 300.5f, 1.0f, -0.3f, -59.5f, -60.0f, 2.0f};
  for (float t : timers) {
    SCOPED_TRACE(t);
    q.timer = t - dt;
    q.minutes_for_this_quest = 5;
    q.questfinished = true;  // keeps the slot from being replaced past its limit
    f.frame();
    EXPECT_EQ(q.minutes_left, std::floor(q.minutes_for_this_quest - q.timer / 60.0f));
    EXPECT_EQ(q.seconds_left, 59.0f - std::floor(std::fmod(q.timer, 60.0f)));
    EXPECT_EQ(f.label("Quest 0 Time"), Quest::TimeText(q.minutes_left, q.seconds_left, true));
  }
}

TEST(Quest, EveryFrameReadsAsTakenAfreshWhateverMovesInBetween) {
  // The slot skips its figures and labels on frames over which nothing they
  // show can have moved. Every frame of a long run, with odd limits (minutes
  // turning inside a second), uneven and zero frame times and writes from
  // outside to the timer, the limit, the counts and the labels, must still
  // read as the figures and texts taken afresh from the fields.
  QuestFixture f;
  f.frame();
  Quest& q = f.slot(1);
  q.questfinished = true;  // never replaced: the run watches one quest
  platform::UIText* spare = &f.scene.createObject("Spare").addComponent<platform::UIText>();
  const double steps[] = {1.0 / 60, 1.0 / 60, 1.0 / 60, 0.0, 1.0 / 30, 0.25, 1.0 / 3, 0.001};
  const float limits[] = {1.37f, 0.05f, 2.0f, 1.0f / 3, 0.0f};
  uint32_t rng = 12345;
  auto next = [&rng](uint32_t n) {
    rng = rng * 1664525u + 1013904223u;
    return (rng >> 8) % n;
  };
  for (int frame = 0; frame < 6000; ++frame) {
    SCOPED_TRACE(frame);
    switch (next(40)) {
      case 0: q.minutes_for_this_quest = limits[next(5)]; break;
      case 1: q.timer = float(next(200)) - 0.5f; break;
      case 2: q.timer = std::nextafter(q.timer, 0.0f); break;
      case 3: ++q.current; break;
      case 4: q.needed = int32_t(next(9)); break;
      case 5: q.reward += 5; break;
      case 6: q.questfinished = !q.questfinished; break;
      case 7: q.quest_time_UI->setText("stale"); break;
      case 8: q.quest_reward_UI->setText("stale"); break;
      case 9: std::swap(q.quest_name_UI, q.quest_descr_UI); break;
      case 10: std::swap(q.quest_progress_UI, spare); break;
      case 11:
        q.seconds_left = 99;
        q.minutes_left = 99;
        break;
      default: break;
    }
    if (!q.questfinished && q.minutes_for_this_quest - (q.timer + 0.4f) / 60.0f < 0) q.questfinished = true;
    f.scene.loop().runFrame(steps[next(8)]);
    const float minutes = std::floor(q.minutes_for_this_quest - q.timer / 60.0f);
    const float seconds = 59.0f - std::floor(std::fmod(q.timer, 60.0f));
    ASSERT_EQ(std::bit_cast<uint32_t>(q.minutes_left), std::bit_cast<uint32_t>(minutes)) << q.timer;
    ASSERT_EQ(std::bit_cast<uint32_t>(q.seconds_left), std::bit_cast<uint32_t>(seconds)) << q.timer;
    ASSERT_EQ(q.quest_time_UI->text(), Quest::TimeText(minutes, seconds, q.questfinished)) << q.timer;
    ASSERT_EQ(q.quest_reward_UI->text(), platform::amountText(q.reward));
    ASSERT_EQ(q.quest_progress_UI->text(), std::to_string(q.current) + "/" + std::to_string(q.needed));
    ASSERT_EQ(q.quest_name_UI->text(), q.quest_title);
    ASSERT_EQ(q.quest_descr_UI->text(), q.describtion);
  }
}
