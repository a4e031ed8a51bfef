// MachineUnlock: the moment a machine opens. When the player's level rises
// to a machine's unlock level, a window "NEW MACHINE UNLOCKED" shows that
// machine's card, once the new-level window has been claimed; its buttons
// play the machine or close the window. Several machines opened by one
// climb are shown one after another.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "platform/component.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

class PlayerScript;
class AudioManager;
class PopUp_Script;

class MachineUnlock : public platform::ComponentOf<MachineUnlock> {
 public:
  struct Machine {
    uint32_t unlockLevel = 0;
    platform::SceneObject* card = nullptr;  // shown in the window for this machine
    int32_t screen = 0;                     // the machine's screen number
    uint64_t lowestStake = 0;               // PLAY opens it only when the cash covers this
  };
  std::vector<Machine> machines;
  PlayerScript* player = nullptr;
  AudioManager* audiomanager = nullptr;
  platform::SceneObject* window = nullptr;  // hidden until a machine opens
  PopUp_Script* pop = nullptr;              // on the window's panel
  std::function<void(int32_t screen)> openScreen;
  // The machine or menu screen the player is on: a machine played before
  // its level (a start straight on it) is no news when the level comes.
  std::function<int32_t()> screenPlayed;
  platform::UIText* need = nullptr;  // under the card: what PLAY needs when the cash falls short

  // Remembers the level the player starts with: only a climb in play from there opens a machine.
  void onFirstEnable() override;
  void frameTick() override;
  // The window's buttons. PLAY opens the machine when the cash covers its
  // lowest stake; else the window stays and says what is needed.
  void Play();
  void Close();
  // The machine shown, or -1.
  int32_t showing() const { return showing_; }

 private:
  void showNext();
  uint32_t seenLevel_ = 0;
  std::deque<int32_t> due_;  // indices into `machines`
  int32_t showing_ = -1;
};
