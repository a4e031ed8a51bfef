// OknoPoziomowMaszyny: a machine's level window. One button per machine level
// (stake tier); each stays locked, with its padlock shown, until the player's
// level reaches the level's required player level. The window reflects the
// player's level at the moment it opens. A locked button says which level it
// needs ("Reach level 10") when pressed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

class PlayerScript;

// What a button locked by the player's level says: "Reach level 3".
std::string reachLevel(int64_t level);

class OknoPoziomowMaszyny : public platform::ComponentOf<OknoPoziomowMaszyny> {
 public:
  std::vector<platform::UIButton*> GoToMachine;  // one per machine level
  std::vector<int32_t> requiredLv;               // player level each button needs, same order
  std::vector<platform::SceneObject*> padlock;   // shown on each locked button, same order
  PlayerScript* playerscript = nullptr;

  // Locks and unlocks the buttons by the player's level.
  void onActivate() override;
};
