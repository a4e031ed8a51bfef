#include "effects/reason_bubble.h"

#include <algorithm>

#include "platform/frame_loop.h"
#include "platform/scene.h"
#include "platform/scene_object.h"

namespace {

bool overlap(const platform::Rect& a, const platform::Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

}  // namespace

bool ReasonBubble::coversAnotherButton(const platform::UIButton& pressed, const platform::Rect& place) {
  bool covers = false;
  platform::Scene::visit(scene().root(), [&](platform::SceneObject& o) {
    const auto* b = o.getComponent<platform::UIButton>();
    if (b && b != &pressed && &o != &object() && o.activeInHierarchy())
      if (const auto* r = o.getComponent<platform::UIRect>(); r && overlap(r->scaledCanvasRect(), place)) covers = true;
    return !covers;
  });
  return covers;
}

void ReasonBubble::show(const platform::UIButton& button) {
  platform::UIRect* own = object().getComponent<platform::UIRect>();
  const platform::UIRect* at = button.object().getComponent<platform::UIRect>();
  if (!own || !text) return;
  text->setText(button.unavailable());
  if (at) {
    // The bubble's anchor is the canvas's bottom left corner and its pivot
    // its own centre, so its anchored position is a canvas point. Over the
    // button where there is room and it hides no other button, else under
    // it; where both would hide one, over it still.
    const platform::Rect r = at->scaledCanvasRect();
    const platform::Canvas canvasSize;
    const float w = own->size.x, h = own->size.y;
    const float x = std::clamp(r.x + r.w / 2, w / 2, canvasSize.referenceWidth - w / 2);
    const float over = r.y + r.h + gap + h / 2, under = r.y - gap - h / 2;
    const bool overFits = over + h / 2 <= canvasSize.referenceHeight, underFits = under - h / 2 >= 0;
    auto place = [&](float y) { return platform::Rect{x - w / 2, y - h / 2, w, h}; };
    float y = overFits ? over : under;
    if (overFits && underFits && coversAnotherButton(button, place(over)) && !coversAnotherButton(button, place(under)))
      y = under;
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
