// LoadingIcon: the turning loading icon and its apology after a long wait.
#include "effects/loading_icon.h"

#include "platform/scene.h"

void LoadingIcon::frameTick() {
  object().rotate({0, 0, -24.0f * scene().loop().deltaTime()});
  // Counts from the start of the app, not from when the icon appeared.
  timer = float(scene().loop().fixedTime());
  if (timer > 17 && info && !apology.empty()) info->setText(apology);
}
