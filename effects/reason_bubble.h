// ReasonBubble: the short bubble that says why a button cannot be used
// ("Not enough diamonds", "Get a ticket", "Reach level 3"), shown just over
// the button that was pressed and hidden again after a moment. A new reason
// replaces the one showing. It knows no rule: each button carries its own
// reason (UIButton::unavailable), set by the component whose rule it is.
// Depends on the engine's UI controls and the frame clock.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/ui.h"

class ReasonBubble : public platform::ComponentOf<ReasonBubble> {
 public:
  platform::UIText* text = nullptr;  // the bubble's line; a child of the bubble
  float seconds = 1.6f;              // how long the bubble stays up (game data)
  float gap = 14;                    // canvas pixels between the button and the bubble

  // Shows `button`'s reason over it (under it when there is no room above),
  // kept inside the canvas. The bubble's object must be on a canvas of its own
  // size, drawn over everything.
  void show(const platform::UIButton& button);
  // Hides the bubble once its time is up.
  void frameTick() override;
  // The reason showing, or empty when the bubble is hidden.
  std::string showing() const;

 private:
  double until_ = -1;  // frame time at which the bubble hides
};
