// FrameDrawing: what a frame of the scene shows, in the order it is drawn,
// for any backend that draws. World renderers first, sorted by their order
// (ties keep scene order) and seen through the orthographic camera (10 world
// units tall, centred on the picture), then the UI canvases layer by layer
// (see UILayer; scene order within a layer) at their reference size scaled
// to the picture, then the advert card over all.
// The walk tells a DrawSink each picture, fill, text and clip in output
// pixels (y down); the sink draws them or writes them down. Knows no
// platform: the SDL window and the web page share it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/picture.h"
#include "platform/world_renderers.h"

namespace platform {

class Scene;
class SceneObject;
class UIButton;
struct Rect;

// A rectangle in output pixels (y down, x y its top left), turned `angle`
// degrees clockwise about (cx, cy) (relative to its top left), flipped
// within itself before the turn.
struct DrawQuad {
  float x = 0, y = 0, w = 0, h = 0;
  double angle = 0;
  float cx = 0, cy = 0;
  bool flipX = false, flipY = false;

  // An unturned quad turning about its middle.
  static DrawQuad upright(float x, float y, float w, float h) { return {x, y, w, h, 0, w / 2, h / 2}; }
  // A part of this quad that turns with it about the same point (unflipped).
  DrawQuad part(float px, float py, float pw, float ph) const {
    return {px, py, pw, ph, angle, x + cx - px, y + cy - py};
  }
};

// Where a frame goes. Texts passed to text() stay alive and unchanged until
// the end of the frame (they belong to the scene or to the FrameDrawing).
class DrawSink {
 public:
  virtual ~DrawSink() = default;
  // Clips what follows to `r` (output pixels, y down) within the picture;
  // null clips to the picture alone.
  virtual void clip(const Rect* r) = 0;
  // Switches clipping off: what follows may cover the bars too.
  virtual void noClip() = 0;
  virtual void picture(const PictureLook& look, const DrawQuad& quad, Color tint) = 0;
  virtual void fill(const DrawQuad& quad, Color color) = 0;
  // Lines of `text`, `lineHeight` pixels apart, in `box`; shrunk to
  // `fitWidth` when that is above 0.
  virtual void text(const std::string& text, float lineHeight, bool bold, TextAlign align, Color color,
                    const DrawQuad& box, float fitWidth) = 0;
};

class FrameDrawing {
 public:
  // The 16:9 picture inside the output, in output pixels.
  struct Viewport {
    float x = 0, y = 0, w = 0, h = 0;
  };
  // The letterboxed 16:9 picture inside an output of `w` x `h` pixels.
  static Viewport letterbox(int w, int h);
  // The whole output pixels a sink clips to for DrawSink::clip(r) in `view`:
  // `r` (null for the picture alone) within the picture, rounded outwards;
  // w or h is 0 when nothing is left.
  static Rect clipPixels(const Viewport& view, const Rect* r);

  // Tells `sink` the frame of `scene` as shown in `view` of an output of
  // `outputW` x `outputH` pixels (the advert card covers all of it). Starts
  // with a clip to the picture. Keeps its lists between frames: a frame
  // allocates nothing once they have grown to the scene's size.
  void draw(Scene& scene, const Viewport& view, int outputW, int outputH, DrawSink& sink);

 private:
  struct WorldItem {
    int order;
    const SpriteRenderer* sprite;
    const WorldText* text;
  };
  void drawWorld(Scene& scene);
  // Every canvas, layer by layer (see UILayer).
  void drawCanvases();
  void drawUiObject(SceneObject& o, float kx, float ky);
  void drawAdvertCard(Scene& scene);
  DrawQuad canvasQuad(const Rect& r, Vec2 pivot, float angle, float kx, float ky) const;

  DrawSink* sink_ = nullptr;
  const UIButton* focused_ = nullptr;  // the open menu's focused choice, framed
  Viewport view_;
  int outputW_ = 0, outputH_ = 0;
  std::vector<WorldItem> worldItems_;
  std::vector<SceneObject*> canvases_;
  // A part of a canvas drawn on one layer: `root` and what lies below it,
  // but for the parts that start layers of their own.
  struct UiRun {
    int layer;
    SceneObject* root;
    float kx, ky;  // canvas pixels to output pixels
  };
  std::vector<UiRun> uiRuns_;  // kept between frames: drawing does not reallocate
  std::string advertCountdown_;
  int advertSecondsShown_ = -1;
};

}  // namespace platform
