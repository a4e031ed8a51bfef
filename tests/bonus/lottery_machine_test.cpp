/*
 * Drives the lottery reel from ticket to payout. The first frame builds one card per prize from a
 * template; StartSpinning takes a ticket, draws the winner at once and locks the buttons, and the
 * frames that follow only move the cards until the winner's card stops in the band at the pointer.
 * The prize is then paid through the wallet and onWon reports its index. Prizes must therefore be
 * in place before the first frame, and a ticket before each spin.
 */
#include "bonus/lottery_machine.h"

#include "bonus_fixture.h"
#include "platform/world_renderers.h"

namespace {

using bonus_test::Row;
using bonus_test::table;
constexpr auto kCash = RodzajNagrody::Kredyty;
constexpr auto kDiamonds = RodzajNagrody::Diamenty;
constexpr auto kChests = RodzajNagrody::Skrzynki;

class LotteryMachineTest : public bonus_test::BonusFixture {
 public:
  LotteryMachineTest() {
    platform::SceneObject& templates = scene.createObject("Templates");
    // The template's parent is inactive, so the card itself takes no part in the scene; the reel's
    // cards are separate objects under the lottery.
    templates.setActive(false);
    platform::SceneObject& card = templates.addChild("Card");
    card.addComponent<platform::SpriteRenderer>().size = {1.3f, 1.5f};
    card.addChild("Amount").addComponent<platform::WorldText>();

    platform::SceneObject& o = scene.createObject("Lottery");
    lottery = &o.addComponent<LotteryMachine>();
    lottery->element = &card;
    lottery->playerscript = &player;
    lottery->ticket = platform::Picture("ticket", {});
    lottery->shop = platform::Picture("shop", {});
    platform::UIButton& spin = button(o, "Spin");
    // Order matters: the label must be child 0 and the picture child 1, because spinLabel and
    // spinPicture find them by index.
    label(spin.object(), "Spin Label");
    spin.object().addChild("Spin Picture").addComponent<platform::UIImage>();
    lottery->LottertSpinButton = &spin;
    // The game's words for the ticket count; the machine hands the count up.
    lottery->spinText = [](uint64_t n) { return n == 0 ? std::string("Buy more!") : "x" + platform::amountText(n); };
    lottery->backToMenu = &button(o, "Back");
    // The chest button carries the counter.
    lottery->goToLootBoxes = &counter->object().addComponent<platform::UIButton>();
    lottery->goToLottery = &button(o, "Wheel");
    lottery->Wskaznik = &scene.createObject("Pointer");
    lottery->onWon = [this](int32_t w) { won.push_back(w); };
  }

  // Builds the reel with `prizes` and starts the scene.
  void start(const std::vector<Nagrody>& prizes) {
    // The table goes in before the frame, since that frame makes the cards from it.
    lottery->Nagroda = prizes;
    frame();
  }
  std::string spinLabel() const { return lottery->LottertSpinButton->object().child(0).getComponent<platform::UIText>()->text(); }
  std::string spinPicture() const {
    return lottery->LottertSpinButton->object().child(1).getComponent<platform::UIImage>()->picture.name();
  }
  // Valid only after a draw, when winner is an index into elements.
  float winnerY() const { return lottery->elements[std::size_t(lottery->winner)]->position().y; }

  LotteryMachine* lottery = nullptr;
  std::vector<int32_t> won;
};

const std::vector<Nagrody> kEight = table({{kCash, 100, 5}, {kDiamonds, 2, 5}, {kCash, 200, 5}, {kChests, 1, 5},
                                           {kCash, 300, 5}, {kDiamonds, 4, 5}, {kCash, 400, 5}, {kDiamonds, 6, 5}});

TEST_F(LotteryMachineTest, BuildsOneCardPerPrizeStackedUpFromTheReelBottom) {
  start(kEight);
  ASSERT_EQ(lottery->elements.size(), 8u);
  for (std::size_t i = 0; i < 8; ++i) {
    platform::SceneObject& card = *lottery->elements[i];
    EXPECT_EQ(card.parent(), &lottery->object());
    EXPECT_FLOAT_EQ(card.position().x, 7.0f);
    // Cards are 1.5 apart, the template's height: card 0 sits at -5.7 and card 7 at -5.7 + 10.5 =
    // 4.8.
    EXPECT_NEAR(card.position().y, -5.7f + 1.5f * float(i), 1e-5);
    EXPECT_EQ(card.getComponent<platform::SpriteRenderer>()->picture.name(), kEight[i].sprite.name());
    auto* text = card.child(0).getComponent<platform::WorldText>();
    EXPECT_EQ(text->text(), std::to_string(kEight[i].Ilosc));
    EXPECT_EQ(text->order, 4);
  }
  EXPECT_FLOAT_EQ(lottery->heightOfAllElements, 12.0f);
}

TEST_F(LotteryMachineTest, SpinButtonShowsTicketsOrBuyMore) {
  player.loteryTickets = 12;
  start(kEight);
  EXPECT_EQ(spinLabel(), "x12");
  EXPECT_EQ(spinPicture(), "ticket");
  player.loteryTickets = 1;
  // The ticket count was set directly on the wallet, so the button has to be told.
  lottery->UpdateButtonText();
  lottery->StartSpinning();
  // The last ticket is gone before the reel has moved at all.
  EXPECT_EQ(spinLabel(), "Buy more!");
  EXPECT_EQ(spinPicture(), "shop");
  EXPECT_TRUE(lottery->isSpining);
  lottery->AddTicket();
  EXPECT_EQ(spinLabel(), "x1");
}

TEST_F(LotteryMachineTest, RefusesWithoutATicketAndDuringASpin) {
  player.loteryTickets = 0;
  start(kEight);
  lottery->StartSpinning();
  EXPECT_FALSE(lottery->isSpining);
  EXPECT_TRUE(lottery->backToMenu->interactable);
  player.loteryTickets = 2;
  lottery->StartSpinning();
  // The second call comes while the reel turns and must not cost a ticket: 2 becomes 1, not 0.
  lottery->StartSpinning();
  EXPECT_EQ(player.loteryTickets, 1u);
  EXPECT_FALSE(lottery->backToMenu->interactable);
  EXPECT_FALSE(lottery->goToLootBoxes->interactable);
  EXPECT_FALSE(lottery->goToLottery->interactable);
}

// Frame by frame: rising by 0.05 to 2, by 0.25 to 25, falling by 0.5 once
// more than 40 wrap-arounds have happened, `stop` at 5 or less, and the spin
// ends only once `stop` is set and the winner is in the band.
TEST_F(LotteryMachineTest, SpeedProfileAndLanding) {
  player.loteryTickets = 1;
  start(kEight);
  lottery->StartSpinning();
  // The speed right after the start, before any frame. From here it takes about 35 frames to reach
  // 2, then 92 more to reach 25; the fall from 25 to 5 takes 40.
  EXPECT_FLOAT_EQ(lottery->speed, 0.25f);
  float last = lottery->speed;
  bool reachedTop = false, fell = false;
  int frameCount = 0;
  while (lottery->isSpining && frameCount < 5000) {
    bool stopBefore = lottery->stop;
    int gonesBefore = lottery->gonesElements;
    frame();
    ++frameCount;
    float s = lottery->speed;
    // The count is read after the frame, so the frame that brings the 41st wrap-around is already
    // expected to slow down.
    if (lottery->gonesElements >= 41) {
      if (last > 5.0f) {
        EXPECT_NEAR(s, last - 0.5f, 1e-4) << "frame " << frameCount;
        fell = true;
      } else {
        EXPECT_FLOAT_EQ(s, last);
        EXPECT_TRUE(lottery->stop);
      }
    } else if (last < 2.0f) {
      EXPECT_NEAR(s, last + 0.05f, 1e-4) << "frame " << frameCount;
    } else if (last < 25.0f) {
      EXPECT_NEAR(s, last + 0.25f, 1e-4) << "frame " << frameCount;
    } else {
      EXPECT_FLOAT_EQ(s, last);
      reachedTop = true;
    }
    if (!lottery->stop) {
      EXPECT_TRUE(lottery->isSpining) << "landed before stop, frame " << frameCount;
    }
    EXPECT_GE(lottery->gonesElements, gonesBefore);
    // Once set, stop must hold until the spin ends; losing it would let the winner pass the band
    // again.
    if (stopBefore) {
      EXPECT_TRUE(lottery->stop);
    }
    last = s;
  }
  EXPECT_FALSE(lottery->isSpining);
  EXPECT_TRUE(reachedTop);
  EXPECT_TRUE(fell);
  EXPECT_LE(lottery->speed, 5.0f);
  EXPECT_GE(winnerY(), -1.0f);
  EXPECT_LE(winnerY(), -0.5f);
  ASSERT_EQ(won.size(), 1u);
  EXPECT_EQ(won[0], lottery->winner);
}

// The winner is known from the start and its card goes round many times, so being in the band is
// not enough to land. This counts the crossings made before stop is set, to show that the case
// really occurs.
TEST_F(LotteryMachineTest, TheWinningCardCrossingTheBandEarlyDoesNotEndTheSpin) {
  player.loteryTickets = 1;
  start(kEight);
  lottery->StartSpinning();
  int crossingsBeforeStop = 0;
  while (lottery->isSpining) {
    frame();
    if (!lottery->stop && winnerY() >= -1.0f && winnerY() <= -0.5f) ++crossingsBeforeStop;
  }
  EXPECT_GT(crossingsBeforeStop, 0);
}

// With a total of 4 the draw gives 1, 2 or 3, one value for each of the first three prizes; the
// fourth would need a 4, which is never drawn.
TEST_F(LotteryMachineTest, WeightsOneOneOneOneNeverDrawTheLastPrize) {
  start(table({{kDiamonds, 1, 1}, {kDiamonds, 2, 1}, {kDiamonds, 3, 1}, {kDiamonds, 4, 1}}));
  std::vector<int> seen(4, 0);
  for (int i = 0; i < 600; ++i) {
    player.loteryTickets = 1;
    // Cleared by hand so that the next call draws again without running the whole spin; otherwise
    // StartSpinning would refuse.
    lottery->isSpining = false;
    lottery->StartSpinning();
    ASSERT_GE(lottery->winner, 0);
    ASSERT_LT(lottery->winner, 4);
    ++seen[std::size_t(lottery->winner)];
    // Nothing of one draw's sum may be left over for the next.
    EXPECT_EQ(lottery->chancePoints, 0);
  }
  EXPECT_GT(seen[0], 0);
  EXPECT_GT(seen[1], 0);
  EXPECT_GT(seen[2], 0);
  EXPECT_EQ(seen[3], 0);
}

TEST_F(LotteryMachineTest, EachDrawWritesItsLogLine) {
  player.loteryTickets = 1;
  start(kEight);
  lottery->StartSpinning();
  ASSERT_FALSE(app->logLines().empty());
  EXPECT_EQ(app->logLines().back(), "Wygrano nagrode numer: " + std::to_string(lottery->winner));
}

// A total of 1 leaves no value from 1 to below the total, yet the draw must still settle on index
// 0 and pay it.
TEST_F(LotteryMachineTest, ATableOfTotalOneGivesItsFirstPrize) {
  player.loteryTickets = 1;
  start(table({{kCash, 50, 1}, {kCash, 60, 0}, {kCash, 70, 0}, {kCash, 80, 0}}));
  lottery->StartSpinning();
  EXPECT_EQ(lottery->winner, 0);
  ASSERT_TRUE(runUntil([&] { return !lottery->isSpining; }));
  EXPECT_EQ(player.cash, 50u);
}

// Each kind pays its own way: cash counts up and saves, diamonds save at
// once, chests go to the count and the counter's label and are saved too.
TEST_F(LotteryMachineTest, PaysEachKindThroughTheWallet) {
  struct Case {
    RodzajNagrody kind;
    uint64_t cash, diamonds;
    int32_t boxes;
    bool saved;
  };
  const Case cases[] = {{kCash, 700, 0, 0, true}, {kDiamonds, 0, 7, 0, true}, {kChests, 0, 0, 7, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.kind));
    // A save file left by the previous case would make saved() true whatever this case did.
    std::filesystem::remove(dir.path() / "PlayerData.brn");
    player.cash = player.diamonds = 0;
    player.boxes = 0;
    player.loteryTickets = 1;
    const int32_t amount = c.kind == kCash ? 700 : 7;
    // Only the first case builds the reel. Later cases swap the table under the same four cards,
    // so each table must keep four rows; the weight of 1 on the first row makes it the winner.
    if (lottery->elements.empty()) start(table({{c.kind, amount, 1}, {c.kind, 1, 0}, {c.kind, 1, 0}, {c.kind, 1, 0}}));
    lottery->Nagroda = table({{c.kind, amount, 1}, {c.kind, 1, 0}, {c.kind, 1, 0}, {c.kind, 1, 0}});
    lottery->StartSpinning();
    ASSERT_TRUE(runUntil([&] { return !lottery->isSpining; }));
    frames(80);  // the cash count ends and saves
    EXPECT_EQ(player.cash, c.cash);
    EXPECT_EQ(player.diamonds, c.diamonds);
    EXPECT_EQ(player.boxes, c.boxes);
    if (c.kind == kChests) {
      EXPECT_EQ(counter->NumberOfBoxesDisplayer->text(), "7");
    }
    EXPECT_EQ(saved(), c.saved);
  }
}

TEST_F(LotteryMachineTest, PointerSwingsDuringASpinAndIsExactlyLevelAfter) {
  player.loteryTickets = 1;
  start(kEight);
  lottery->StartSpinning();
  float lowest = 0;
  while (lottery->isSpining) {
    frame();
    lowest = std::min(lowest, lottery->Wskaznik->localRotation().z);
    // It turns back past level by at most one step (25 degrees at top speed).
    EXPECT_LE(lottery->Wskaznik->localRotation().z, 0.22f);
  }
  // -0.38 is the sine of half of about 45 degrees, so the pointer must swing at least that far
  // down.
  EXPECT_LT(lowest, -0.38f);
  // The pointer may still be tilted when the reel lands, so it gets more frames to come back. The
  // exact comparisons ask for a true level rotation, not one merely close to it.
  EXPECT_TRUE(runUntil([&] { return lottery->Wskaznik->localRotation().z == 0; }, 600));
  EXPECT_EQ(lottery->Wskaznik->localRotation().w, 1.0f);
  EXPECT_TRUE(lottery->backToMenu->interactable);
}

// Payouts over many spins through the frame loop follow the weights, with
// the last prize one chance short (the draw never reaches the total).
TEST_F(LotteryMachineTest, PayoutsFollowTheWeights) {
  const std::vector<int32_t> weights = {5, 3, 2, 3};
  start(table({{kDiamonds, 1, 5}, {kDiamonds, 2, 3}, {kDiamonds, 3, 2}, {kDiamonds, 4, 3}}));
  std::vector<int> paid(4, 0);
  for (int i = 0; i < 400; ++i) {
    player.loteryTickets = 1;
    uint64_t before = player.diamonds;
    lottery->StartSpinning();
    ASSERT_TRUE(runUntil([&] { return !lottery->isSpining; }));
    uint64_t got = player.diamonds - before;
    // The amounts 1 to 4 differ, so the diamonds gained tell which prize was paid: 3 diamonds mean
    // index 2.
    ASSERT_TRUE(got >= 1 && got <= 4);
    ++paid[got - 1];
  }
  // The weights add up to 13, but the draw runs from 1 to 12, so the last prize gets 2 chances
  // instead of 3. Over 400 spins that is about 167, 100, 67 and 67 payouts; four prizes give 3
  // degrees of freedom.
  std::vector<double> p = {5.0 / 12, 3.0 / 12, 2.0 / 12, 2.0 / 12};
  EXPECT_LT(bonus_test::chiSquare(paid, p), bonus_test::chiSquareBound(3));
}

}  // namespace
