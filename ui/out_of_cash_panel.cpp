/*
 * Keeps the window shown to a player short of cash in step with the wallet, the machine and the
 * cooldowns, and carries out the way on that is picked. Open and the frame tick both lead to
 * refresh, which gathers the values into a snapshot and rewrites labels, buttons and row positions
 * only when it differs from the last one drawn. Handlers that need machine_ use it before calling
 * Close, because Close clears it.
 */
#include "ui/out_of_cash_panel.h"

#include <cmath>
#include <string>

#include "bonus/video_ad.h"
#include "machine/machine_script.h"
#include "platform/scene.h"
#include "player/free_gift.h"
#include "player/player_script.h"
#include "ui/countdown_text.h"
#include "ui/words.h"
#include "effects/pop_up_script.h"

void OutOfCashPanel::Open(MachineScript& machine) {
  machine_ = &machine;
  shownValid_ = false;
  // Read before activation, so opening a panel that is already open redraws it without replaying
  // the pop.
  const bool wasOpen = isOpen();
  object().setActive(true);
  refresh();
  if (!wasOpen && pop) object().startSequence(pop->UIPopUp());
}

void OutOfCashPanel::Close() {
  object().setActive(false);
  machine_ = nullptr;
}

void OutOfCashPanel::frameTick() { refresh(); }

void OutOfCashPanel::refresh() {
  if (!player) return;
  Shown now;
  now.stake = machine_ ? machine_->getStake() : 0;
  now.cash = player->cash;
  now.lower = machine_ ? machine_->StakeCovering(player->cash) : 0;
  now.other = otherChoice();
  now.tickets = player->loteryTickets;
  now.gift = gift ? gift->amountNow() : 0;
  now.giftLeft = gift ? gift->secondsLeft() : 0;
  // Rounded up so that a fraction still counts: 0.2 seconds left gives 1, and the label keeps its
  // countdown for as long as WatchVideo refuses.
  now.videoLeft = adverts ? int64_t(std::ceil(adverts->rewardedCooldownLeft())) : 0;
  if (shownValid_ && now == shown_) return;
  shown_ = now;
  shownValid_ = true;

  if (title) title->setText(words::text(now.cash > 0 ? "out_of_cash.short" : "out_of_cash.title"));
  if (otherButton) otherButton->object().setActive(now.other >= 0);
  if (otherLabel && now.other >= 0)
    otherLabel->setText(words::text("out_of_cash.other_machine", {{"machine", others[std::size_t(now.other)].title}}));
  if (message)
    message->setText(
        words::text("out_of_cash.message", {{"stake", words::amount(now.stake)}, {"cash", words::amount(now.cash)}}));
  if (stakeButton) stakeButton->object().setActive(now.lower > 0);
  if (stakeLabel && now.lower > 0) stakeLabel->setText(words::text("out_of_cash.play_at", {{"stake", words::amount(now.lower)}}));
  if (videoLabel && adverts)
    videoLabel->setText(now.videoLeft > 0 ? words::text("out_of_cash.video_in", {{"time", countdownText(now.videoLeft)}})
                                          : words::text("out_of_cash.video"));
  if (lotteryButton) lotteryButton->object().setActive(now.tickets > 0);
  if (lotteryLabel) lotteryLabel->setText(words::text("out_of_cash.lottery", {{"tickets", words::amount(now.tickets)}}));
  if (giftLabel && gift)
    giftLabel->setText(now.giftLeft > 0 ? words::text("out_of_cash.gift_in", {{"time", countdownText(now.giftLeft)}})
                                        : words::text("out_of_cash.collect", {{"cash", words::amount(now.gift)}}));
  // Runs after the buttons are switched on or off, since hidden rows take no space: with firstRowY
  // 0 and rowStep 100, three rows with the middle one hidden land at 0 and -100.
  float y = firstRowY;
  for (platform::UIRect* r : rows)
    if (r && r->object().activeSelf()) {
      r->anchoredPosition.y = y;
      y -= rowStep;
    }
}

// "PLAY AT {stake}" plays: the stake comes down to what the cash covers
// and the spin the player asked for goes ahead at it.
void OutOfCashPanel::LowerStake() {
  MachineScript* machine = machine_;
  Close();
  if (machine && player && machine->LowerStakeToCover(player->cash)) machine->clickButton(true);
}

// With cash 500 and lowest stakes of 100, 400 and 1000, the 400 machine wins; on a tie the earlier
// entry stays. A lowest stake of 0 is skipped rather than taken as affordable.
int32_t OutOfCashPanel::otherChoice() const {
  if (!player || player->cash == 0) return -1;
  int32_t best = -1;
  uint64_t bestStake = 0;
  for (std::size_t i = 0; i < others.size(); ++i) {
    const Other& o = others[i];
    if (!o.machine || o.machine == machine_ || player->level < o.unlockLevel) continue;
    const uint64_t lowest = o.machine->lowestStake();
    if (lowest == 0 || lowest > player->cash) continue;
    if (best < 0 || lowest > bestStake) {
      best = int32_t(i);
      bestStake = lowest;
    }
  }
  return best;
}

void OutOfCashPanel::PlayOtherMachine() {
  // Chosen before Close: once machine_ is null, the machine the player is already on would no
  // longer be excluded.
  const int32_t i = otherChoice();
  if (i < 0 || !player) return;
  const Other& o = others[std::size_t(i)];
  Close();
  if (o.machine->getStake() > player->cash) o.machine->LowerStakeToCover(player->cash);
  if (openScreen) openScreen(o.screen);
}

void OutOfCashPanel::WatchVideo() {
  if (!adverts || adverts->rewardedCooldownLeft() > 0) return;
  adverts->RewardedAd();
  Close();
}

void OutOfCashPanel::GoToShop() {
  Close();
  if (openScreen) openScreen(shopScreen);
}

void OutOfCashPanel::GoToLottery() {
  Close();
  if (openScreen) openScreen(lotteryScreen);
}

void OutOfCashPanel::CollectGift() {
  // A collect that yields 0 leaves the panel open.
  if (!gift || gift->Collect() == 0) return;
  Close();
}
