// SceneScript: the navigation object's script. Its children are the screens,
// numbered by child index: 0 the machine menu, 1 to 3 the machines, 4 the
// ticket lottery, 5 the options (opened with a pop-up), 6 the prize wheel,
// 7 the chests and 8 the shop. Exactly one screen is active at a time.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/component.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

class AudioManager;
class PlayerScript;
class PopUp_Script;

class SceneScript : public platform::ComponentOf<SceneScript> {
 public:
  AudioManager* audiomanager = nullptr;
  int32_t last_scene_number = 0;           // the screen shown now
  int32_t last_menu_or_machine_index = 0;  // where going back returns to
  std::vector<int32_t> menu_and_machines_indexs;
  PlayerScript* playerScript = nullptr;
  platform::UIButton* backToMenu = nullptr;
  platform::SceneObject* ManadzerIkon = nullptr;
  platform::SceneObject* OknoPoziomuMaszyny = nullptr;
  platform::SceneObject* OknoPoziomuMaszyny1 = nullptr;
  platform::SceneObject* OknoPoziomuMaszyny2 = nullptr;
  PopUp_Script* popup = nullptr;

  // Switches to screen `scene_number`.
  void OpenScene(int32_t scene_number);
  // Returns to the menu or machine screen left most recently.
  void BackToLastScene();
  // Sets the machine level of the machine on the current screen.
  void zmienPoziomWybranejMaszyny(int32_t poziom);
};
