// The browser page. Drawing follows the scene as the desktop window does:
// world renderers first, sorted by their order (ties keep scene order), then
// each canvas in scene order, then the advert card, all clipped to the 16:9
// picture. A frame is written down as numbers (and one block of texts) and
// handed to web_library.js, which replays it on the 2D canvas; a frame whose
// numbers and texts equal those on screen is not handed over at all.
#include "platform/web/web_backend.h"

#include <emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>

#include "platform/input.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "platform/web/web_audio_output.h"
#include "platform/world_renderers.h"

extern "C" {
// web_library.js
void reelside_web_open(const char* title);
int reelside_web_output_width();
int reelside_web_output_height();
double reelside_web_css_per_pixel();
void reelside_web_draw(const float* commands, int count, const char* texts, int textsLength);
}

namespace platform {

namespace {

constexpr float kWorldUnitsTall = 10.0f;
constexpr float kCanvasWidth = 1920, kCanvasHeight = 1080;

// Events from the page, waiting for the next frame's input phase.
struct PageEvent {
  int kind;  // 0 down, 1 up, 2 move, 3 key
  float x, y;  // canvas pixels from the top left (pointer), or the key's number
};
std::deque<PageEvent>& pageEvents() {
  static std::deque<PageEvent> events;
  return events;
}
bool gOutputResized = true;

Color times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

double screenAngle(const SceneObject& o) { return -double(o.rotation().eulerDegrees().z); }

// A rectangle in canvas pixels (y down) turned `angle` degrees clockwise
// about `centre` (relative to its top left), flipped before the turn.
struct Quad {
  float x = 0, y = 0, w = 0, h = 0;
  float angle = 0;
  float cx = 0, cy = 0;
  bool flipX = false, flipY = false;

  static Quad upright(float x, float y, float w, float h) { return {x, y, w, h, 0, w / 2, h / 2}; }
  // A part of this quad that turns with it about the same point.
  Quad part(float px, float py, float pw, float ph) const {
    return {px, py, pw, ph, angle, x + cx - px, y + cy - py};
  }
};

PictureLook makeLook(PictureLook::Kind kind, const char* text, Color fill, float corner) {
  PictureLook l;
  l.kind = kind;
  l.text = text;
  l.fill = fill;
  l.corner = corner;
  return l;
}

}  // namespace

// The frame as numbers for web_library.js: a command code, then its fields
// (see the library's replay for the layout); texts go into one block, each
// ended by a zero byte, and are named by their offset in it.
class WebBackend::DrawList {
 public:
  enum Code { kClip = 1, kNoClip = 2, kPicture = 3, kFill = 4, kText = 5 };
  void clear() {
    numbers_.clear();
    texts_.clear();
  }
  void clip(float x, float y, float w, float h) { put({float(kClip), x, y, w, h}); }
  void noClip() { put({float(kNoClip)}); }
  void fill(const Quad& q, Color c) {
    put({float(kFill)});
    quad(q);
    color(c);
  }
  void picture(const PictureLook& look, const Quad& q, Color tint) {
    put({float(kPicture), float(int(look.kind))});
    quad(q);
    color(tint);
    color(look.fill);
    color(look.ink);
    put({look.corner, look.thickness, text(look.text), float(look.points.size())});
    for (Vec2 p : look.points) put({p.x, p.y});
  }
  void label(const std::string& s, float lineHeight, bool bold, TextAlign align, Color c, const Quad& box,
             float fitWidth = 0) {
    put({float(kText), text(s), lineHeight, bold ? 1.0f : 0.0f, float(int(align)), fitWidth});
    quad(box);
    color(c);
  }
  bool operator==(const DrawList& o) const {
    // Bit for bit: a NaN or a -0 that changed is a change too.
    return numbers_.size() == o.numbers_.size() && texts_ == o.texts_ &&
           std::memcmp(numbers_.data(), o.numbers_.data(), numbers_.size() * sizeof(float)) == 0;
  }
  void swap(DrawList& o) noexcept {
    numbers_.swap(o.numbers_);
    texts_.swap(o.texts_);
  }
  void send() const {
    reelside_web_draw(numbers_.data(), int(numbers_.size()), texts_.data(), int(texts_.size()));
  }

 private:
  void put(std::initializer_list<float> v) { numbers_.insert(numbers_.end(), v); }
  void quad(const Quad& q) {
    put({q.x, q.y, q.w, q.h, q.angle, q.cx, q.cy, q.flipX ? 1.0f : 0.0f, q.flipY ? 1.0f : 0.0f});
  }
  void color(Color c) { put({c.r, c.g, c.b, c.a}); }
  float text(const std::string& s) {
    float at = float(texts_.size());
    texts_.append(s);
    texts_.push_back('\0');
    return at;
  }
  std::vector<float> numbers_;
  std::string texts_;
};

struct WebBackend::WorldItem {
  int order;
  const SpriteRenderer* sprite;
  const WorldText* text;
};

WebBackend::WebBackend(bool sound)
    : sound_(sound), list_(std::make_unique<DrawList>()), shown_(std::make_unique<DrawList>()) {}

WebBackend::~WebBackend() { close(); }

WebBackend::Viewport WebBackend::letterbox(int w, int h) {
  if (w <= 0 || h <= 0) return {};
  float fw = float(w), fh = float(h);
  if (fw * 9 > fh * 16) {
    float vw = fh * 16 / 9;
    return {(fw - vw) / 2, 0, vw, fh};
  }
  float vh = fw * 9 / 16;
  return {0, (fh - vh) / 2, fw, vh};
}

std::string WebBackend::open(const std::string& title, int, int) {
  if (open_) return {};
  reelside_web_open(title.c_str());
  if (sound_) audio_ = std::make_unique<WebAudioOutput>();
  open_ = true;
  dirty_ = true;
  shown_->clear();
  return {};
}

void WebBackend::close() {
  audio_.reset();
  open_ = false;
}

AudioOutput* WebBackend::audio() { return audio_.get(); }

std::string WebBackend::saveScreenshot(const std::string& path) {
  return "cannot save " + path + ": the page's picture is saved by the browser";
}

double WebBackend::nowSeconds() const { return emscripten_get_now() / 1000.0; }

void WebBackend::runEveryAnimationFrame(std::function<bool()> frame, double timerMs) {
  static std::function<bool()> current;
  current = std::move(frame);
  auto step = [](double, void*) -> EM_BOOL {
    if (current && current()) return EM_TRUE;
    current = nullptr;
    return EM_FALSE;
  };
  if (timerMs >= 0)
    emscripten_set_timeout_loop(step, timerMs, nullptr);
  else
    emscripten_request_animation_frame_loop(step, nullptr);
}

// ---- input ----

void WebBackend::readInput(Input& input) {
  auto& events = pageEvents();
  Viewport v = view_;
  while (!events.empty()) {
    PageEvent e = events.front();
    events.pop_front();
    if (e.kind == 3) {
      if (e.x < 0)
        input.push({InputEvent::Kind::Escape, {}, {}});
      else if (e.x < float(int(Key::Count)))
        input.push(InputEvent::keyDown(Key(int(e.x))));
      continue;
    }
    Vec2 canvas{};
    if (v.w > 0 && v.h > 0) canvas = {(e.x - v.x) / v.w * kCanvasWidth, (v.y + v.h - e.y) / v.h * kCanvasHeight};
    auto kind = e.kind == 0 ? InputEvent::Kind::PointerDown
                : e.kind == 1 ? InputEvent::Kind::PointerUp
                              : InputEvent::Kind::PointerMove;
    input.push({kind, canvas, {e.x, e.y}});
  }
}

bool WebBackend::pagePosition(const SceneObject& o, float& x, float& y) const {
  const UIRect* rect = o.getComponent<UIRect>();
  if (!rect || view_.w <= 0) return false;
  Rect r = rect->scaledCanvasRect();
  float kx = view_.w / kCanvasWidth, ky = view_.h / kCanvasHeight;
  x = (view_.x + (r.x + r.w / 2) * kx) * cssPerPixel_;
  y = (view_.y + view_.h - (r.y + r.h / 2) * ky) * cssPerPixel_;
  return true;
}

// ---- drawing ----

void WebBackend::clipTo(const Rect* r) {
  float x0 = view_.x, y0 = view_.y, x1 = view_.x + view_.w, y1 = view_.y + view_.h;
  if (r) {
    x0 = std::max(x0, r->x);
    y0 = std::max(y0, r->y);
    x1 = std::min(x1, r->x + r->w);
    y1 = std::min(y1, r->y + r->h);
  }
  x0 = std::floor(x0);
  y0 = std::floor(y0);
  list_->clip(x0, y0, std::max(0.0f, std::ceil(x1) - x0), std::max(0.0f, std::ceil(y1) - y0));
}

void WebBackend::draw(Scene& scene) {
  if (!open_) return;
  int ow = reelside_web_output_width(), oh = reelside_web_output_height();
  if (ow != outputW_ || oh != outputH_ || gOutputResized) dirty_ = true;
  gOutputResized = false;
  outputW_ = ow;
  outputH_ = oh;
  cssPerPixel_ = float(reelside_web_css_per_pixel());
  view_ = letterbox(ow, oh);
  pixelsPerUnit_ = view_.h / kWorldUnitsTall;
  list_->clear();
  if (view_.w > 0 && view_.h > 0) {
    clipTo(nullptr);
    drawWorld(scene);
    for (SceneObject* c : canvases_) drawCanvas(*c);
    drawAdvertCard(scene);
  }
  ++stats_.frames;
  if (!dirty_ && *list_ == *shown_) return;
  list_->send();
  list_->swap(*shown_);
  dirty_ = false;
  ++stats_.drawn;
}

void WebBackend::drawWorld(Scene& scene) {
  worldItems_.clear();
  canvases_.clear();
  auto walk = [&](auto&& self, SceneObject& o, bool inCanvas) -> void {
    if (!o.activeSelf()) return;
    if (!inCanvas && o.getComponent<Canvas>() && o.getComponent<Canvas>()->enabled()) {
      canvases_.push_back(&o);
      inCanvas = true;
    }
    for (std::size_t i = 0; i < o.componentCount(); ++i) {
      Component& c = o.component(i);
      if (!c.enabled()) continue;
      if (auto* s = dynamic_cast<const SpriteRenderer*>(&c)) worldItems_.push_back({s->order, s, nullptr});
      if (auto* t = dynamic_cast<const WorldText*>(&c)) worldItems_.push_back({t->order, nullptr, t});
    }
    for (std::size_t i = 0; i < o.childCount(); ++i) self(self, o.child(i), inCanvas);
  };
  walk(walk, scene.root(), false);
  std::stable_sort(worldItems_.begin(), worldItems_.end(),
                   [](const WorldItem& a, const WorldItem& b) { return a.order < b.order; });

  float k = pixelsPerUnit_;
  float midX = view_.x + view_.w / 2, midY = view_.y + view_.h / 2;
  auto toScreen = [&](Vec3 p) { return Vec2{midX + p.x * k, midY - p.y * k}; };
  for (const WorldItem& item : worldItems_) {
    const Component& c = item.sprite ? static_cast<const Component&>(*item.sprite) : *item.text;
    const SceneObject& o = c.object();
    const SpriteMask* mask = item.sprite ? item.sprite->mask : item.text->mask;
    if (mask) {
      Vec2 mc = toScreen(mask->object().position());
      Vec3 ms = mask->object().lossyScale();
      float mw = std::fabs(mask->size.x * ms.x) * k, mh = std::fabs(mask->size.y * ms.y) * k;
      Rect r{mc.x - mw / 2, mc.y - mh / 2, mw, mh};
      clipTo(&r);
    }
    Vec2 at = toScreen(o.position());
    Vec3 scale = o.lossyScale();
    float angle = float(screenAngle(o));
    if (item.sprite) {
      const SpriteRenderer& s = *item.sprite;
      float w = s.size.x * scale.x * k, h = s.size.y * scale.y * k;
      Quad q{at.x - std::fabs(w) / 2, at.y - std::fabs(h) / 2, std::fabs(w), std::fabs(h), angle,
             std::fabs(w) / 2, std::fabs(h) / 2, w < 0, h < 0};
      if (const PictureLook* look = s.picture.look())
        list_->picture(*look, q, s.color);
      else
        list_->fill(q, s.color);
    } else {
      const WorldText& t = *item.text;
      Quad q{at.x, at.y, 0, 0, angle, 0, 0};
      list_->label(t.text(), t.height * std::fabs(scale.y) * k, t.bold, t.align, t.color, q);
    }
    if (mask) clipTo(nullptr);
  }
}

void WebBackend::drawCanvas(SceneObject& canvasObject) {
  const Canvas* canvas = canvasObject.getComponent<Canvas>();
  float kx = view_.w / (canvas->referenceWidth > 0 ? canvas->referenceWidth : kCanvasWidth);
  float ky = view_.h / (canvas->referenceHeight > 0 ? canvas->referenceHeight : kCanvasHeight);
  auto walk = [&](auto&& self, SceneObject& o, float x, float y) -> void {
    if (!o.activeSelf()) return;
    if (const Canvas* inner = o.getComponent<Canvas>(); inner && &o != &canvasObject) {
      if (inner->referenceWidth > 0) x = view_.w / inner->referenceWidth;
      if (inner->referenceHeight > 0) y = view_.h / inner->referenceHeight;
    }
    drawUiObject(o, x, y);
    for (std::size_t i = 0; i < o.childCount(); ++i) self(self, o.child(i), x, y);
  };
  walk(walk, canvasObject, kx, ky);
}

void WebBackend::drawUiObject(SceneObject& o, float kx, float ky) {
  const UIRect* rect = o.getComponent<UIRect>();
  if (!rect || !rect->enabled()) return;
  const UIImage* image = o.getComponent<UIImage>();
  const UIScrollBar* bar = o.getComponent<UIScrollBar>();
  const UIText* text = o.getComponent<UIText>();
  if (image && !image->enabled()) image = nullptr;
  if (bar && !bar->enabled()) bar = nullptr;
  if (text && !text->enabled()) text = nullptr;
  if (!image && !bar && !text) return;

  Rect r = rect->scaledCanvasRect();
  float w = r.w * kx, h = r.h * ky;
  Quad q{view_.x + r.x * kx, view_.y + view_.h - (r.y + r.h) * ky, w, h, float(screenAngle(o)),
         rect->pivot.x * w, (1 - rect->pivot.y) * h};
  Color tint{1, 1, 1, 1};
  if (const UIButton* b = o.getComponent<UIButton>(); b && b->enabled() && !b->interactable) tint = b->disabledTint;

  if (image) {
    if (const PictureLook* look = image->picture.look())
      list_->picture(*look, q, times(image->color, tint));
    else
      list_->fill(q, times(image->color, tint));
  }
  if (bar) {
    list_->fill(q, bar->track);
    list_->fill(q.part(q.x, q.y, q.w * bar->size(), q.h), bar->fill);
  }
  if (text) {
    Rect unscaled = rect->canvasRect();
    float scale = unscaled.h > 0 ? r.h / unscaled.h : std::fabs(o.lossyScale().y);
    list_->label(text->text(), text->fontSize * ky * scale, text->bold, text->align, times(text->color, tint), q,
                 text->shrinkToFit ? q.w : 0);
  }
}

void WebBackend::drawAdvertCard(Scene& scene) {
  AdService& ads = scene.ads();
  if (!ads.showing()) return;
  list_->noClip();
  float kx = view_.w / kCanvasWidth, ky = view_.h / kCanvasHeight;
  auto at = [&](float x, float y, float w, float h) {
    return Quad::upright(view_.x + x * kx, view_.y + view_.h - (y + h) * ky, w * kx, h * ky);
  };
  const AdCard* house = ads.card();
  Color back = house ? house->background : Color{0.15f, 0.17f, 0.26f, 1};
  Color accent = house ? house->accent : Color{1, 0.85f, 0.3f, 1};
  list_->fill(Quad::upright(0, 0, float(outputW_), float(outputH_)), times(back, {0.45f, 0.45f, 0.45f, 1}));
  static const PictureLook panel = makeLook(PictureLook::Kind::Box, "", {1, 1, 1, 1}, 0.06f);
  list_->picture(panel, at(120, 120, 1680, 760), back);
  if (house) {
    if (const PictureLook* look = house->picture.look()) list_->picture(*look, at(220, 260, 480, 480), {1, 1, 1, 1});
    list_->label("NOW IN THE CASINO", 44 * ky, true, TextAlign::Center, {0.85f, 0.88f, 1, 1}, at(760, 700, 1000, 70),
                 1000 * kx);
    list_->label(house->title, 96 * ky, true, TextAlign::Center, accent, at(760, 580, 1000, 120), 1000 * kx);
    if (!house->subtitle.empty())
      list_->label(house->subtitle, 48 * ky, true, TextAlign::Center, {1, 1, 1, 0.85f}, at(760, 510, 1000, 70),
                   1000 * kx);
  }
  if (const std::string& caption = ads.caption(); !caption.empty())
    list_->label(caption, 58 * ky, true, TextAlign::Center, {1, 1, 1, 1}, at(760, 390, 1000, 90), 1000 * kx);
  int left = int(std::ceil(ads.secondsLeft()));
  if (left != advertSecondsShown_ || advertCountdown_.empty()) {
    advertSecondsShown_ = left;
    advertCountdown_ = "Ends in " + std::to_string(left);
  }
  list_->label(advertCountdown_, 64 * ky, false, TextAlign::Center, {0.9f, 0.9f, 0.95f, 1}, at(760, 250, 1000, 100));
  if (ads.closable()) {
    static const PictureLook close = makeLook(PictureLook::Kind::Badge, "Close", {0.85f, 0.22f, 0.27f, 1}, 0.3f);
    list_->picture(close, at(AdCardLayout::closeX, AdCardLayout::closeY, AdCardLayout::closeW, AdCardLayout::closeH),
                   {1, 1, 1, 1});
  }
}

}  // namespace platform

// ---- called by web_library.js ----

extern "C" {

// A pointer event at canvas pixel (x, y) from the top left: `kind` 0 down,
// 1 up, 2 move.
EMSCRIPTEN_KEEPALIVE void reelside_web_pointer(int kind, float x, float y) {
  platform::pageEvents().push_back({kind, x, y});
}

// A key went down: the game's key number (platform::Key), or -1 for Escape.
EMSCRIPTEN_KEEPALIVE void reelside_web_key(int key) { platform::pageEvents().push_back({3, float(key), 0}); }

// The canvas changed size or was thrown away: the next frame draws whole.
EMSCRIPTEN_KEEPALIVE void reelside_web_resized() { platform::gOutputResized = true; }
}
