// The paytable: an overlay panel on a machine's screen behind its "?" button.
// It draws the twenty paylines as small 5x3 diagrams, the pays of three, four
// and five equal symbols as multiples of the stake and as cash at the current
// stake, the machine's bonus symbol and its free spins, its multipliers (if it
// has any) and its stated return.
#pragma once

#include "app/game/game_data.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

class MachineScript;

struct PaytablePanel {
  platform::SceneObject* panel = nullptr;  // inactive until opened
  // Refreshes the cash column for the machine's current stake and shows the panel.
  void open(const MachineScript& ms) const;
  void close() const;
  bool isOpen() const;

  platform::UIText* cash[3] = {nullptr, nullptr, nullptr};  // three, four, five
  platform::UIText* stake = nullptr;
  float pays[3] = {0, 0, 0};
};

// Builds the panel into `canvas` (the machine screen's canvas).
PaytablePanel buildPaytablePanel(platform::SceneObject& canvas, const GameData& data, const MachineData& m,
                                 const MachineScript& ms);
