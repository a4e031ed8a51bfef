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
  now.tickets = player->loteryTickets;
  now.gift = gift ? gift->amountNow() : 0;
  now.giftLeft = gift ? gift->secondsLeft() : 0;
  now.videoLeft = adverts ? int64_t(std::ceil(adverts->rewardedCooldownLeft())) : 0;
  if (shownValid_ && now == shown_) return;
  shown_ = now;
  shownValid_ = true;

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
  float y = firstRowY;
  for (platform::UIRect* r : rows)
    if (r && r->object().activeSelf()) {
      r->anchoredPosition.y = y;
      y -= rowStep;
    }
}

void OutOfCashPanel::LowerStake() {
  if (machine_ && player) machine_->LowerStakeToCover(player->cash);
  Close();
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
  if (!gift || gift->Collect() == 0) return;
  Close();
}
