// SceneDriver: reaches a scene as a player would, without a window. Runs the
// real frame loop on the simulated clock, finds objects and buttons by name,
// presses buttons, reads labels and feeds pointer events through the input
// queue, so every press goes through the same UI event system as a real one.
// Depends on scene.h and ui.h; used by tests and tools.
#pragma once

#include <functional>
#include <string>

#include "platform/input.h"
#include "platform/math.h"

namespace platform {

class Scene;
class SceneObject;

class SceneDriver {
 public:
  // Drives `scene`, which must outlive the driver.
  explicit SceneDriver(Scene& scene) : scene_(scene) {}

  Scene& scene() const { return scene_; }

  // Runs `n` frames at the target frame rate.
  void runFrames(int n);
  // Runs frames until at least `seconds` of frame time have passed; returns the frames run.
  int runSeconds(double seconds);
  // Runs frames until `condition` holds (tested before each frame and after
  // the last), at most `maxFrames`. Returns whether it held.
  bool runUntil(const std::function<bool()>& condition, int maxFrames);

  // First object of that name in scene order, or null.
  SceneObject* find(const std::string& name) const;
  // Presses the UIButton on the named object through UIButton::press. False
  // if the object or its button is missing, inactive or not interactable.
  bool pressButton(const std::string& name) const;
  // Text of the UIText or WorldText on the named object. Throws
  // std::runtime_error naming the object if it or its label is missing.
  std::string labelText(const std::string& name) const;

  // Queue a pointer event (canvas reference pixels, y up) for the next frame.
  void pointerDown(Vec2 canvas);
  void pointerUp(Vec2 canvas);
  void pointerMove(Vec2 canvas);
  // Down and up at one point, both in the next frame.
  void click(Vec2 canvas);
  // Clicks the centre of the named object's scaled UI rect (through the event
  // system, so whatever lies on top there gets it). False if the object or its
  // UIRect is missing.
  bool clickObject(const std::string& name);

 private:
  void push(InputEvent::Kind kind, Vec2 canvas);
  Scene& scene_;
};

}  // namespace platform
