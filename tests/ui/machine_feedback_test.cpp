// MachineFeedback: SPIN looks disabled and the stake turns red exactly when a
// press would be refused; the free-spin meter counts the round and its total
// shows for two seconds at the end; the top bar dims under a big win.
#include "ui/machine_feedback.h"

#include <gtest/gtest.h>

#include "support/game_fixture.h"

using testing_support::GameFixture;

namespace {

MachineFeedback& feedbackOf(MachineScript& m) { return *m.object().parent()->getComponent<MachineFeedback>(); }

bool looksRefused(MachineScript& m) {
  const platform::Color c = m.spin_button->object().getComponent<platform::UIImage>()->color;
  const platform::Color s = m.stake_text->color;
  bool dim = c.r < 1, red = s.g < 0.5f && s.r > 0.9f;
  EXPECT_EQ(dim, red) << "the button and the stake disagree";
  return dim;
}

}  // namespace

TEST(SpinFeedback, DisabledLookExactlyWhenAPressIsRefused) {
  struct Case {
    uint64_t cash;
    int freeSpins;
    bool refused;
  };
  // Classic's first stake is 100.
  const Case cases[] = {{1000, 0, false}, {100, 0, false}, {99, 0, true}, {0, 0, true}, {0, 1, false}, {50, 5, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cash) + " cash, " + std::to_string(c.freeSpins) + " free spins");
    GameFixture f;
    f.frames(2);
    MachineScript& m = f.machine();
    f.player().cash = c.cash;
    m.setFreeSpinsForTest(c.freeSpins);
    f.frame();
    EXPECT_EQ(looksRefused(m), c.refused);
    EXPECT_EQ(feedbackOf(m).spinRefused(), c.refused);
    // The look tells the truth: a press starts a spin exactly when it is not refused.
    m.spin_button->press();
    f.frames(10);
    EXPECT_EQ(m.slots_go_up || m.roller_spinning[0], !c.refused);
    EXPECT_TRUE(m.spin_button->interactable || !c.refused);  // refusing locks nothing
  }
}

TEST(FreeSpinFeedback, TheMeterCountsTheRoundAndTheTotalShowsAtTheEnd) {
  GameFixture f;
  f.frames(2);
  MachineScript& m = f.machine();
  MachineFeedback& fb = feedbackOf(m);
  f.player().cash = 1000000;
  m.setFreeSpinsForTest(5);
  f.frame();
  EXPECT_EQ(fb.meterTitle->text(), "FREE SPINS\n0/5");
  // Written over elsewhere with the count unchanged: the next frame puts it right.
  fb.meterTitle->setText("stale");
  f.frame();
  EXPECT_EQ(fb.meterTitle->text(), "FREE SPINS\n0/5");
  ASSERT_TRUE(f.runUntil([&] { return fb.meterTitle->text() == "FREE SPINS\n1/5"; }));
  const uint64_t cashAtStart = f.player().cash;
  ASSERT_TRUE(f.runUntil([&] { return fb.meterTitle->text() == "FREE SPINS\n3/5"; }));
  ASSERT_TRUE(f.runUntil([&] { return fb.totalLabel->object().activeSelf(); }, 40000));
  EXPECT_EQ(fb.meterTitle->text(), "FREE\nSPINS");
  EXPECT_EQ(fb.totalLabel->text(), "FREE SPINS WON " + std::to_string(f.player().cash - cashAtStart));
  const double shownAt = f.scene->loop().frameTime();
  ASSERT_TRUE(f.runUntil([&] { return !fb.totalLabel->object().activeSelf(); }));
  EXPECT_NEAR(f.scene->loop().frameTime() - shownAt, 2.0, 0.05);
}

TEST(FreeSpinFeedback, TheIdleMeterWrittenOverElsewhereReadsItsTextAgainNextFrame) {
  // Between rounds the meter's tracking is skipped; a write from outside, or
  // a label put in its place, must still be put right on the next frame.
  GameFixture f;
  f.frames(2);
  MachineFeedback& fb = feedbackOf(f.machine());
  ASSERT_EQ(fb.meterTitle->text(), "FREE\nSPINS");
  for (int k = 0; k < 2; ++k) {
    fb.meterTitle->setText("stale");
    f.frame();
    EXPECT_EQ(fb.meterTitle->text(), "FREE\nSPINS") << k;
  }
  platform::WorldText& other = f.scene->createObject("Other meter").addComponent<platform::WorldText>();
  fb.meterTitle = &other;
  f.frame();
  EXPECT_EQ(other.text(), "FREE\nSPINS");
}

TEST(TopBar, DimmedWhileTheBigWinWindowIsUp) {
  GameFixture f;
  f.frames(2);
  MachineScript& m = f.machine();
  EXPECT_FALSE(f.game.topBarDim->activeSelf());
  m.big_win_window->setActive(true);
  f.frame();
  EXPECT_TRUE(f.game.topBarDim->activeSelf());
  m.big_win_window->setActive(false);
  f.frame();
  EXPECT_FALSE(f.game.topBarDim->activeSelf());
}
