/*
 * Steps the scene's frame loop on demand and feeds its input queue. Pointer calls only queue
 * events, so a caller must run a frame afterwards to see their effect, while button presses and
 * label reads go straight to the component. Objects are looked up afresh on each call and no
 * result is kept.
 */
#include "platform/scene_driver.h"

#include <stdexcept>

#include "platform/scene.h"
#include "platform/ui.h"
#include "platform/world_renderers.h"

namespace platform {

void SceneDriver::runFrames(int n) {
  for (int i = 0; i < n; ++i) scene_.loop().runSimulatedFrame();
}

int SceneDriver::runSeconds(double seconds) {
  FrameLoop& loop = scene_.loop();
  // The frame clock is summed from 1/fps steps; the slack keeps "one second"
  // at 60 fps to exactly 60 frames instead of a 61st for a rounding crumb.
  double until = loop.frameTime() + seconds - 1e-9;
  int frames = 0;
  // A partial frame rounds up: 0.02 s at 60 fps runs 2 frames. Zero or negative `seconds` runs
  // none.
  while (loop.frameTime() < until) {
    loop.runSimulatedFrame();
    ++frames;
  }
  return frames;
}

bool SceneDriver::runUntil(const std::function<bool()>& condition, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (condition()) return true;
    scene_.loop().runSimulatedFrame();
  }
  // Sees the effect of the last frame; with `maxFrames` 0 it is the only test.
  return condition();
}

SceneObject* SceneDriver::find(const std::string& name) const { return scene_.find(name); }

bool SceneDriver::pressButton(const std::string& name) const {
  SceneObject* o = find(name);
  UIButton* b = o ? o->getComponent<UIButton>() : nullptr;
  return b && b->press();
}

std::string SceneDriver::labelText(const std::string& name) const {
  SceneObject* o = find(name);
  if (!o) throw std::runtime_error("no object named \"" + name + "\"");
  // A UIText wins if the object carries both kinds of label.
  if (const UIText* t = o->getComponent<UIText>()) return t->text();
  if (const WorldText* t = o->getComponent<WorldText>()) return t->text();
  throw std::runtime_error("object \"" + name + "\" has no text label");
}

void SceneDriver::push(InputEvent::Kind kind, Vec2 canvas) {
  InputEvent e{kind, canvas, {}};
  // Without a window the screen is the reference canvas itself, y down.
  float height = 1080;
  if (const Canvas* c = scene_.findObjectOfType<Canvas>()) height = c->referenceHeight;
  // Flips y: at height 1080, canvas y 100 becomes screen y 980.
  e.screen = {canvas.x, height - canvas.y};
  scene_.input().push(e);
}

void SceneDriver::pointerDown(Vec2 canvas) { push(InputEvent::Kind::PointerDown, canvas); }
void SceneDriver::pointerUp(Vec2 canvas) { push(InputEvent::Kind::PointerUp, canvas); }
void SceneDriver::pointerMove(Vec2 canvas) { push(InputEvent::Kind::PointerMove, canvas); }

void SceneDriver::click(Vec2 canvas) {
  pointerDown(canvas);
  pointerUp(canvas);
}

bool SceneDriver::clickObject(const std::string& name) {
  SceneObject* o = find(name);
  const UIRect* r = o ? o->getComponent<UIRect>() : nullptr;
  if (!r) return false;
  Rect s = r->scaledCanvasRect();
  click({s.x + s.w / 2, s.y + s.h / 2});
  // True means the click was queued, not that the object received it.
  return true;
}

}  // namespace platform
