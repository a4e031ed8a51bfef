// PopUp_Script: the pop of a window or badge.
#include "effects/pop_up_script.h"

#include "platform/scene.h"

void PopUp_Script::onFirstEnable() { rect = &object(); }

platform::SceneObject& PopUp_Script::element() {
  // A window is often popped before its own creation or first-enable step has
  // run (or as a fresh copy still holding its template's pointer); the element
  // is this object in every case.
  rect = &object();
  return *rect;
}

platform::Sequence PopUp_Script::UIPopUp() {
  if (halt) {
    pop_speed = 0.02f;
    co_return;
  }
  if (single) halt = true;

  platform::SceneObject& el = element();
  if (scene().reducedMotion) {
    // Less motion: the element is simply there at its size.
    pop_speed = 0.02f;
    co_return;
  }
  const float s = el.localScale().x;
  starting_size = 0.9f * s;
  targetsize = s;
  el.setLocalScale({0.9f * s, 0.9f * s, 1});

  for (;;) {
    const platform::Vec3 sc = el.localScale();
    // The pop ends at the first step that reaches the target, so the element
    // may end a little larger than it started.
    if (!(sc.x < targetsize)) {
      pop_speed = 0.02f;
      co_return;
    }
    el.setLocalScale({sc.x + pop_speed, sc.y + pop_speed, 1});
    // Decays from 0.02 towards 0.002 and then hovers just under it, so even
    // a large element keeps growing.
    if (pop_speed > 0.002f) pop_speed *= 0.92f;
    co_await platform::WaitSeconds(0.01);
  }
}
