#include "ui/click_to_skip.h"

#include "machine/machine_script.h"
#include "platform/scene.h"
#include "player/game_settings.h"

void ClickToSkip::frameTick() {
  // Most frames nothing was pressed: the one look, before the settings.
  if (!scene().input().pointerPressed()) return;
  pressed();
}

void ClickToSkip::pressed() {
  if (!settings || !settings->values().skipAnimations) return;
  if (scene().ads().showing()) return;
  if (MachineScript* m = currentMachine ? currentMachine() : nullptr) m->SkipOnClick();
}
