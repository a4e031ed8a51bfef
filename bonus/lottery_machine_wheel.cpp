/*
 * Turns the prize wheel for one ticket and pays the sector drawn when the spin began. SpinWheel
 * sets the spinning flag and the winner; fixedTick then speeds up, slows down, searches and
 * creeps, with maxSpeedReached and minSpeedReached remembering the phases already passed. The
 * wheel is steered to the winner by its angle, so the draw alone decides the prize. Both flags
 * must be false when a spin starts, which the landing sees to.
 */
#include "bonus/lottery_machine_wheel.h"

#include <algorithm>
#include <string>

#include "audio/audio_manager.h"
#include "bonus/loot_boxes.h"
#include "platform/scene.h"
#include "platform/world_renderers.h"
#include "player/player_script.h"

namespace {

constexpr float kIdleSpeed = 100, kTopSpeed = 400, kSpeedStep = 4;
constexpr float kSearchSpeed = 120, kCreepSpeed = 10;
// The window above the target angle in which the wheel creeps instead of searching.
constexpr int kWindowDegrees = 15;

}  // namespace

void LotteryMachineWheel::onFirstEnable() {
  platform::SceneObject& o = object();
  for (std::size_t i = 0; i < Nagroda.size() && i < o.childCount(); ++i) {
    platform::SceneObject& sector = o.child(i);
    if (auto* r = sector.getComponent<platform::SpriteRenderer>()) r->picture = Nagroda[i].sprite;
    if (sector.childCount() == 0) continue;
    if (auto* t = sector.child(0).getComponent<platform::WorldText>()) {
      t->order = 5;
      t->setText(platform::amountText(uint64_t(std::max<int32_t>(Nagroda[i].Ilosc, 0))));
    }
  }
}

void LotteryMachineWheel::changeInteractableOfButtons(bool value) {
  for (platform::UIButton* b : {SpinButton, backToMenu, goToLootBoxes, goToLottery, goToRevardAd, openQuestWindow,
                                goToStore, goToOptions, getMore})
    if (b) b->interactable = value;
}

void LotteryMachineWheel::SpinWheel() {
  if (!playerscript || playerscript->loteryTickets == 0 || Nagroda.empty()) return;
  if (audiomanager) {
    audiomanager->Play("Click");
    audiomanager->Play("Spinning");
  }
  playerscript->loteryTickets -= 1;  // saved with the wallet's next save
  LotteryWheel_IsSpinning = true;
  winNumber = GetWinner();
}

int32_t LotteryMachineWheel::GetWinner() {
  // The wheel's draw includes the total, so every sector can come up.
  int32_t i = drawPrize(Nagroda, scene().random(), 1, chancePoints, chanceWinNumber);
  return i < 0 ? 0 : i;
}

void LotteryMachineWheel::turn(float degreesPerSecond) {
  if (Wheel) Wheel->rotate({0, 0, -degreesPerSecond * float(scene().loop().fixedStep())});
}

void LotteryMachineWheel::fixedTick() {
  if (LotteryTicketCout && playerscript) LotteryTicketCout->setAmount(playerscript->loteryTickets);
  if (!LotteryWheel_IsSpinning) {
    speed = kIdleSpeed;
    changeInteractableOfButtons(true);
    // Idle with no ticket, the spin button says what it needs.
    if (SpinButton) SpinButton->setUnavailable(playerscript && playerscript->loteryTickets == 0 ? std::string_view(noTicket) : std::string_view());
    return;
  }
  changeInteractableOfButtons(false);
  if (SpinButton) SpinButton->setUnavailable("");
  // In steps of 4, the rise from 100 to 400 takes 75 ticks and the fall to 120 another 70.
  if (!maxSpeedReached) {
    speed += kSpeedStep;
    turn(speed);
    if (speed >= kTopSpeed) {
      speed = kTopSpeed;
      maxSpeedReached = true;
    }
    return;
  }
  if (!minSpeedReached) {
    speed -= kSpeedStep;
    turn(speed);
  }
  if (speed > kSearchSpeed) return;
  // The angle falls as the wheel turns, so the window lies above the target: winner 2 has target
  // 90 and a window of 90 to 105. Outside it the wheel searches at 120, inside it creeps at 10.
  const int target = int(kSectorDegrees) * winNumber;
  // Without a wheel object the angle counts as the target, so the spin still ends and pays.
  int angle = Wheel ? int(Wheel->localEulerAngles().z) : target;
  if (angle < target || angle > target + kWindowDegrees) {
    minSpeedReached = true;
    speed = kSearchSpeed;
    turn(speed);
    return;
  }
  minSpeedReached = true;
  speed = kCreepSpeed;
  turn(speed);
  // Read again after the creep step. Whole degrees are compared, so a step must stay under one
  // degree, or the wheel can pass the target and search for another turn.
  angle = Wheel ? int(Wheel->localEulerAngles().z) : target;
  if (angle != target) return;
  // Cleared before the payout, so onWon finds the wheel idle.
  LotteryWheel_IsSpinning = false;
  maxSpeedReached = false;
  minSpeedReached = false;
  pay(Nagroda[std::size_t(winNumber)]);
  if (onWon) onWon(winNumber);
}

void LotteryMachineWheel::pay(const Nagrody& n) {
  // The ticket was taken without a save, so the payout's save carries it to the disk as well.
  PlayerScript::SaveHold hold(playerscript);
  if (n.Rodzaj == RodzajNagrody::Kredyty) {
    playerscript->Pay(object(), uint64_t(uint32_t(n.Ilosc)));
    if (audiomanager) audiomanager->Play("Win Coins");
  }
  if (n.Rodzaj == RodzajNagrody::Diamenty) playerscript->DiamondsWon(n.Ilosc);
  if (n.Rodzaj == RodzajNagrody::Skrzynki) {
    playerscript->boxes += n.Ilosc;
    playerscript->Save();
    if (lootboxes && lootboxes->NumberOfBoxesDisplayer)
      lootboxes->NumberOfBoxesDisplayer->setText(platform::countText(playerscript->boxes));
  }
  if (audiomanager) audiomanager->Play("Piano Cheer 3");
}
