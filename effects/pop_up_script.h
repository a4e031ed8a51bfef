// PopUp_Script: makes a window or badge pop. A pop shrinks the element to 90 %
// of its x scale and lets it grow back in steps 0.01 s apart with a decaying
// speed. `single` and `halt` let a caller stop repeated pops from stacking up.
// With the scene's reduced motion a pop leaves the element as it is (the
// flags work as ever). Depends on platform/component.h and platform/sequence.h.
#pragma once

#include "platform/component.h"
#include "platform/scene_object.h"
#include "platform/sequence.h"

class PopUp_Script : public platform::ComponentOf<PopUp_Script> {
 public:
  platform::SceneObject* rect = nullptr;  // the element that pops: this component's own object
  float pop_speed = 0.02f;                // growth per step; decays during a pop
  float starting_size = 0;                // scale the last pop started from (reference only)
  float targetsize = 0;                   // scale the last pop grows back to
  bool halt = false;                      // while set, a pop is skipped
  bool single = false;                    // when set, every pop sets `halt` as it starts

  // Finds the element: this component's own object.
  void onFirstEnable() override;

  // The pop. Start it on the opener's object: `opener.startSequence(popup.UIPopUp())`,
  // so it stops when the opener is deactivated.
  platform::Sequence UIPopUp();

 private:
  platform::SceneObject& element();
};
