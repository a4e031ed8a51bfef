#include "ui/out_of_cash_panel.h"

#include <cmath>
#include <string>

#include "bonus/video_ad.h"
#include "machine/machine_script.h"
#include "platform/scene.h"
#include "player/free_gift.h"
#include "player/player_script.h"
#include "ui/countdown_text.h"
#include "effects/pop_up_script.h"

void OutOfCashPanel::Open(MachineScript& machine) {
  machine_ = &machine;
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
  const uint64_t stake = machine_ ? machine_->getStake() : 0;
  if (message)
    message->setText("A spin costs " + std::to_string(stake) + ", you have " + std::to_string(player->cash) + ".");
  const uint64_t lower = machine_ ? machine_->StakeCovering(player->cash) : 0;
  if (stakeButton) stakeButton->object().setActive(lower > 0);
  if (stakeLabel && lower > 0) stakeLabel->setText("PLAY AT " + std::to_string(lower));
  if (videoLabel && adverts) {
    const double left = adverts->rewardedCooldownLeft();
    videoLabel->setText(left > 0 ? "VIDEO IN " + countdownText(int64_t(std::ceil(left))) : "WATCH A VIDEO");
  }
  if (lotteryButton) lotteryButton->object().setActive(player->loteryTickets > 0);
  if (lotteryLabel) lotteryLabel->setText("LOTTERY (" + std::to_string(player->loteryTickets) + ")");
  if (giftLabel && gift) {
    const int64_t left = gift->secondsLeft();
    giftLabel->setText(left > 0 ? "GIFT IN " + countdownText(left) : "COLLECT " + std::to_string(gift->amountNow()));
  }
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
