// UI controls on a canvas of reference pixels (1920x1080, origin bottom left,
// y up) scaled to the window. Each control's logic is apart from its drawing:
// tests press buttons and read labels without a window.
//
// A UI object carries a UIRect (its place in the parent's rectangle); its
// transform's scale and z rotation apply about the rect's pivot.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/picture.h"
#include "platform/world_renderers.h"

namespace platform {

// The root of a UI tree. Objects below it are drawn over the world.
class Canvas : public ComponentOf<Canvas> {
 public:
  float referenceWidth = 1920;
  float referenceHeight = 1080;
};

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;  // x, y: bottom left corner
  bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
};

// Place of a UI object: `anchor` is a point of the parent's rectangle
// (0..1 on each axis), `anchoredPosition` the offset of this rect's `pivot`
// from it in reference pixels, `size` its width and height.
class UIRect : public ComponentOf<UIRect> {
 public:
  Vec2 anchor{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{};
  Vec2 size{100, 100};

  float width() const { return size.x; }
  void setWidth(float w) { size.x = w; }
  // The rectangle in canvas pixels before this object's own scale.
  Rect canvasRect() const;
  // The rectangle in canvas pixels with the scales of this object and its
  // parents applied about their pivots (what the pointer hits).
  Rect scaledCanvasRect() const;
  // The pivot point in canvas pixels.
  Vec2 canvasPivot() const;
};

// Lifts a UI object, with everything below it, onto a drawing layer of its
// own: layers are drawn, and take the pointer, in rising `order`, so a
// higher layer stands over everything on a lower one whatever their places
// in the scene. Within one layer scene order decides. An object without a
// layer is on its parent's; a canvas without one is on layer 0.
class UILayer : public ComponentOf<UILayer> {
 public:
  int order = 0;
};

// The layer a UI object is drawn on (see UILayer).
int uiLayerOf(const SceneObject& o);

// A picture with a colour, filling its rect.
class UIImage : public ComponentOf<UIImage> {
 public:
  Picture picture;
  Color color{1, 1, 1, 1};
  // Receives the pointer (buttons, the chest). Off for decoration.
  bool raycastTarget = true;
};

class UIText : public ComponentOf<UIText>, public LabelText {
 public:
  Color color{1, 1, 1, 1};
  float fontSize = 40;  // reference pixels per line
  bool bold = false;
  TextAlign align = TextAlign::Center;
  // Draws the text smaller when it would be wider than the rect, instead of
  // running past it (counts that can grow to many digits).
  bool shrinkToFit = false;
};

// A button bound to an operation. When not interactable it is dimmed and deaf;
// held down by the pointer, it darkens until let go.
// A button that says why it cannot be used (`unavailable`) is dimmed too but
// not deaf: a press runs nothing and tells its reason instead.
class UIButton : public ComponentOf<UIButton> {
 public:
  std::function<void()> onClick;
  bool interactable = true;
  Color disabledTint{0.55f, 0.55f, 0.55f, 0.75f};
  Color pressedTint{0.7f, 0.7f, 0.7f, 1.0f};  // while the pointer holds it down
  // The frame drawn round it while the keys' focus is on it (modal_panels.h),
  // kFocusFrameWidth canvas pixels wide.
  Color focusFrame{1.0f, 0.82f, 0.25f, 1.0f};
  static constexpr float kFocusFrameWidth = 6;
  // The least size, in canvas pixels, of the area that takes the pointer for
  // it, grown about the middle of its rectangle (a small button a thumb must
  // find on a phone). The grown area lies over whatever is drawn before the
  // button, but a button's own rectangle keeps its presses, and where two
  // grown areas meet the nearer button takes the press.
  Vec2 minHitSize{0, 0};
  // The area that takes the pointer, in canvas pixels.
  Rect hitRect() const;

  // Presses the button as the player would: does nothing unless it is
  // interactable, has no reason against it, and is enabled and active in the
  // hierarchy. A press on a shown button with a reason (locked or not) hands
  // the button to the scene's UIEventSystem::refused. Returns whether it ran.
  bool press();

  // Why the button cannot be used now ("Not enough diamonds"), empty when
  // nothing stands in its way. Set by the component whose rule it is.
  const std::string& unavailable() const { return unavailable_; }
  // Writes the reason only when it changes (callers set it every tick).
  void setUnavailable(std::string_view why) {
    if (unavailable_ != why) unavailable_.assign(why);
  }
  // Whether a press would run the button's operation (drawn bright).
  bool usable() const { return interactable && unavailable_.empty(); }

 private:
  std::string unavailable_;
};

// A scroll bar used as a fill bar: `size` is the filled part, kept in 0..1.
class UIScrollBar : public ComponentOf<UIScrollBar> {
 public:
  float size() const { return size_; }
  void setSize(float s) { size_ = s >= 0 ? std::min(s, 1.0f) : 0.0f; }  // NaN counts as empty
  Color track{0.1f, 0.1f, 0.15f, 0.9f};
  Color fill{0.3f, 0.85f, 0.35f, 1.0f};

 private:
  float size_ = 0;
};

}  // namespace platform
