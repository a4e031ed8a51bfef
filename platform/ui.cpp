#include <cmath>

#include "platform/ad_service.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "platform/ui_event_system.h"

namespace platform {

namespace {

Rect canvasRectOf(const SceneObject& o);

// A parent's Canvas is looked for before its UIRect, so an object carrying both gives its children
// the full reference area. Without a parent the result is an empty rectangle at the origin.
Rect parentRectOf(const SceneObject& o) {
  const SceneObject* p = o.parent();
  if (!p) return {};
  if (const Canvas* c = p->getComponent<Canvas>()) return {0, 0, c->referenceWidth, c->referenceHeight};
  if (p->getComponent<UIRect>()) return canvasRectOf(*p);
  return parentRectOf(*p);  // plain grouping objects pass their parent's rect through
}

// Example: a 100x100 rect with centred anchor and pivot and no offset, directly under a 1920x1080
// canvas, has its pivot at (960, 540) and its corner at (910, 490).
Rect canvasRectOf(const SceneObject& o) {
  const UIRect* r = o.getComponent<UIRect>();
  Rect parent = parentRectOf(o);
  if (!r) return parent;
  float ax = parent.x + r->anchor.x * parent.w + r->anchoredPosition.x;
  float ay = parent.y + r->anchor.y * parent.h + r->anchoredPosition.y;
  return {ax - r->pivot.x * r->size.x, ay - r->pivot.y * r->size.y, r->size.x, r->size.y};
}

Rect scaleAbout(Rect r, Vec2 pivot, Vec3 s) {
  float x0 = pivot.x + (r.x - pivot.x) * s.x;
  float y0 = pivot.y + (r.y - pivot.y) * s.y;
  float w = r.w * s.x, h = r.h * s.y;
  // A negative scale mirrors the rectangle; the corner moves so that width and height stay
  // non-negative, which Rect::contains relies on.
  if (w < 0) { x0 += w; w = -w; }
  if (h < 0) { y0 += h; h = -h; }
  return {x0, y0, w, h};
}

Vec2 pivotOf(const SceneObject& o) {
  Rect r = canvasRectOf(o);
  const UIRect* u = o.getComponent<UIRect>();
  Vec2 pv = u ? u->pivot : Vec2{0.5f, 0.5f};
  return {r.x + pv.x * r.w, r.y + pv.y * r.h};
}

// The reference width of the canvas `o` is drawn on (the default canvas's
// for none).
float canvasWidthOf(const SceneObject* o) {
  for (; o; o = o->parent())
    if (const Canvas* c = o->getComponent<Canvas>()) return c->referenceWidth;
  return Canvas().referenceWidth;
}

}  // namespace

Rect UIRect::canvasRect() const { return canvasRectOf(object()); }

Vec2 UIRect::canvasPivot() const { return pivotOf(object()); }

Rect UIRect::scaledCanvasRect() const {
  Rect r = canvasRectOf(object());
  // Scales apply from the object outwards. Unscaled pivots are right here because each parent's
  // scale is applied later, to everything below it.
  for (const SceneObject* o = &object(); o && !o->getComponent<Canvas>(); o = o->parent())
    r = scaleAbout(r, pivotOf(*o), o->localScale());
  return r;
}

Rect UIButton::hitRect() const {
  const UIRect* u = object().getComponent<UIRect>();
  if (!u) return {};
  Rect r = u->scaledCanvasRect();
  if (r.w < minHitSize.x) {
    r.x -= (minHitSize.x - r.w) / 2;
    r.w = minHitSize.x;
  }
  if (r.h < minHitSize.y) {
    r.y -= (minHitSize.y - r.h) / 2;
    r.h = minHitSize.y;
  }
  return r;
}

bool UIButton::press() {
  if (!isActiveAndEnabled()) return false;
  // Tested before `interactable`, so a locked button that has a reason still reports it.
  if (!unavailable_.empty()) {
    if (const auto& refused = scene().ui().refused) refused(*this);
    return false;
  }
  if (!interactable) return false;
  if (onClick) onClick();
  return true;
}

int uiLayerOf(const SceneObject& o) {
  for (const SceneObject* at = &o; at; at = at->parent())
    if (const UILayer* l = at->getComponent<UILayer>(); l && l->enabled()) return l->order;
  return 0;
}

// ---- events ----

SceneObject* UIEventSystem::hit(Vec2 p) const {
  SceneObject* top = nullptr;
  int topLayer = 0;
  // What `top` was hit by: a button's rectangle, another target's, or a
  // button's grown area (at `topDistance` squared from its middle).
  enum class Kind { Button, Image, Grown } topKind = Kind::Image;
  float topDistance = 0;
  // A higher layer draws on top; within one, later in scene order does: the
  // last hit on the highest layer wins.
  auto walk = [&](auto&& self, SceneObject& o, bool inCanvas, int layer) -> void {
    if (!o.activeSelf()) return;
    if (const UILayer* l = o.getComponent<UILayer>(); l && l->enabled()) layer = l->order;
    // A canvas switched off is not drawn, so nothing on it takes the pointer.
    if (const Canvas* c = o.getComponent<Canvas>(); !inCanvas && c) inCanvas = c->enabled();
    if (inCanvas) {
      const UIImage* img = o.getComponent<UIImage>();
      const UIButton* btn = o.getComponent<UIButton>();
      const UIRect* r = o.getComponent<UIRect>();
      bool target = (img && img->raycastTarget && img->enabled()) || (btn && btn->enabled());
      if (target && r && (!top || layer >= topLayer)) {
        if (r->scaledCanvasRect().contains(p)) {
          top = &o;
          topLayer = layer;
          topKind = btn ? Kind::Button : Kind::Image;
        } else if (btn && (btn->minHitSize.x > 0 || btn->minHitSize.y > 0) && btn->hitRect().contains(p)) {
          // A grown area lies over what is drawn before it, but never takes
          // a press from a button's own rectangle or a nearer grown area.
          const Rect own = r->scaledCanvasRect();
          const float dx = p.x - (own.x + own.w / 2), dy = p.y - (own.y + own.h / 2);
          const float d = dx * dx + dy * dy;
          if (!top || layer > topLayer || topKind == Kind::Image || (topKind == Kind::Grown && d <= topDistance)) {
            top = &o;
            topLayer = layer;
            topKind = Kind::Grown;
            topDistance = d;
          }
        }
      }
    }
    for (std::size_t i = 0; i < o.childCount(); ++i) self(self, o.child(i), inCanvas, layer);
  };
  walk(walk, scene_.root(), false, 0);
  return top;
}

void UIEventSystem::dispatch(const Input& input) {
  AdService& ads = scene_.ads();
  for (const InputEvent& e : input.events()) {
    if (ads.showing()) {
      // The card covers everything; only its close button answers.
      if (e.kind == InputEvent::Kind::PointerUp && AdCardLayout::closeButton(e.canvas)) ads.close();
      pressed_ = nullptr;
      continue;
    }
    if (e.kind == InputEvent::Kind::PointerDown) {
      pressed_ = hit(e.canvas);
      pressedAt_ = e.canvas;
      pressedScreen_ = e.screen;
      dragged_ = false;
      dragDistance_ = kDragFraction * canvasWidthOf(pressed_);
      screenSlack_ = input.minimumTapSlack();
      if (pressed_)
        for (std::size_t i = 0; i < pressed_->componentCount(); ++i) {
          Component& c = pressed_->component(i);
          if (c.isActiveAndEnabled()) c.pointerPressed();
        }
      continue;
    }
    const bool pointer = e.kind == InputEvent::Kind::PointerMove || e.kind == InputEvent::Kind::PointerUp;
    if (pointer && pressed_ && !dragged_) {
      const float dx = e.canvas.x - pressedAt_.x, dy = e.canvas.y - pressedAt_.y;
      const float sx = e.screen.x - pressedScreen_.x, sy = e.screen.y - pressedScreen_.y;
      // The larger of the two slacks: a drag goes past both.
      dragged_ = dx * dx + dy * dy > dragDistance_ * dragDistance_ && sx * sx + sy * sy > screenSlack_ * screenSlack_;
    }
    if (e.kind == InputEvent::Kind::PointerUp && pressed_) {
      SceneObject* o = pressed_;
      pressed_ = nullptr;
      for (std::size_t i = 0; i < o->componentCount(); ++i) {
        Component& c = o->component(i);
        if (c.isActiveAndEnabled()) c.pointerReleased();
      }
      if (UIButton* b = o->getComponent<UIButton>())
        if (!dragged_ && hit(e.canvas) == o) b->press();
    }
  }
}

}  // namespace platform
