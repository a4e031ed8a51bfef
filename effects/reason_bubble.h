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

  // Shows `button`'s reason over it (under it when there is no room above,
  // or when over it the bubble would hide another button and under it not),
  // kept inside the canvas. The bubble's object must be on a canvas of its own
  // size, drawn over everything.
  void show(const platform::UIButton& button);
  // Hides the bubble once its time is up.
  void frameTick() override;
  // The reason showing, or empty when the bubble is hidden.
  std::string showing() const;

 private:
  // Whether `place` (canvas pixels) covers a shown button other than `pressed`.
  bool coversAnotherButton(const platform::UIButton& pressed, const platform::Rect& place);
  double until_ = -1;  // frame time at which the bubble hides
};
