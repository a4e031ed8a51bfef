// WebBackend: the browser page. The scene is drawn on one 2D canvas that
// fills the page, a 16:9 picture letterboxed in it (black bars) at the
// screen's own pixel density: the world seen through an orthographic camera
// 10 units tall centred on the origin, every UI canvas over it at its
// reference size scaled to the picture, and the advert card over all. Each
// frame is written down as a list of drawing commands first and handed to
// the page's canvas only when it differs from the one on screen. Mouse and
// touch become the primary pointer, the page's keys the game's keys, and
// sound goes through Web Audio. The frame loop is driven by the browser's
// animation frames (see WebBackend::runEveryAnimationFrame); a frame also
// runs within each tap's and key's own event, so that what must happen in
// the browser's user gesture (fullscreen) can. A press may move 10 CSS
// pixels (or 1 % of the picture, the larger) and stay a tap. A hidden page
// pauses, its sound suspended; hiding it and leaving it are told to the app.
// Built only with emscripten; the page's side is platform/web/web_library.js.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/frame_drawing.h"
#include "platform/math.h"

namespace platform {

class SceneObject;
class WebAudioOutput;
struct Rect;

class WebBackend : public Backend, private DrawSink {
 public:
  // `sound` false plays nothing (audio() is then null).
  explicit WebBackend(bool sound = true);
  ~WebBackend() override;
  WebBackend(const WebBackend&) = delete;
  WebBackend& operator=(const WebBackend&) = delete;

  // Takes the page's canvas (the element with id "canvas") and starts
  // listening to its pointer and the page's keys; `title` names the page.
  std::string open(const std::string& title, int width = 1280, int height = 720) override;
  void close() override;
  // A page is never closed by the player while the game runs.
  bool closed() const override { return false; }
  AudioOutput* audio() override;
  std::string saveScreenshot(const std::string& path) override;
  double nowSeconds() const override;

  void readInput(Input& input) override;
  void draw(Scene& scene) override;

  // Where a UI object's middle shows on the page, in CSS pixels from the
  // canvas's top left (for a page's own pointer events); false if `o` has
  // no UI rectangle.
  bool pagePosition(const SceneObject& o, float& x, float& y) const;

  // Where a button takes the pointer on the page, in CSS pixels from the
  // canvas's top left: left, top, width and height in `box`; false if `o`
  // is no button with a rectangle.
  bool pageHitBox(const SceneObject& o, float box[4]) const;

  // Told when the page is hidden (`gone` false) and when it is left: closed,
  // reloaded, or the game handed to another tab (`gone` true).
  void onLeave(std::function<void(bool gone)> leave);
  // Whether the page is hidden now (no frames need running).
  bool hidden() const;
  // The game's fullscreen wish: the page follows it at the next tap or key.
  void setFullscreenWish(bool on);
  // True once after the browser left fullscreen by itself (its own key).
  bool fullscreenLeft();

  // Frames seen by draw() and frames handed to the canvas.
  struct DrawStats {
    uint64_t frames = 0, drawn = 0;
  };
  const DrawStats& drawStats() const { return stats_; }

  // Calls `frame` on every animation frame of the page until it returns
  // false; returns at once (the page's event loop drives the calls). With
  // `timerMs` >= 0, on a timer of that many milliseconds instead (a run on
  // the simulated clock wants no pacing at all). With `maxFramesPerSecond`
  // > 0, a display that refreshes faster (120 Hz, 144 Hz) has animation
  // frames passed over so that frames come no faster than that, as a
  // window paces itself to its rate: each runs on the animation frame
  // nearest its time.
  static void runEveryAnimationFrame(std::function<bool()> frame, double timerMs = -1, int maxFramesPerSecond = 0);

 private:
  class DrawList;
  // DrawSink: the frame's drawing goes into list_.
  void clip(const Rect* r) override;
  void noClip() override;
  void picture(const PictureLook& look, const DrawQuad& quad, Color tint) override;
  void fill(const DrawQuad& quad, Color color) override;
  void text(const std::string& text, float lineHeight, bool bold, TextAlign align, Color color, const DrawQuad& box,
            float fitWidth) override;

  bool sound_;
  bool open_ = false;
  std::unique_ptr<WebAudioOutput> audio_;
  FrameDrawing::Viewport view_;  // the 16:9 picture in the canvas, in canvas pixels
  int outputW_ = 0, outputH_ = 0;
  float cssPerPixel_ = 1;  // CSS pixels per canvas pixel (1 / devicePixelRatio)
  FrameDrawing drawing_;
  std::unique_ptr<DrawList> list_;   // this frame, as recorded
  std::unique_ptr<DrawList> shown_;  // the frame on the canvas
  bool dirty_ = true;                // the canvas must be drawn whatever the list says
  DrawStats stats_;
};

}  // namespace platform
