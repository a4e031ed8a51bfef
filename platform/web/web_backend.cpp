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
#include <functional>
#include <utility>

#include "platform/frame_pacer.h"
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
void reelside_web_fullscreen_wish(int on);
int reelside_web_hidden();
}

namespace platform {

namespace {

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
bool gFullscreenLeft = false;
// A press may always move this many CSS pixels and stay a tap.
constexpr float kTapSlackCss = 10;

std::function<void(bool)>& leaveHandler() {
  static std::function<void(bool)> handler;
  return handler;
}
// The frame the page runs (see runEveryAnimationFrame), also run within a
// tap's or key's event.
std::function<bool()>& currentFrame() {
  static std::function<bool()> frame;
  return frame;
}

// Which animation frames run the frame (see runEveryAnimationFrame).
FramePacer& pacing() {
  static FramePacer p;
  return p;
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
  void fill(const DrawQuad& q, Color c) {
    put({float(kFill)});
    quad(q);
    color(c);
  }
  void picture(const PictureLook& look, const DrawQuad& q, Color tint) {
    put({float(kPicture), float(int(look.kind))});
    quad(q);
    color(tint);
    color(look.fill);
    color(look.ink);
    put({look.corner, look.thickness, text(look.text), float(look.points.size())});
    for (Vec2 p : look.points) put({p.x, p.y});
  }
  void label(const std::string& s, float lineHeight, bool bold, TextAlign align, Color c, const DrawQuad& box,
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
  void quad(const DrawQuad& q) {
    put({q.x, q.y, q.w, q.h, float(q.angle), q.cx, q.cy, q.flipX ? 1.0f : 0.0f, q.flipY ? 1.0f : 0.0f});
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

WebBackend::WebBackend(bool sound)
    : sound_(sound), list_(std::make_unique<DrawList>()), shown_(std::make_unique<DrawList>()) {}

WebBackend::~WebBackend() { close(); }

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

void WebBackend::runEveryAnimationFrame(std::function<bool()> frame, double timerMs, int maxFramesPerSecond) {
  currentFrame() = std::move(frame);
  pacing() = FramePacer(timerMs < 0 ? maxFramesPerSecond : 0);
  auto step = [](double nowMs, void*) -> EM_BOOL {
    std::function<bool()>& current = currentFrame();
    if (current && !pacing().refresh(nowMs)) return EM_TRUE;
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

void WebBackend::onLeave(std::function<void(bool gone)> leave) { leaveHandler() = std::move(leave); }

bool WebBackend::hidden() const { return reelside_web_hidden() != 0; }

void WebBackend::setFullscreenWish(bool on) { reelside_web_fullscreen_wish(on ? 1 : 0); }

bool WebBackend::fullscreenLeft() { return std::exchange(gFullscreenLeft, false); }

void WebBackend::readInput(Input& input) {
  input.setMinimumTapSlack(kTapSlackCss / cssPerPixel_);
  auto& events = pageEvents();
  FrameDrawing::Viewport v = view_;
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

bool WebBackend::pageHitBox(const SceneObject& o, float box[4]) const {
  const UIButton* b = o.getComponent<UIButton>();
  if (!b || !o.getComponent<UIRect>() || view_.w <= 0) return false;
  Rect r = b->hitRect();
  float kx = view_.w / kCanvasWidth * cssPerPixel_, ky = view_.h / kCanvasHeight * cssPerPixel_;
  box[0] = view_.x * cssPerPixel_ + r.x * kx;
  box[1] = (view_.y + view_.h) * cssPerPixel_ - (r.y + r.h) * ky;
  box[2] = r.w * kx;
  box[3] = r.h * ky;
  return true;
}

// ---- drawing ----

void WebBackend::clip(const Rect* r) {
  const Rect c = FrameDrawing::clipPixels(view_, r);
  list_->clip(c.x, c.y, c.w, c.h);
}

void WebBackend::noClip() { list_->noClip(); }

void WebBackend::picture(const PictureLook& look, const DrawQuad& quad, Color tint) {
  list_->picture(look, quad, tint);
}

void WebBackend::fill(const DrawQuad& quad, Color color) { list_->fill(quad, color); }

void WebBackend::text(const std::string& text, float lineHeight, bool bold, TextAlign align, Color color,
                      const DrawQuad& box, float fitWidth) {
  list_->label(text, lineHeight, bold, align, color, box, fitWidth);
}

void WebBackend::draw(Scene& scene) {
  if (!open_) return;
  int ow = reelside_web_output_width(), oh = reelside_web_output_height();
  if (ow != outputW_ || oh != outputH_ || gOutputResized) dirty_ = true;
  gOutputResized = false;
  outputW_ = ow;
  outputH_ = oh;
  cssPerPixel_ = float(reelside_web_css_per_pixel());
  view_ = FrameDrawing::letterbox(ow, oh);
  list_->clear();
  if (view_.w > 0 && view_.h > 0) drawing_.draw(scene, view_, ow, oh, *this);
  ++stats_.frames;
  if (!dirty_ && *list_ == *shown_) return;
  list_->send();
  list_->swap(*shown_);
  dirty_ = false;
  ++stats_.drawn;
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

// Within a tap's or key's event: runs the game's frame now, so that the
// event is answered inside the browser's user gesture.
EMSCRIPTEN_KEEPALIVE void reelside_web_gesture() {
  std::function<bool()>& current = platform::currentFrame();
  if (!current) return;
  platform::pacing().ran(emscripten_get_now());  // the next animation frame counts from this one
  if (!current()) current = nullptr;
}

// The page is hidden (0) or left (1).
EMSCRIPTEN_KEEPALIVE void reelside_web_leave(int gone) {
  if (auto& leave = platform::leaveHandler()) leave(gone != 0);
}

// The browser left fullscreen by itself.
EMSCRIPTEN_KEEPALIVE void reelside_web_fullscreen_left() { platform::gFullscreenLeft = true; }
}
