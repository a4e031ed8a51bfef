// AutoSpin: off until started, plays its spins through clickButton, and
// stops at a big win, free spins, a new-level window, a lack of cash or a click.
#include "machine/auto_spin.h"

#include <gtest/gtest.h>

#include "support/game_fixture.h"

using Stop = AutoSpin::Stop;
using testing_support::GameFixture;

namespace {

// Counts a spin when it is accepted and again when it is evaluated, so a gap between the two shows
// a spin still under way.
struct CountSpins : SpinObserver {
  int accepted = 0, evaluated = 0;
  void spinAccepted(uint64_t, bool, uint64_t) override { ++accepted; }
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
  EXPECT_EQ(f.a->label->text, "AUTO");
}

TEST(AutoSpin, StopRules) {
  struct Case {
    const char* what;
    GameData data;
    uint64_t cash;
    Stop stop;
  };
  // One lemon among 23 lucky symbols, against a strip that alternates cherry and lemon, so that
  // any two neighbouring stops differ.
  std::vector<std::string> lucky(24, "lucky");
  lucky[0] = "lemon";
  std::vector<std::string> twoFruits;
  for (int i = 0; i < 24; ++i) twoFruits.push_back(i % 2 ? "lemon" : "cherry");
  const Case cases[] = {
      {"big win", paying(30, twoFruits), 1000000, Stop::BigWin},
      {"free spins", paying(0, lucky), 1000000, Stop::FreeSpins},
      {"new level", paying(0), 1000000, Stop::NewLevel},  // a level's experience comes with the fourth spin
      {"no cash", paying(0), 250, Stop::NoCash},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Auto f(c.data, c.cash);
    f.a->Start(100);
    ASSERT_TRUE(f.runToStop());
    EXPECT_EQ(f.a->lastStop(), c.stop);
    // Fewer than the 100 spins asked for shows that the rule ended the run, not the count running
    // out.
    EXPECT_LT(f.spins.accepted, 100);
    if (c.stop == Stop::NoCash) {
      // Nothing is paid back, so two spins from 250 must leave less than a third stake: at a stake
      // of 100, cash goes 250, 150, 50.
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
