/*
 * Puts a button's reason in the bubble, places it and sets a deadline on the frame clock; the
 * frame tick hides the bubble once that deadline passes.
 */
#include "effects/reason_bubble.h"

#include <algorithm>

#include "platform/frame_loop.h"
#include "platform/scene.h"
#include "platform/scene_object.h"

void ReasonBubble::show(const platform::UIButton& button) {
  platform::UIRect* own = object().getComponent<platform::UIRect>();
  const platform::UIRect* at = button.object().getComponent<platform::UIRect>();
  if (!own || !text) return;
  text->setText(button.unavailable());
  if (at) {
    // The bubble's anchor is the canvas's bottom left corner and its pivot
    // its own centre, so its anchored position is a canvas point.
    const platform::Rect r = at->scaledCanvasRect();
    const platform::Canvas canvasSize;
    const float w = own->size.x, h = own->size.y;
    // This is the bubble's centre: a button at y 100, 40 high, with gap 14 and a bubble 30 high
    // gives 169.
    float y = r.y + r.h + gap + h / 2;
    if (y + h / 2 > canvasSize.referenceHeight) y = r.y - gap - h / 2;
    // The clamp needs a bubble no wider than the canvas, or its bounds would cross.
    const float x = std::clamp(r.x + r.w / 2, w / 2, canvasSize.referenceWidth - w / 2);
    own->anchor = {0, 0};
    own->pivot = {0.5f, 0.5f};
    own->anchoredPosition = {x, std::max(y, h / 2)};
  }
  object().setActive(true);
  until_ = scene().loop().frameTime() + seconds;
}

void ReasonBubble::frameTick() {
  // A negative deadline means none is pending.
  if (until_ >= 0 && scene().loop().frameTime() >= until_) {
    until_ = -1;
    object().setActive(false);
  }
}

std::string ReasonBubble::showing() const {
  return object().activeInHierarchy() && text ? text->text() : std::string();
}
