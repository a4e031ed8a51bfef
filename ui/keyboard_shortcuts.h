// KeyboardShortcuts: the game's keys, each through the button a click would
// press, so a locked button stays locked for its key: Space or Enter spins,
// Up or + raises the stake, Down or - lowers it, A presses AUTO (on the
// machine on screen); M switches the sound and F11 fullscreen (through the
// settings). Escape stays with the wallet. While a panel is open (AUTO's
// menu among them) or an advert card is up the keys never get here: the
// scene's modal panels take them (modal_panels.h).
#pragma once

#include <functional>

#include "platform/component.h"

namespace platform {
class UIButton;
}
class MachineScript;
class GameSettings;

class KeyboardShortcuts : public platform::ComponentOf<KeyboardShortcuts> {
 public:
  std::function<MachineScript*()> currentMachine;
  // The AUTO button of the machine on screen, or null. Optional.
  std::function<platform::UIButton*()> autoButton;
  GameSettings* settings = nullptr;
  // Shown for a moment when M switches the sound: the sign of sound on, and
  // of sound off. Optional.
  platform::SceneObject* soundOnSign = nullptr;
  platform::SceneObject* soundOffSign = nullptr;
  static constexpr double kSignSeconds = 1.2;

  // The keys that answer on every screen, a panel open or not (bit k: Key k).
  static uint32_t everyScreenKeys();

  void frameTick() override;

 private:
  // The frame tick on a frame with a key pressed.
  [[gnu::noinline]] void keysPressed();
  void showSoundSign(bool on);
  double signUntil_ = -1;
};
