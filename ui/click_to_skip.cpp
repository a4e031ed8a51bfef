#include "ui/click_to_skip.h"

#include "machine/machine_script.h"
#include "platform/scene.h"
#include "player/game_settings.h"

void ClickToSkip::frameTick() {
  if (!settings || !settings->values().skipAnimations || !scene().input().pointerPressed()) return;
  if (scene().ads().showing()) return;
  if (MachineScript* m = currentMachine ? currentMachine() : nullptr) m->SkipOnClick();
}
