// Prizes arrive with a moment: a lottery prize pops up with its picture and
// amount and a sound, the amount flies to its counter, and prizes paid
// together are shown one after another.
#include "ui/reward_pop_up.h"

#include <gtest/gtest.h>

#include "bonus/lottery_machine.h"
#include "support/game_fixture.h"

using testing_support::GameFixture;

TEST(RewardPopUp, ALotteryPrizePopsUpThenFliesToItsCounter) {
  GameFixture f("lottery");
  f.frame();
  f.player().loteryTickets = 1;
  RewardPopUp& pop = *f.game.rewards;
  LotteryMachine& lm = *f.scene->findObjectOfType<LotteryMachine>();
  ASSERT_TRUE(f.scene->find("Lottery Spin")->getComponent<platform::UIButton>()->press());
  ASSERT_TRUE(f.runUntil([&] { return pop.card->activeSelf(); }, 60 * 30));
  // The winning index is read only once the card is up, so it belongs to the spin that paid this
  // prize.
  const Nagrody& prize = lm.Nagroda[std::size_t(lm.winner)];
  EXPECT_EQ(pop.amount->text(), "+" + std::to_string(prize.Ilosc));
  EXPECT_EQ(pop.picture->picture.name(), prize.sprite.name());
  EXPECT_FALSE(pop.caption->text().empty());
  ASSERT_TRUE(f.runUntil([&] { return pop.flying->object().activeSelf(); }, 120));
  // The card must already be hidden in the frame where the flying amount first shows; the two
  // never overlap there.
  EXPECT_FALSE(pop.card->activeSelf());
  ASSERT_TRUE(f.runUntil([&] { return !pop.busy(); }, 120));
  EXPECT_FALSE(pop.flying->object().activeSelf());
}

TEST(RewardPopUp, PrizesPaidTogetherAreShownInTurn) {
  GameFixture f("menu");
  f.frame();
  RewardPopUp& pop = *f.game.rewards;
  const platform::UIRect* counter = f.player().cash_text->object().getComponent<platform::UIRect>();
  // No frame runs between the three calls, so the later prizes arrive while the first is still
  // pending and have to wait their turn.
  for (const char* amount : {"+1", "+2", "+3"}) pop.Show({{}, amount, "CASH", counter, "Win Coins"});
  std::vector<std::string> seen;
  // Sampled repeatedly while a card stays up, so a text is stored only when it differs from the
  // last one: "+1", "+1", "+2" gives two entries. Two equal amounts in a row would merge, hence
  // three distinct ones. busy() must also hold between prizes, or the wait ends early.
  f.runUntil([&] {
    if (pop.card->activeSelf() && (seen.empty() || seen.back() != pop.amount->text())) seen.push_back(pop.amount->text());
    return !pop.busy();
  }, 60 * 10);
  EXPECT_EQ(seen, (std::vector<std::string>{"+1", "+2", "+3"}));
  // The sound plays once per prize, not once for the batch.
  EXPECT_EQ(f.countPlayed("Win Coins"), 3);
}
