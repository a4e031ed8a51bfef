/*
 * Turns the state of a scene into a back-to-front list of sink calls. The world pass walks the
 * object tree once, drawing sprites and world texts from a sorted list and noting the outermost
 * canvases on the way, so the canvas pass depends on it having run first. The canvas pass splits
 * those canvases into runs by layer and hands each object to one routine that paints its parts.
 * The advert card comes last because it switches clipping off. The passes share the sink, the
 * picture's viewport and the focused button, which are set for the length of one draw call.
 */
#include "platform/frame_drawing.h"

#include <algorithm>
#include <cmath>

#include "platform/ad_service.h"
#include "platform/modal_panels.h"
#include "platform/scene.h"
#include "platform/ui_event_system.h"
#include "platform/ui.h"

namespace platform {

namespace {

// The camera shows this many world units from the bottom to the top.
constexpr float kWorldUnitsTall = 10.0f;
// Stands in for a canvas's reference size when that is 0 or less, and is the space the advert card
// is laid out in.
constexpr float kCanvasWidth = 1920, kCanvasHeight = 1080;

// Multiplies channel by channel, alpha included, so a white tint leaves a colour as it was.
Color times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

PictureLook makeLook(PictureLook::Kind kind, const char* text, Color fill, float corner) {
  PictureLook l;
  l.kind = kind;
  l.text = text;
  l.fill = fill;
  l.corner = corner;
  return l;
}

// The object's turn about the screen's axis, in clockwise degrees.
double screenAngle(const SceneObject& o) { return -double(o.rotation().eulerDegrees().z); }

}  // namespace

// Cross-multiplies to compare the shapes without dividing. An output of 1600 x 1200 gives 14400
// against 19200, so it is too tall: the picture is 900 high with bars of 150 above and below. An
// output with no area gives an all-zero viewport.
FrameDrawing::Viewport FrameDrawing::letterbox(int w, int h) {
  if (w <= 0 || h <= 0) return {};
  float fw = float(w), fh = float(h);
  if (fw * 9 > fh * 16) {
    float vw = fh * 16 / 9;
    return {(fw - vw) / 2, 0, vw, fh};
  }
  float vh = fw * 9 / 16;
  return {0, (fh - vh) / 2, fw, vh};
}

// Edges are rounded rather than sizes: a left edge of 10.4 and a right edge of 15.6 become 10 and
// 16, so the width is 6. Rectangles lying well apart would give a negative size, which the max
// turns into 0.
Rect FrameDrawing::clipPixels(const Viewport& view, const Rect* r) {
  float x0 = view.x, y0 = view.y, x1 = view.x + view.w, y1 = view.y + view.h;
  if (r) {
    x0 = std::max(x0, r->x);
    y0 = std::max(y0, r->y);
    x1 = std::min(x1, r->x + r->w);
    y1 = std::min(y1, r->y + r->h);
  }
  x0 = std::floor(x0);
  y0 = std::floor(y0);
  return {x0, y0, std::max(0.0f, std::ceil(x1) - x0), std::max(0.0f, std::ceil(y1) - y0)};
}

void FrameDrawing::draw(Scene& scene, const Viewport& view, int outputW, int outputH, DrawSink& sink) {
  sink_ = &sink;
  view_ = view;
  outputW_ = outputW;
  outputH_ = outputH;
  // The previous frame's advert card may have left clipping off in this sink.
  sink.clip(nullptr);
  focused_ = scene.modals().focused();
  drawWorld(scene);
  drawCanvases();
  drawAdvertCard(scene);
  // Both pointers are borrowed for this frame only; clearing them keeps none to a sink or button
  // that may be gone by the next.
  sink_ = nullptr;
  focused_ = nullptr;
}

void FrameDrawing::drawWorld(Scene& scene) {
  worldItems_.clear();
  canvases_.clear();
  // Depth first, parents before children; an inactive object hides everything below it. `inCanvas`
  // is passed by value, so it holds for a canvas's descendants but not its siblings, and only the
  // outermost enabled canvas is listed.
  auto walk = [&](auto&& self, SceneObject& o, bool inCanvas) -> void {
    if (!o.activeSelf()) return;
    if (!inCanvas && o.getComponent<Canvas>() && o.getComponent<Canvas>()->enabled()) {
      canvases_.push_back(&o);
      inCanvas = true;
    }
    for (std::size_t i = 0; i < o.componentCount(); ++i) {
      Component& c = o.component(i);
      if (!c.enabled()) continue;
      // Sprites and texts share one list so that their orders interleave; exactly one of an item's
      // two pointers is set.
      if (auto* s = dynamic_cast<const SpriteRenderer*>(&c)) worldItems_.push_back({s->order, s, nullptr});
      if (auto* t = dynamic_cast<const WorldText*>(&c)) worldItems_.push_back({t->order, nullptr, t});
    }
    for (std::size_t i = 0; i < o.childCount(); ++i) self(self, o.child(i), inCanvas);
  };
  walk(walk, scene.root(), false);
  std::stable_sort(worldItems_.begin(), worldItems_.end(),
                   [](const WorldItem& a, const WorldItem& b) { return a.order < b.order; });

  float k = view_.h / kWorldUnitsTall;
  float midX = view_.x + view_.w / 2, midY = view_.y + view_.h / 2;
  // World y points up and pixels down, hence the minus. In a 1920 x 1080 picture at the origin k
  // is 108, so the point (1, 2) lands at (1068, 324).
  auto toScreen = [&](Vec3 p) { return Vec2{midX + p.x * k, midY - p.y * k}; };
  for (const WorldItem& item : worldItems_) {
    const Component& c = item.sprite ? static_cast<const Component&>(*item.sprite) : *item.text;
    const SceneObject& o = c.object();
    const SpriteMask* mask = item.sprite ? item.sprite->mask : item.text->mask;
    // The clip is an upright rectangle centred on the mask's object. Absolute values keep its size
    // positive under a mirroring scale.
    if (mask) {
      Vec2 mc = toScreen(mask->object().position());
      Vec3 ms = mask->object().lossyScale();
      float mw = std::fabs(mask->size.x * ms.x) * k, mh = std::fabs(mask->size.y * ms.y) * k;
      Rect r{mc.x - mw / 2, mc.y - mh / 2, mw, mh};
      sink_->clip(&r);
    }
    Vec2 at = toScreen(o.position());
    Vec3 scale = o.lossyScale();
    double angle = screenAngle(o);
    if (item.sprite) {
      const SpriteRenderer& s = *item.sprite;
      float w = s.size.x * scale.x * k, h = s.size.y * scale.y * k;
      // A negative scale means mirroring. The sign must be read before the size is made positive:
      // a width of -216 becomes 216 with flipX set.
      bool flipX = w < 0, flipY = h < 0;
      w = std::fabs(w);
      h = std::fabs(h);
      DrawQuad q{at.x - w / 2, at.y - h / 2, w, h, angle, w / 2, h / 2, flipX, flipY};
      if (const PictureLook* look = s.picture.look())
        sink_->picture(*look, q, s.color);
      else
        sink_->fill(q, s.color);
    } else {
      const WorldText& t = *item.text;
      // The box is just a point and an angle, so the text is placed relative to the object's
      // position.
      DrawQuad q{at.x, at.y, 0, 0, angle, 0, 0};
      sink_->text(t.text(), t.height * std::fabs(scale.y) * k, t.bold, t.align, t.color, q,
                  t.maxWidth > 0 ? t.maxWidth * std::fabs(scale.x) * k : 0);
    }
    // Without this the next unmasked item would be cut by this item's mask.
    if (mask) sink_->clip(nullptr);
  }
}

// The canvas rectangle is measured from its bottom edge, so its top, r.y + r.h, becomes the quad's
// y. With a scale of 1 in a 1080 high picture, y 100 and height 50 give 930. The pivot flips
// likewise: 0.25 up from the bottom is 37.5 down from the top.
DrawQuad FrameDrawing::canvasQuad(const Rect& r, Vec2 pivot, float angle, float kx, float ky) const {
  float w = r.w * kx, h = r.h * ky;
  return {view_.x + r.x * kx, view_.y + view_.h - (r.y + r.h) * ky, w, h, double(angle), pivot.x * w,
          (1 - pivot.y) * h};
}

// Works in two passes: all runs are gathered and sorted before anything is drawn, so a low layer
// in a late canvas still comes before a high layer in an early one.
void FrameDrawing::drawCanvases() {
  // A part with a layer of its own (other than the one it sits on) is cut
  // out of its canvas's walk and drawn in its layer's turn.
  auto ownLayer = [](const SceneObject& o, int layer) {
    const UILayer* l = o.getComponent<UILayer>();
    return l && l->enabled() && l->order != layer ? l : nullptr;
  };
  uiRuns_.clear();
  // Scale and layer go down by value, so a change reaches descendants only. A canvas on layer 0
  // with a child on 5 and a grandchild on 0 yields three runs, and the grandchild is drawn before
  // its parent.
  auto collect = [&](auto&& self, SceneObject& o, float x, float y, int layer, bool root) -> void {
    if (!o.activeSelf()) return;
    // A canvas nested inside another sets its own reference size.
    if (const Canvas* inner = o.getComponent<Canvas>(); inner && !root) {
      // Each axis is set by itself; a reference of 0 keeps the scale of the enclosing canvas.
      if (inner->referenceWidth > 0) x = view_.w / inner->referenceWidth;
      if (inner->referenceHeight > 0) y = view_.h / inner->referenceHeight;
    }
    if (const UILayer* l = ownLayer(o, layer); l || root) {
      layer = l ? l->order : layer;
      uiRuns_.push_back({layer, &o, x, y});
    }
    for (std::size_t i = 0; i < o.childCount(); ++i) self(self, o.child(i), x, y, layer, false);
  };
  for (SceneObject* c : canvases_) {
    const Canvas* canvas = c->getComponent<Canvas>();
    float kx = view_.w / (canvas->referenceWidth > 0 ? canvas->referenceWidth : kCanvasWidth);
    float ky = view_.h / (canvas->referenceHeight > 0 ? canvas->referenceHeight : kCanvasHeight);
    const UILayer* l = c->getComponent<UILayer>();
    collect(collect, *c, kx, ky, l && l->enabled() ? l->order : 0, true);
  }
  std::stable_sort(uiRuns_.begin(), uiRuns_.end(), [](const UiRun& a, const UiRun& b) { return a.layer < b.layer; });
  for (const UiRun& run : uiRuns_) {
    auto walk = [&](auto&& self, SceneObject& o, float x, float y) -> void {
      if (!o.activeSelf()) return;
      // The run's root already has its own canvas scale in kx and ky. Below it, the layer and
      // scale tests must match those in `collect`, or a part would be drawn twice, be lost or
      // change size.
      if (&o != run.root) {
        if (ownLayer(o, run.layer)) return;  // drawn in its own run
        if (const Canvas* inner = o.getComponent<Canvas>()) {
          if (inner->referenceWidth > 0) x = view_.w / inner->referenceWidth;
          if (inner->referenceHeight > 0) y = view_.h / inner->referenceHeight;
        }
      }
      drawUiObject(o, x, y);
      for (std::size_t i = 0; i < o.childCount(); ++i) self(self, o.child(i), x, y);
    };
    walk(walk, *run.root, run.kx, run.ky);
  }
}

// Paints back to front: image, focus frame, scroll bar, text. A button on the same object tints
// its image and text but not the bar, and disabled wins over pressed.
void FrameDrawing::drawUiObject(SceneObject& o, float kx, float ky) {
  const UIRect* rect = o.getComponent<UIRect>();
  if (!rect || !rect->enabled()) return;  // grouping objects draw nothing
  const UIImage* image = o.getComponent<UIImage>();
  const UIScrollBar* bar = o.getComponent<UIScrollBar>();
  const UIText* text = o.getComponent<UIText>();
  if (image && !image->enabled()) image = nullptr;
  if (bar && !bar->enabled()) bar = nullptr;
  if (text && !text->enabled()) text = nullptr;
  if (!image && !bar && !text) return;

  Rect r = rect->scaledCanvasRect();
  DrawQuad q = canvasQuad(r, rect->pivot, float(screenAngle(o)), kx, ky);
  Color tint{1, 1, 1, 1};
  const UIButton* b = o.getComponent<UIButton>();
  if (b && b->enabled()) {
    if (!b->usable())
      tint = b->disabledTint;
    else if (o.scene().ui().pressedObject() == &o)
      tint = b->pressedTint;
  }

  if (image) {
    if (const PictureLook* look = image->picture.look())
      sink_->picture(*look, q, times(image->color, tint));
    else
      sink_->fill(q, times(image->color, tint));  // an image with no picture is a plain colour
  }
  if (b && b == focused_) {
    // The keys' focus: a frame just outside the button, turning with it.
    const float t = UIButton::kFocusFrameWidth * ky;
    // Taken as a part of q, so the larger frame still turns about the button's own pivot.
    const DrawQuad f = q.part(q.x - t, q.y - t, q.w + 2 * t, q.h + 2 * t);
    sink_->fill(f.part(f.x, f.y, f.w, t), b->focusFrame);
    sink_->fill(f.part(f.x, f.y + f.h - t, f.w, t), b->focusFrame);
    // The side strips leave out the corners, which the top and bottom strips cover, so a
    // translucent colour is not laid on twice. Around a 200 x 80 button with t at 4 the frame is
    // 208 x 88 and the sides are 80 tall.
    sink_->fill(f.part(f.x, f.y + t, t, f.h - 2 * t), b->focusFrame);
    sink_->fill(f.part(f.x + f.w - t, f.y + t, t, f.h - 2 * t), b->focusFrame);
  }
  if (bar) {
    sink_->fill(q, bar->track);
    sink_->fill(q.part(q.x, q.y, q.w * bar->size(), q.h), bar->fill);
  }
  if (text) {
    Rect unscaled = rect->canvasRect();
    // The font follows the scale the rectangle received: 40 grown to 60 gives 1.5, so size 30 at
    // ky 0.5 is 22.5 pixels. A rectangle without height has no such ratio, so the object's own
    // scale is used.
    float scale = unscaled.h > 0 ? r.h / unscaled.h : std::fabs(o.lossyScale().y);
    sink_->text(text->text(), text->fontSize * ky * scale, text->bold, text->align, times(text->color, tint), q,
                text->shrinkToFit ? q.w : 0);
  }
}

void FrameDrawing::drawAdvertCard(Scene& scene) {
  AdService& ads = scene.ads();
  if (!ads.showing()) return;
  // The card covers the whole output, bars included.
  sink_->noClip();
  float kx = view_.w / kCanvasWidth, ky = view_.h / kCanvasHeight;
  auto at = [&](float x, float y, float w, float h) { return canvasQuad({x, y, w, h}, {0.5f, 0.5f}, 0, kx, ky); };

  // A house advert: the card's picture large on the left, its title and the
  // promise on the right; the plain card only when the game gave none.
  const AdCard* house = ads.card();
  Color back = house ? house->background : Color{0.15f, 0.17f, 0.26f, 1};
  Color accent = house ? house->accent : Color{1, 0.85f, 0.3f, 1};
  // Sized by the output rather than the picture, to fill the bars too; the tint darkens the card's
  // background and leaves its alpha alone.
  sink_->fill(DrawQuad::upright(0, 0, float(outputW_), float(outputH_)), times(back, {0.45f, 0.45f, 0.45f, 1}));
  // White and tinted: a sink may keep the look's address until the frame is drawn.
  static const PictureLook panel = makeLook(PictureLook::Kind::Box, "", {1, 1, 1, 1}, 0.06f);
  sink_->picture(panel, at(120, 120, 1680, 760), back);
  if (house) {
    // A static string because the sink may hold a reference until the frame ends, and a literal
    // would make a temporary that dies with the call.
    static const std::string kicker = "NOW IN THE CASINO";
    if (const PictureLook* look = house->picture.look()) sink_->picture(*look, at(220, 260, 480, 480), {1, 1, 1, 1});
    sink_->text(kicker, 44 * ky, true, TextAlign::Center, {0.85f, 0.88f, 1, 1}, at(760, 700, 1000, 70), 1000 * kx);
    sink_->text(house->title, 96 * ky, true, TextAlign::Center, accent, at(760, 580, 1000, 120), 1000 * kx);
    if (!house->subtitle.empty())
      sink_->text(house->subtitle, 48 * ky, true, TextAlign::Center, {1, 1, 1, 0.85f}, at(760, 510, 1000, 70),
                  1000 * kx);
  }
  if (const std::string& caption = ads.caption(); !caption.empty())
    sink_->text(caption, 58 * ky, true, TextAlign::Center, {1, 1, 1, 1}, at(760, 390, 1000, 90), 1000 * kx);
  // Kept here: a sink may point at it until the frame is drawn.
  int left = int(std::ceil(ads.secondsLeft()));
  if (left != advertSecondsShown_ || advertCountdown_.empty()) {
    advertSecondsShown_ = left;
    advertCountdown_ = "Ends in " + std::to_string(left);
  }
  sink_->text(advertCountdown_, 64 * ky, false, TextAlign::Center, {0.9f, 0.9f, 0.95f, 1}, at(760, 250, 1000, 100), 0);
  if (ads.closable()) {
    static const PictureLook close = makeLook(PictureLook::Kind::Badge, "Close", {0.85f, 0.22f, 0.27f, 1}, 0.3f);
    sink_->picture(
        close, at(AdCardLayout::closeX, AdCardLayout::closeY, AdCardLayout::closeW, AdCardLayout::closeH),
        {1, 1, 1, 1});
  }
}

}  // namespace platform
