// The out-of-cash panel: a spin refused for lack of cash opens it (a
// pending free spin starts instead), it says what is short and offers the
// ways on that apply: a smaller stake the cash covers, the video, the
// lottery with a ticket, the shop and the gift.
#include "ui/out_of_cash_panel.h"

#include <gtest/gtest.h>

#include "player/free_gift.h"
#include "support/game_fixture.h"

using testing_support::GameFixture;

namespace {

struct PanelFixture : GameFixture {
  PanelFixture() : GameFixture("classic") { frame(); }
  OutOfCashPanel& panel() { return *game.outOfCash; }
  platform::UIButton& way(const std::string& name) {
    return *scene->find("Out Of Cash " + name)->getComponent<platform::UIButton>();
  }
  // Presses spin as the player does and lets the request check answer.
  void pressSpin() {
    machine().spin_button->press();
    frames(6);
  }
};

}  // namespace

TEST(OutOfCashPanel, ARefusedSpinOpensItWithTheSmallerStakeWhereTheLadderHasOne) {
  struct Case {
    const char* name;
    uint64_t cash;
    int stakeUps;  // classic's first ladder: 100, 200, ... 500
    uint64_t offered;  // the smaller stake offered; 0: none
  };
  const Case cases[] = {
      {"below the lowest rung", 50, 0, 0},
      {"a rung below the stake", 250, 4, 200},
      {"just short of the stake", 499, 4, 400},
      {"the lowest rung exactly", 100, 2, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PanelFixture f;
    for (int i = 0; i < c.stakeUps; ++i) f.machine().StakeUp();
    f.player().cash = c.cash;
    const uint64_t stake = f.machine().getStake();
    EXPECT_FALSE(f.panel().isOpen());
    f.pressSpin();
    ASSERT_TRUE(f.panel().isOpen());
    EXPECT_EQ(f.panel().machine(), &f.machine());
    EXPECT_EQ(f.player().cash, c.cash);  // nothing taken, no spin
    EXPECT_FALSE(f.machine().slots_go_up);
    EXPECT_EQ(f.panel().message->text(),
              "A spin costs " + std::to_string(stake) + ", you have " + std::to_string(c.cash) + ".");
    EXPECT_EQ(f.way("Lower Stake").object().activeSelf(), c.offered > 0);
    if (c.offered == 0) continue;
    EXPECT_EQ(f.panel().stakeLabel->text(), "PLAY AT " + std::to_string(c.offered));
    ASSERT_TRUE(f.way("Lower Stake").press());
    EXPECT_FALSE(f.panel().isOpen());
    EXPECT_EQ(f.machine().getStake(), c.offered);
    f.frames(6);  // PLAY AT plays: the spin goes ahead at the lower stake
    EXPECT_TRUE(f.machine().slots_go_up || f.machine().roller_spinning[0]);
    EXPECT_EQ(f.player().cash, c.cash - c.offered);
    EXPECT_FALSE(f.panel().isOpen());
  }
}

TEST(OutOfCashPanel, APendingFreeSpinStartsAndOpensNothing) {
  PanelFixture f;
  f.player().cash = 0;
  f.machine().setFreeSpinsForTest(1);
  ASSERT_TRUE(f.runUntil([&] { return f.machine().slots_go_up; }, 120));
  EXPECT_FALSE(f.panel().isOpen());
}

TEST(OutOfCashPanel, OffersTheLotteryOnlyWithATicketAndTheGiftWithItsCountdown) {
  PanelFixture f;
  f.player().cash = 0;
  f.player().loteryTickets = 0;
  f.pressSpin();
  ASSERT_TRUE(f.panel().isOpen());
  EXPECT_FALSE(f.way("Lottery").object().activeSelf());
  f.player().loteryTickets = 2;
  f.frame();
  EXPECT_TRUE(f.way("Lottery").object().activeSelf());
  EXPECT_EQ(f.panel().lotteryLabel->text(), "LOTTERY (2)");

  // The gift is ready for a new player: collecting it pays and closes the panel.
  EXPECT_EQ(f.panel().giftLabel->text(), "COLLECT " + platform::amountText(f.game.gift->amountNow()));
  ASSERT_TRUE(f.way("Gift").press());
  EXPECT_EQ(f.player().cash, f.game.gift->amountNow());
  EXPECT_FALSE(f.panel().isOpen());

  // Short again: the gift now shows its wait.
  f.player().cash = 0;
  f.pressSpin();
  ASSERT_TRUE(f.panel().isOpen());
  EXPECT_EQ(f.panel().giftLabel->text().rfind("GIFT IN ", 0), 0u);
  ASSERT_TRUE(f.way("Gift").press());  // not ready: pays nothing, stays open
  EXPECT_EQ(f.player().cash, 0u);
  EXPECT_TRUE(f.panel().isOpen());

  ASSERT_TRUE(f.way("Lottery").press());
  EXPECT_FALSE(f.panel().isOpen());
  EXPECT_TRUE(f.runUntil([&] { return f.game.navigation->child(std::size_t(f.game.screens.lottery)).activeSelf(); }, 60));
}

TEST(OutOfCashPanel, TheShopAndTheCloseButtonLeaveTheMachineAsItWas) {
  PanelFixture f;
  MachineScript& classic = f.machine();
  f.player().cash = 0;
  f.pressSpin();
  ASSERT_TRUE(f.panel().isOpen());
  ASSERT_TRUE(f.scene->find("Out Of Cash Close")->getComponent<platform::UIButton>()->press());
  EXPECT_FALSE(f.panel().isOpen());
  f.pressSpin();
  ASSERT_TRUE(f.way("Shop").press());
  EXPECT_FALSE(f.panel().isOpen());
  EXPECT_TRUE(f.runUntil([&] { return f.game.navigation->child(std::size_t(f.game.screens.shop)).activeSelf(); }, 60));
  EXPECT_EQ(classic.getStake(), 100u);
}

TEST(OutOfCashPanel, TakesTheKeysEscapeClosesEnterPlaysAtTheSmallerStake) {
  PanelFixture f;
  for (int i = 0; i < 4; ++i) f.machine().StakeUp();  // 500
  f.player().cash = 250;
  f.pressSpin();
  ASSERT_TRUE(f.panel().isOpen());
  auto key = [&](platform::InputEvent e) {
    f.scene->input().push(e);
    f.frame();
  };
  key(platform::InputEvent::keyDown(platform::Key::Space));  // no spin behind the panel
  EXPECT_TRUE(f.panel().isOpen());
  EXPECT_EQ(f.player().cash, 250u);
  key({platform::InputEvent::Kind::Escape, {}, {}});
  EXPECT_FALSE(f.panel().isOpen());
  EXPECT_FALSE(f.scene->app().quitRequested());  // Escape closed the panel, not the game
  f.pressSpin();
  ASSERT_TRUE(f.panel().isOpen());
  key(platform::InputEvent::keyDown(platform::Key::Enter));
  EXPECT_FALSE(f.panel().isOpen());
  EXPECT_EQ(f.machine().getStake(), 200u);
}

// Some cash left is "NOT ENOUGH FOR THIS STAKE", none "OUT OF CASH"; the
// panel offers the richest other open machine whose lowest stake the cash
// covers, and PLAY opens it at a stake the cash covers.
TEST(OutOfCashPanel, TheTitleAndAnotherMachineTheCashCovers) {
  const GameData data = testing_support::shippedGameData();
  const uint32_t miamiOpens = data.menu.unlockLevels.at(0);
  struct Case {
    const char* name;
    uint32_t level;
    uint64_t cash;
    const char* offered;  // null: none
  };
  const Case cases[] = {
      {"miami the richest covered", 50, 5000, "miami"},
      {"only classic covered", 50, 500, "classic"},
      {"miami still locked", miamiOpens - 1, 5000, "classic"},
      {"nothing covered", 50, 99, nullptr},
      {"no cash at all", 50, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameFixture f(data, "soccer");
    f.frame();
    f.player().level = c.level;
    f.player().cash = c.cash;
    f.machine().spin_button->press();
    f.frames(6);
    OutOfCashPanel& panel = *f.game.outOfCash;
    ASSERT_TRUE(panel.isOpen());
    EXPECT_EQ(panel.title->text(), c.cash > 0 ? "NOT ENOUGH FOR THIS STAKE" : "OUT OF CASH");
    platform::UIButton& other = *f.scene->find("Out Of Cash Other Machine")->getComponent<platform::UIButton>();
    EXPECT_EQ(other.object().activeSelf(), c.offered != nullptr);
    if (!c.offered) {
      EXPECT_EQ(panel.otherChoice(), -1);
      continue;
    }
    const MachineData* m = data.machine(c.offered);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(panel.otherLabel->text(), "PLAY " + m->title);
    ASSERT_TRUE(other.press());
    EXPECT_FALSE(panel.isOpen());
    ASSERT_TRUE(f.runUntil([&] { return f.game.current() && f.game.current()->machine_name == c.offered; }, 60));
    EXPECT_LE(f.machine().getStake(), c.cash);
    EXPECT_EQ(f.player().cash, c.cash);  // nothing paid or taken on the way
  }
}
