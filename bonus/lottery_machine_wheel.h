// LotteryMachineWheel: the prize wheel of eight 45-degree sectors, one prize
// each. One lottery ticket spins it: the winner is drawn by weight at once,
// then on the fixed tick the wheel speeds up from 100 to 400 degrees per
// second, slows down to 120, turns on at 120 until the winning sector's
// window comes under the pointer, creeps in at 10 and stops with its angle in
// [45 x winner, 45 x winner + 1). Every control of the screen is locked while
// it turns. Depends on the wallet, the chest counter and the sound player.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "bonus/nagrody.h"
#include "platform/component.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

class AudioManager;
class LootBoxes;
class PlayerScript;

class LotteryMachineWheel : public platform::ComponentOf<LotteryMachineWheel> {
 public:
  using Nagrody = ::Nagrody;
  using RodzajNagrody = ::RodzajNagrody;

  platform::SceneObject* Wheel = nullptr;  // the object that turns
  bool LotteryWheel_IsSpinning = false;
  bool maxSpeedReached = false;
  bool minSpeedReached = false;
  float speed = 100;  // degrees per second; held at 100 while idle
  platform::UIButton* SpinButton = nullptr;
  std::string noTicket;  // the spin button's reason without a ticket ("Get a ticket")
  PlayerScript* playerscript = nullptr;
  LootBoxes* lootboxes = nullptr;
  AudioManager* audiomanager = nullptr;
  std::vector<Nagrody> Nagroda;  // prize i belongs to sector i (child i of this object)
  int32_t chancePoints = 0;
  int32_t chanceWinNumber = 0;
  int32_t winNumber = 0;
  platform::UIText* LotteryTicketCout = nullptr;
  platform::UIButton* backToMenu = nullptr;
  platform::UIButton* goToLootBoxes = nullptr;
  platform::UIButton* goToLottery = nullptr;
  platform::UIButton* goToRevardAd = nullptr;
  platform::UIButton* openQuestWindow = nullptr;
  platform::UIButton* goToStore = nullptr;
  platform::UIButton* goToOptions = nullptr;
  platform::UIButton* getMore = nullptr;

  // Told the winner's index when its prize has been paid.
  std::function<void(int32_t winner)> onWon;

  // Dresses the sectors with their pictures and amounts.
  void onFirstEnable() override;
  // Turns the wheel through its phases, lands and pays.
  void fixedTick() override;

  // Spends a ticket and starts a spin; nothing without a ticket.
  void SpinWheel();
  // The spin button and the eight other controls, in that order.
  void changeInteractableOfButtons(bool value);

  // The sector that lies under the pointer at wheel angle 45 x i.
  static constexpr float kSectorDegrees = 45;

 private:
  int32_t GetWinner();
  void pay(const Nagrody& n);
  void turn(float degreesPerSecond);
};
