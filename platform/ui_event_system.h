// UIEventSystem: hands the frame's pointer events to the UI. A press goes to
// the topmost raycast target under the pointer (pointerPressed on its
// components); the release goes to the same object (pointerReleased) and
// clicks its button if the pointer is still over it. While an advert card
// is up it takes the pointer (its close button included).
#pragma once

#include "platform/math.h"

namespace platform {

class Scene;
class SceneObject;
class Input;

class UIEventSystem {
 public:
  explicit UIEventSystem(Scene& scene) : scene_(scene) {}
  void dispatch(const Input& input);
  // The topmost active raycast target (a UIImage with raycastTarget, or a
  // UIButton) under a canvas point, or null.
  SceneObject* hit(Vec2 canvasPoint) const;
  SceneObject* pressedObject() const { return pressed_; }

 private:
  Scene& scene_;
  SceneObject* pressed_ = nullptr;
};

}  // namespace platform
