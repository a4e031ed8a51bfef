// UIEventSystem: hands the frame's pointer events to the UI. A press goes to
// the topmost raycast target under the pointer (pointerPressed on its
// components); the release goes to the same object (pointerReleased) and
// clicks its button if the pointer is still over it and the press was a tap.
// A press that moved more than kDragFraction of its canvas's width from where
// it went down, at any time before its release, is a drag: its release
// clicks nothing, whatever lies under the pointer (a backend may name a
// distance in window pixels that a press may always move, see
// Input::minimumTapSlack) (a strip that follows the
// pointer keeps the pressed button under it). While an advert card is up it
// takes the pointer (its close button included).
#pragma once

#include <functional>

#include "platform/math.h"

namespace platform {

class Scene;
class SceneObject;
class Input;
class UIButton;

class UIEventSystem {
 public:
  // How far a press may move, as a share of the canvas width, and still be a tap.
  static constexpr float kDragFraction = 0.01f;

  explicit UIEventSystem(Scene& scene) : scene_(scene) {}
  void dispatch(const Input& input);
  // The topmost active raycast target (a UIImage with raycastTarget, or a
  // UIButton) under a canvas point, or null.
  SceneObject* hit(Vec2 canvasPoint) const;
  SceneObject* pressedObject() const { return pressed_; }

  // Told of every press that a button refused with its reason (a tap, a key
  // or a replay's press alike): the game shows the reason beside it.
  std::function<void(const UIButton&)> refused;

 private:
  Scene& scene_;
  SceneObject* pressed_ = nullptr;
  Vec2 pressedAt_{};          // canvas point of the press
  Vec2 pressedScreen_{};      // and its window point
  float dragDistance_ = 0;    // canvas pixels the press may move and stay a tap
  float screenSlack_ = 0;     // window pixels it may move in any case
  bool dragged_ = false;      // the press has moved further than that
};

}  // namespace platform
