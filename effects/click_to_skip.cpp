#include "effects/click_to_skip.h"

#include "platform/scene.h"

void ClickToSkip::frameTick() {
  // Most frames nothing was pressed: the one look, before the settings.
  if (!scene().input().pointerPressed()) return;
  pressed();
}

void ClickToSkip::pressed() {
  if (!wanted || !wanted()) return;
  if (scene().ads().showing()) return;
  if (skip) skip();
}
