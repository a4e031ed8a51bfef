// RotatePulseUI: the slow turn and breathing of a UI element.
#include "effects/rotate_pulse_ui.h"

#include "platform/scene.h"

void RotatePulseUI::onFirstEnable() { rect = &object(); }

void RotatePulseUI::frameTick() {
  // Set before the first tick (a copy re-finds its own object there too).
  platform::SceneObject& el = rect ? *rect : object();
  if (scene().reducedMotion) return;  // holds still where it is
  // Per tick, not per second: the turn speed follows the frame rate on purpose.
  if (rotate) el.rotateAround(el.position(), {0, 0, 1}, rotation_speed);
  if (pulse) {
    platform::Vec3 sc = el.localScale();
    if (sc.x <= pulse_from) grow = 1;
    if (sc.x >= pulse_to) grow = -1;
    sc.x += pulse_speed * grow;
    sc.y += pulse_speed * grow;
    el.setLocalScale(sc);
  }
}
