// AutoSpin: off until started, plays its spins through clickButton, and
// stops at a big win, free spins, a lack of cash or a click, and at the
// player's stop conditions; it goes on through a level-up, its reward claimed.
#include "machine/auto_spin.h"

#include <gtest/gtest.h>

#include "support/game_fixture.h"

using Stop = AutoSpin::Stop;
using testing_support::GameFixture;

namespace {

struct CountSpins : SpinObserver {
  int accepted = 0, evaluated = 0, paidFor = 0;
  void spinAccepted(uint64_t, bool free, uint64_t) override {
    ++accepted;
    paidFor += !free;
  }
  void reelStopped(int, int) override {}
  void spinEvaluated(uint64_t, std::span<const int>) override { ++evaluated; }
};

// Gives all three pay fields of every machine the same value, so 0 keeps line wins from adding
// cash. An empty strip leaves the shipped one in place.
GameData paying(float pay, const std::vector<std::string>& strip = {}) {
  GameData d = testing_support::shippedGameData();
  for (auto& m : d.machines) {
    m.trojka = m.czworka = m.piatka = pay;
    if (!strip.empty()) m.strip = strip;
  }
  return d;
}

struct Auto : GameFixture {
  explicit Auto(const GameData& d, uint64_t cash = 1000000) : GameFixture(d) {
    frames(2);
    player().cash = cash;
    machine().setObserver(&spins);
    a = machine().object().parent()->getComponent<AutoSpin>();
  }
  // The counter is a member, so it is destroyed before the base that holds the machine; detaching
  // it here keeps the machine from calling a dead observer.
  ~Auto() { machine().setObserver(nullptr); }
  bool runToStop(int maxFrames = 60000) { return runUntil([&] { return !a->running(); }, maxFrames); }
  CountSpins spins;
  AutoSpin* a = nullptr;
};

}  // namespace

TEST(AutoSpin, OffUntilStartedThenPlaysItsSpins) {
  Auto f(paying(0));
  ASSERT_NE(f.a, nullptr);
  f.frames(400);
  EXPECT_EQ(f.spins.accepted, 0);
  EXPECT_FALSE(f.a->running());
  f.a->Start(3);
  ASSERT_TRUE(f.runToStop());
  EXPECT_EQ(f.a->lastStop(), Stop::Done);
  EXPECT_EQ(f.spins.accepted, 3);
  EXPECT_EQ(f.spins.evaluated, 3);
  EXPECT_EQ(f.a->label->text(), "AUTO");
}

TEST(AutoSpin, StopRules) {
  struct Case {
    const char* what;
    GameData data;
    uint64_t cash;
    Stop stop;
  };
  std::vector<std::string> lucky(24, "lucky");
  lucky[0] = "lemon";
  std::vector<std::string> twoFruits;
  for (int i = 0; i < 24; ++i) twoFruits.push_back(i % 2 ? "lemon" : "cherry");
  const Case cases[] = {
      {"big win", paying(30, twoFruits), 1000000, Stop::BigWin},
      {"free spins", paying(0, lucky), 1000000, Stop::FreeSpins},
      {"no cash", paying(0), 250, Stop::NoCash},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Auto f(c.data, c.cash);
    f.a->Start(100);
    ASSERT_TRUE(f.runToStop());
    EXPECT_EQ(f.a->lastStop(), c.stop);
    EXPECT_LT(f.spins.accepted, 100);
    if (c.stop == Stop::NoCash) {
      EXPECT_EQ(f.spins.accepted, 2);
      EXPECT_LT(f.player().cash, f.machine().getStake());
    }
  }
}

TEST(AutoSpin, AnyClickStopsItAndTheSpinUnderWayEnds) {
  Auto f(paying(0));
  f.a->Start(50);
  ASSERT_TRUE(f.runUntil([&] { return f.spins.accepted == 2; }));
  f.scene->input().push({platform::InputEvent::Kind::PointerDown, {960, 700}});
  f.frame();
  EXPECT_FALSE(f.a->running());
  EXPECT_EQ(f.a->lastStop(), Stop::Click);
  // Long enough for the second spin to be evaluated, and for a third to show up if autoplay were
  // still going.
  f.frames(600);
  EXPECT_EQ(f.spins.accepted, 2);
  EXPECT_EQ(f.spins.evaluated, 2);
}

TEST(AutoSpin, TheButtonOffersTheChoicesAndTheStoppingClickDoesNotReopenThem) {
  Auto f(paying(0));
  // The canvas is taken as the last child of the machine's parent, so a sibling added after it
  // would break this lookup.
  platform::SceneObject& canvas = f.machine().object().parent()->child(f.machine().object().parent()->childCount() - 1);
  auto* chooser = canvas.find("Autoplay Choices");
  auto* button = canvas.find("Autoplay")->getComponent<platform::UIButton>();
  ASSERT_TRUE(chooser && button);
  EXPECT_FALSE(chooser->activeSelf());
  button->press();
  EXPECT_TRUE(chooser->activeSelf());
  chooser->find("Autoplay 25")->getComponent<platform::UIButton>()->press();
  EXPECT_FALSE(chooser->activeSelf());
  // Read before any frame has run, so no spin has been taken off yet.
  EXPECT_EQ(f.a->spinsLeft(), 25);
  f.frames(5);
  f.scene->input().push({platform::InputEvent::Kind::PointerDown, {1750, 66}});
  f.frame();
  // Autoplay has already stopped on the pointer-down, yet this press must not be taken as a wish
  // to open the choices.
  button->press();  // the release of that same click
  EXPECT_FALSE(chooser->activeSelf());
  EXPECT_FALSE(f.a->running());
}

// A level-up does not stop the run: the new-level window shows for a moment,
// then its reward is claimed through the wallet's claim, paid once each.
TEST(AutoSpin, GoesOnThroughALevelUpWithItsRewardClaimed) {
  Auto f(paying(0));  // a level's experience comes with the fourth spin
  f.a->stopOnFreeSpins = false;
  const uint32_t level = f.player().level;
  uint64_t rewards = 0;
  int claims = 0;
  auto told = f.player().onLevelRewardClaimed;
  f.player().onLevelRewardClaimed = [&](uint32_t l, uint64_t r) {
    rewards += r;
    ++claims;
    if (told) told(l, r);
  };
  int windowFrames = 0;
  f.a->Start(12);
  ASSERT_TRUE(f.runUntil([&] {
    windowFrames += f.player().new_level_window->activeInHierarchy();
    return !f.a->running();
  }, 60000));
  f.frames(120);  // the claimed reward counts up into the wallet
  EXPECT_EQ(f.a->lastStop(), Stop::Done);
  EXPECT_EQ(f.spins.paidFor, 12);
  EXPECT_GT(f.player().level, level);
  EXPECT_GE(claims, 1);
  EXPECT_EQ(claims, int(f.player().level - level));
  EXPECT_FALSE(f.player().levelRewardWaiting);
  EXPECT_FALSE(f.player().new_level_window->activeInHierarchy());
  // Shown for about its moment each time, no longer.
  EXPECT_GE(windowFrames, claims * 80);
  EXPECT_LE(windowFrames, claims * 100);
  EXPECT_EQ(f.player().cash, 1000000 - 12 * f.machine().getStake() + rewards);
}

// The player's stop conditions: free spins only when asked, a win above a
// number of stakes, the cash below a number of stakes.
TEST(AutoSpin, ThePlayersStopConditions) {
  std::vector<std::string> lucky(24, "lucky");
  lucky[0] = "lemon";
  // One lucky in 24: free spins now and then, never one round after another for good.
  std::vector<std::string> someLuck(24, "lemon");
  someLuck[0] = "lucky";
  struct Case {
    const char* what;
    GameData data;
    uint64_t cash;
    std::function<void(AutoSpin&)> choose;
    Stop stop;
    int paidFor;  // spins paid for; -1: not checked
  };
  const Case cases[] = {
      {"free spins, asked", paying(0, lucky), 1000000, [](AutoSpin&) {}, Stop::FreeSpins, -1},
      {"free spins, not asked: they play and the run goes on", paying(0, someLuck), 1000000,
       [](AutoSpin& a) { a.stopOnFreeSpins = false; }, Stop::Done, 40},
      // Every line wins a tenth of the stake: two stakes a spin, below a big win.
      {"a win above one stake", paying(0.1f, std::vector<std::string>(24, "cherry")), 1000000,
       [](AutoSpin& a) { a.winAboveStakes = 1; }, Stop::WinAbove, 1},
      {"a win not above twenty stakes", paying(0.1f, std::vector<std::string>(24, "cherry")), 1000000,
       [](AutoSpin& a) { a.winAboveStakes = 20; a.stopOnFreeSpins = false; }, Stop::Done, 6},
      // 1000 less 100 a spin: below 8 stakes (800) after the third.
      {"the cash below eight stakes", paying(0), 1000, [](AutoSpin& a) { a.cashBelowStakes = 8; a.stopOnFreeSpins = false; },
       Stop::CashBelow, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Auto f(c.data, c.cash);
    c.choose(*f.a);
    f.a->Start(c.paidFor > 6 ? c.paidFor : 6);
    ASSERT_TRUE(f.runToStop());
    if (c.stop == Stop::Done && c.paidFor > 6) {
      EXPECT_GT(f.spins.accepted, f.spins.paidFor);  // free spins among them
    }
    EXPECT_EQ(f.a->lastStop(), c.stop);
    if (c.paidFor >= 0) {
      EXPECT_EQ(f.spins.paidFor, c.paidFor);
    }
    if (c.stop == Stop::WinAbove) {
      EXPECT_GT(f.machine().lastPaid(), f.a->winLimit());
    }
    if (c.stop == Stop::CashBelow) {
      EXPECT_LT(f.player().cash, f.a->cashLimit());
    }
  }
}

// The menu's stop buttons step each condition on, its label saying it at the stake shown.
TEST(AutoSpin, TheMenuStepsTheStopConditions) {
  Auto f(paying(0));
  platform::SceneObject& canvas = f.machine().object().parent()->child(f.machine().object().parent()->childCount() - 1);
  auto press = [&](const char* name) { ASSERT_TRUE(canvas.find(name)->getComponent<platform::UIButton>()->press()); };
  auto text = [&](const char* name) { return canvas.find(std::string(name) + " Label")->getComponent<platform::UIText>()->text(); };
  press("Autoplay");
  EXPECT_EQ(text("Autoplay Stop Free Spins"), "STOP ON FREE SPINS");
  EXPECT_EQ(text("Autoplay Stop Win"), "NO STOP ON A WIN");
  EXPECT_EQ(text("Autoplay Stop Cash"), "NO STOP ON CASH");
  press("Autoplay Stop Free Spins");
  EXPECT_FALSE(f.a->stopOnFreeSpins);
  EXPECT_EQ(text("Autoplay Stop Free Spins"), "GO ON AFTER FREE SPINS");
  press("Autoplay Stop Win");
  EXPECT_EQ(f.a->winAboveStakes, 5);
  EXPECT_EQ(text("Autoplay Stop Win"), "STOP ON A WIN OVER 500");
  for (int k = 0; k < 3; ++k) press("Autoplay Stop Win");
  EXPECT_EQ(f.a->winAboveStakes, 0);  // round to off
  press("Autoplay Stop Cash");
  press("Autoplay Stop Cash");
  EXPECT_EQ(f.a->cashBelowStakes, 50);
  EXPECT_EQ(text("Autoplay Stop Cash"), "STOP IF CASH UNDER 5,000");
  // The stake moved: the amounts follow it when the menu opens again.
  press("Autoplay");
  f.machine().StakeUp();
  press("Autoplay");
  EXPECT_EQ(text("Autoplay Stop Cash"), "STOP IF CASH UNDER 10,000");
}
