// SceneScript: the navigation object's script. Its children are the screens,
// numbered by child index: 0 the machine menu, 1 to n the n machines, then
// the ticket lottery, the options (opened with a pop-up), the prize wheel,
// the chests and the shop (n + 1 to n + 5). Exactly one screen
// is active at a time.
//
// A switch runs as a sequence of the navigation object: it is done within the
// call unless it leaves a machine for the menu, when it first waits for the
// machine to go idle and switch its win lights off (the wallet's `turnOff`).
// Depends on the wallet, the sound player, the pop-up effect and the machine.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/component.h"
#include "platform/scene_object.h"
#include "platform/sequence.h"
#include "platform/ui.h"

class AudioManager;
class MachineScript;
class PlayerScript;
class PopUp_Script;

class SceneScript : public platform::ComponentOf<SceneScript> {
 public:
  AudioManager* audiomanager = nullptr;
  int32_t last_scene_number = 0;           // the screen shown now; names the screen active at start
  int32_t last_menu_or_machine_index = 0;  // where going back returns to
  std::vector<int32_t> menu_and_machines_indexs;
  int32_t options_screen = 5;  // the pop-up screen, which opening again leaves shown
  int32_t shop_screen = -1;    // going back from it returns to the screen that opened it
  PlayerScript* playerScript = nullptr;
  // Locked while a switch is under way. The scene points it at the home
  // button of the machine being left (each machine screen has its own).
  platform::UIButton* backToMenu = nullptr;
  platform::SceneObject* ManadzerIkon = nullptr;
  // The machine-level window of each machine, in machine order.
  std::vector<platform::SceneObject*> level_windows;
  PopUp_Script* popup = nullptr;

  // Switches to screen `scene_number`; also refreshes and saves the wallet,
  // plays "Blob", closes the machine-level windows and shows the icon strip.
  void OpenScene(int32_t scene_number);
  // Returns to the menu or machine screen left most recently (from the shop:
  // to the screen that opened it); plays "Blob".
  void BackToLastScene();
  // Sets the machine level of the machine on the current screen (a machine
  // screen must be shown). Logs the current screen number.
  void zmienPoziomWybranejMaszyny(int32_t poziom);
  // Sequence: the switch itself, owned by the navigation object.
  platform::Sequence OpenSceneDelay(int32_t scene_number);

  // The machine controller of screen `screen` (on its first child), or null.
  MachineScript* machineOn(int32_t screen) const;

 private:
  void setBackInteractable(bool on);
  int32_t shopOpener_ = -1;
};
