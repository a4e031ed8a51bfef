// LotteryMachine: the ticket lottery. One lottery ticket spins a vertical
// reel of prize cards (copied from a card template, one per prize); the
// winner is drawn by weight when the spin starts, the reel speeds up, runs,
// slows down after 40 wrap-arounds and lands with the winning card in the
// band next to the pointer (world y -1.0 to -0.5), which swings while the
// reel runs and levels out after. Then the prize is paid into the wallet.
// Depends on the wallet, the chest counter and the engine's world sprites.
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
class PlayerScript;

class LotteryMachine : public platform::ComponentOf<LotteryMachine> {
 public:
  using Nagrody = ::Nagrody;
  using RodzajNagrody = ::RodzajNagrody;

  AudioManager* audiomanager = nullptr;  // the lottery plays no sound of its own
  static constexpr float BaseSpeed = 0.25f;
  float speed = 0.25f;  // reel units per second; also the pointer's swing in degrees per frame
  bool stop = false;
  int32_t gonesElements = 0;
  float heightOfAllElements = 0;
  std::vector<Nagrody> Nagroda;
  platform::SceneObject* element = nullptr;  // the card template
  std::vector<platform::SceneObject*> elements;
  bool isSpining = false;
  int32_t chancePoints = 0;
  int32_t chanceWinNumber = 0;
  int32_t winner = 0;
  platform::UIButton* LottertSpinButton = nullptr;  // child 0 its label, child 1 its picture
  // The spin button's label for the tickets the player has (none: "Buy more!").
  std::function<std::string(uint64_t tickets)> spinText;
  PlayerScript* playerscript = nullptr;
  platform::Picture ticket;
  platform::Picture shop;
  platform::UIButton* backToMenu = nullptr;
  platform::UIButton* goToLootBoxes = nullptr;  // carries the chest counter
  platform::UIButton* goToLottery = nullptr;
  platform::SceneObject* Wskaznik = nullptr;
  bool wskDol = false;

  // Told the winner's index when its prize has been paid.
  std::function<void(int32_t winner)> onWon;

  // Builds the reel from the template.
  void onFirstEnable() override;
  void onActivate() override { UpdateButtonText(); }
  // Runs the reel and the pointer.
  void frameTick() override;

  // Spends a ticket and starts a spin; nothing while one runs or without a ticket.
  void StartSpinning();
  // Adds one ticket and refreshes the spin button.
  void AddTicket();
  // spinText's label; the shop picture without a ticket, else the ticket.
  void UpdateButtonText();

 private:
  int32_t GetWinner();
  void ruchWskaznika();
  void wyrownajWskaznik();
  void pay(const Nagrody& n);
  void setNavigation(bool interactable);
};
