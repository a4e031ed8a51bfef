// RotatePulseUI: keeps a UI element slowly turning and breathing between two
// scales, one step per frame tick while the component is enabled. Disabling it
// freezes the element where it is; enabling resumes from there. With the
// scene's reduced motion it holds still too. Depends on platform/component.h.
#pragma once

#include "platform/component.h"
#include "platform/scene_object.h"

class RotatePulseUI : public platform::ComponentOf<RotatePulseUI> {
 public:
  bool rotate = true;                     // turn the element on every frame tick
  float rotation_speed = 0.0005f;         // radians per frame tick (not scaled by frame time)
  bool pulse = true;                      // breathe on every frame tick
  float pulse_speed = 0.002f;             // scale change per frame tick
  float pulse_from = 0.9f;                // lower turning scale
  float pulse_to = 1.0f;                  // upper turning scale
  platform::SceneObject* rect = nullptr;  // the element: this component's own object
  float grow = 1;                         // +1 growing, -1 shrinking

  // Finds the element: this component's own object.
  void onFirstEnable() override;
  // One turn step about the world depth axis through the element, then one breathing step.
  void frameTick() override;
};
