// LoadingIcon: turns the loading icon clockwise and, once the app has run for
// more than 17 seconds, replaces the loading text with an apology.
// Depends on platform/component.h and platform/ui.h.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/ui.h"

class LoadingIcon : public platform::ComponentOf<LoadingIcon> {
 public:
  float timer = 0;                   // time of the latest fixed tick, read on the last frame tick
  platform::UIText* info = nullptr;  // the loading text, set with the scene
  std::string apology;               // what `info` says after the wait, set with the scene

  // Turns the icon by -24 degrees per second of frame time about its depth
  // axis; past 17 s of app time writes the apology into `info` (every tick).
  void frameTick() override;
};
