/*
 * Spins the prize wheel, which moves in fixed ticks rather than in frames. SpinWheel takes a
 * ticket and draws the winner; the ticks then lock the buttons, drive the speed up to 400 degrees
 * per second and down to 120, and creep at 10 to the winner's angle. The prize is paid through the
 * wallet, and the tick after the landing opens the buttons and restores the starting speed. Tests
 * of single steps use fixedTick, while the others run until LotteryWheel_IsSpinning clears.
 */
#include "bonus/lottery_machine_wheel.h"

#include "bonus_fixture.h"
#include "platform/world_renderers.h"

namespace {

using bonus_test::table;
constexpr auto kCash = RodzajNagrody::Kredyty;
constexpr auto kDiamonds = RodzajNagrody::Diamenty;
constexpr auto kChests = RodzajNagrody::Skrzynki;

class LotteryMachineWheelTest : public bonus_test::BonusFixture {
 public:
  LotteryMachineWheelTest() {
    platform::SceneObject& o = scene.createObject("Wheel");
    wheel = &o.addComponent<LotteryMachineWheel>();
    // The component turns its own object, so the sectors added below it turn along.
    wheel->Wheel = &o;
    wheel->playerscript = &player;
    wheel->audiomanager = audio;
    wheel->lootboxes = counter;
    // The sectors are added before the ticket label because the tests address them as children 0
    // to 7.
    for (int i = 0; i < 8; ++i) {
      platform::SceneObject& sector = o.addChild("Sector " + std::to_string(i));
      sector.addComponent<platform::SpriteRenderer>();
      sector.addChild("Amount").addComponent<platform::WorldText>();
    }
    wheel->LotteryTicketCout = &label(o, "Tickets");
    platform::SceneObject& ui = scene.createObject("Controls");
    wheel->SpinButton = &button(ui, "Spin");
    wheel->backToMenu = &button(ui, "Back");
    wheel->goToLootBoxes = &button(ui, "Chests");
    wheel->goToLottery = &button(ui, "Lottery");
    wheel->goToRevardAd = &button(ui, "Advert");
    wheel->openQuestWindow = &button(ui, "Quests");
    wheel->goToStore = &button(ui, "Shop");
    wheel->goToOptions = &button(ui, "Options");
    wheel->getMore = &button(ui, "Get More");
    wheel->onWon = [this](int32_t w) { won.push_back(w); };
  }

  // A table whose draw always gives `winner`: weight 1 there, 0 elsewhere.
  static std::vector<Nagrody> rigged(int winner, RodzajNagrody kind = kDiamonds) {
    std::vector<bonus_test::Row> rows;
    // Prize i pays 10 + i, so a payout also names its sector: rigged(5) pays 15.
    for (int i = 0; i < 8; ++i) rows.push_back({kind, 10 + i, i == winner ? 1 : 0});
    return table(rows);
  }
  // Runs frames until one more fixed tick has run.
  void fixedTick() {
    uint64_t n = scene.loop().fixedTickCount();
    while (scene.loop().fixedTickCount() == n) frame();
    // Fails if one frame ran two ticks, because a check that goes tick by tick would then miss a
    // speed.
    ASSERT_EQ(scene.loop().fixedTickCount(), n + 1);
  }
  float angle() const { return wheel->Wheel->localEulerAngles().z; }
  // The argument is the state that all nine buttons must share: allLocked(false) means that all
  // are open, not that some are.
  bool allLocked(bool locked) const {
    for (platform::UIButton* b : {wheel->SpinButton, wheel->backToMenu, wheel->goToLootBoxes, wheel->goToLottery,
                                  wheel->goToRevardAd, wheel->openQuestWindow, wheel->goToStore, wheel->goToOptions,
                                  wheel->getMore})
      if (b->interactable == locked) return false;
    return true;
  }

  LotteryMachineWheel* wheel = nullptr;
  std::vector<int32_t> won;
};

TEST_F(LotteryMachineWheelTest, DressesEachSectorWithItsPrize) {
  wheel->Nagroda = rigged(0);
  frame();
  for (int i = 0; i < 8; ++i) {
    platform::SceneObject& sector = wheel->object().child(std::size_t(i));
    EXPECT_EQ(sector.getComponent<platform::SpriteRenderer>()->picture.name(), std::to_string(10 + i));
    EXPECT_EQ(sector.child(0).getComponent<platform::WorldText>()->text(), std::to_string(10 + i));
    EXPECT_EQ(sector.child(0).getComponent<platform::WorldText>()->order, 5);
  }
}

// From 100 degrees per second: 75 ticks up by 4 to 400, 70 down by 4 to 120
// (that tick turns twice), then 120 until the window, then 10 to the landing.
TEST_F(LotteryMachineWheelTest, SpeedProfileSeventyFivePlusSeventyTicks) {
  player.loteryTickets = 1;
  wheel->Nagroda = rigged(0);
  frame();
  wheel->SpinWheel();
  for (int k = 1; k <= 75; ++k) {
    fixedTick();
    ASSERT_FLOAT_EQ(wheel->speed, 100.0f + 4.0f * float(k)) << "tick " << k;
    // The flag must come on in the very tick that reaches 100 + 75 * 4 = 400, as the slowing
    // starts with the next one.
    ASSERT_EQ(wheel->maxSpeedReached, k == 75);
  }
  for (int k = 1; k <= 70; ++k) {
    float before = angle();
    fixedTick();
    // Tick 70 is left out because it turns twice and may already have dropped the speed to 10.
    if (k < 70) {
      ASSERT_FLOAT_EQ(wheel->speed, 400.0f - 4.0f * float(k)) << "tick " << k;
      ASSERT_FALSE(wheel->minSpeedReached);
      // Clockwise by speed x step.
      float turned = std::fmod(before - angle() + 360.0f, 360.0f);
      // Adding 360 before fmod covers the pass through zero: going from 3 to 357 degrees gives 6,
      // which is 300 degrees per second times 0.02 s.
      ASSERT_NEAR(turned, wheel->speed * 0.02f, 0.01f);
    }
  }
  EXPECT_TRUE(wheel->minSpeedReached);
  EXPECT_TRUE(wheel->speed == 120.0f || wheel->speed == 10.0f);
  bool crept = false;
  while (wheel->LotteryWheel_IsSpinning) {
    fixedTick();
    ASSERT_TRUE(wheel->speed == 120.0f || wheel->speed == 10.0f);
    crept = crept || wheel->speed == 10.0f;
  }
  EXPECT_TRUE(crept);
  // Both flags must be down again, or the next spin could not go through its two stages afresh.
  EXPECT_FALSE(wheel->maxSpeedReached);
  EXPECT_FALSE(wheel->minSpeedReached);
}

TEST_F(LotteryMachineWheelTest, StopsWithItsAngleInTheWinnersDegree) {
  frame();
  // Each spin starts where the one before landed, so the list tries short and long ways round and
  // comes back to sector 0.
  for (int w : {0, 1, 4, 7, 0, 3}) {
    SCOPED_TRACE(w);
    player.loteryTickets = 1;
    wheel->Nagroda = rigged(w);
    wheel->SpinWheel();
    EXPECT_EQ(wheel->winNumber, w);
    ASSERT_TRUE(runUntil([&] { return !wheel->LotteryWheel_IsSpinning; }));
    EXPECT_GE(angle(), 45.0f * float(w));
    // Creeping at 10 moves 0.2 degrees a tick, so the wheel cannot step over a window one degree
    // wide; at 120 a tick moves 2.4 degrees and could.
    EXPECT_LT(angle(), 45.0f * float(w) + 1.0f);
    EXPECT_EQ(won.back(), w);
  }
}

TEST_F(LotteryMachineWheelTest, ButtonsLockedFromTheFirstFixedTickToTheLanding) {
  player.loteryTickets = 1;
  wheel->Nagroda = rigged(2);
  frame();
  ASSERT_TRUE(allLocked(false));
  wheel->SpinWheel();
  EXPECT_TRUE(allLocked(false));  // not before the next fixed tick
  fixedTick();
  EXPECT_TRUE(allLocked(true));
  while (wheel->LotteryWheel_IsSpinning) {
    fixedTick();
    ASSERT_TRUE(allLocked(true));  // the landing tick too
  }
  // The landing tick leaves the buttons locked; this further tick opens them and puts back the
  // speed the next spin starts from.
  fixedTick();
  EXPECT_TRUE(allLocked(false));
  EXPECT_FLOAT_EQ(wheel->speed, 100.0f);
}

TEST_F(LotteryMachineWheelTest, NoTicketNoSpinNoSound) {
  wheel->Nagroda = rigged(0);
  frame();
  fixedTick();
  EXPECT_EQ(wheel->LotteryTicketCout->text(), "0");
  wheel->SpinWheel();
  EXPECT_FALSE(wheel->LotteryWheel_IsSpinning);
  EXPECT_TRUE(soundsPlayed().empty());
}

// Cash counts up with "Win Coins"; every kind ends with "Piano Cheer 3";
// chests go to the count and the counter's label.
TEST_F(LotteryMachineWheelTest, PaysEachKindWithItsSounds) {
  struct Case {
    RodzajNagrody kind;
    std::vector<std::string> sounds;
  };
  const Case cases[] = {{kCash, {"Click", "Spinning", "Win Coins", "Piano Cheer 3"}},
                        {kDiamonds, {"Click", "Spinning", "Piano Cheer 3"}},
                        {kChests, {"Click", "Spinning", "Piano Cheer 3"}}};
  frame();
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.kind));
    player.cash = player.diamonds = 0;
    player.boxes = 0;
    player.loteryTickets = 3;
    // Leaves the sounds of this spin alone in the record, since the list is compared whole and in
    // order.
    scene.audioRecord().clear();
    wheel->Nagroda = rigged(5, c.kind);
    wheel->SpinWheel();
    // No frame has run since SpinWheel, so the ticket must be taken by the call itself and not at
    // the landing.
    EXPECT_EQ(player.loteryTickets, 2u);
    ASSERT_TRUE(runUntil([&] { return !wheel->LotteryWheel_IsSpinning; }));
    // Cash counts up over several frames, so a total read right at the landing could still be
    // short of 15.
    frames(80);
    EXPECT_EQ(soundsPlayed(), c.sounds);
    EXPECT_EQ(player.cash, c.kind == kCash ? 15u : 0u);
    EXPECT_EQ(player.diamonds, c.kind == kDiamonds ? 15u : 0u);
    EXPECT_EQ(player.boxes, c.kind == kChests ? 15 : 0);
    if (c.kind == kChests) {
      EXPECT_EQ(counter->NumberOfBoxesDisplayer->text(), "15");
    }
    EXPECT_EQ(wheel->LotteryTicketCout->text(), "2");
  }
}

// The wheel's draw includes the total: weights 1, 1, 1, 1 give each a quarter.
TEST_F(LotteryMachineWheelTest, PayoutsFollowTheWeights) {
  // Four prizes stand against eight sectors, so the draw has to go by the length of the table.
  wheel->Nagroda = table({{kDiamonds, 1, 1}, {kDiamonds, 2, 1}, {kDiamonds, 3, 1}, {kDiamonds, 4, 1}});
  frame();
  std::vector<int> paid(4, 0);
  for (int i = 0; i < 300; ++i) {
    player.loteryTickets = 1;
    uint64_t before = player.diamonds;
    wheel->SpinWheel();
    ASSERT_TRUE(runUntil([&] { return !wheel->LotteryWheel_IsSpinning; }));
    uint64_t got = player.diamonds - before;
    ASSERT_TRUE(got >= 1 && got <= 4);
    ++paid[got - 1];
  }
  // The last prize is where a draw short of the total would show: with these weights it would
  // never be paid.
  EXPECT_GT(paid[3], 0);
  EXPECT_LT(bonus_test::chiSquare(paid, {0.25, 0.25, 0.25, 0.25}), bonus_test::chiSquareBound(3));
}

}  // namespace
