// FreeSpinsBadge: the ribbon on a machine's menu card that tells the player
// free spins wait on that machine ("3 FREE SPINS"); hidden while none do.
// Depends on the machine controller and the engine's labels.
#pragma once

#include <cstdint>
#include <string>

#include "platform/component.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

class MachineScript;

class FreeSpinsBadge : public platform::ComponentOf<FreeSpinsBadge> {
 public:
  MachineScript* machine = nullptr;
  platform::SceneObject* ribbon = nullptr;  // shown while free spins wait
  platform::UIText* text = nullptr;

  // Follows the machine's free spins; writes the label only when they change.
  void onActivate() override { refresh(); }
  void frameTick() override { refresh(); }
  // The ribbon's text for `n` free spins ("1 FREE SPIN", "3 FREE SPINS").
  static std::string caption(int32_t n);

 private:
  void refresh();
  int32_t shown_ = -1;
};
