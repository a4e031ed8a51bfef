// SdlBackend: the real window. One resizable SDL2 window with a 16:9 picture
// letterboxed in it (black bars), the world seen through an orthographic
// camera 10 units tall centred on the origin, every canvas drawn over it at
// its reference size scaled to the picture, and the advert card over all.
// Mouse and touch become the primary pointer, Escape and the window's close
// button are reported, sound goes through an SDL audio device.
// This header keeps SDL out of its includers: SDL types are only declared.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/frame_drawing.h"
#include "platform/math.h"
#include "platform/window_fit.h"

struct SDL_Window;
struct SDL_Renderer;

namespace platform {

class SceneObject;
class SdlAudioOutput;
class SdlPainter;
class SdlDrawList;
struct ScreenQuad;
struct Rect;

class SdlBackend : public Backend, private DrawSink {
 public:
  // `sound` false opens no sound device (audio() is then null). With sound,
  // audio() is the output from open() on; its device opens as the frame after
  // the first presented one begins, and a device that cannot open leaves it silent.
  explicit SdlBackend(bool sound = true);
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  std::string open(const std::string& title, int width = 1280, int height = 720) override;
  void close() override;
  bool closed() const override { return closed_; }
  AudioOutput* audio() override;
  void present() override;
  std::string saveScreenshot(const std::string& path) override;
  double nowSeconds() const override;

  // The window's icon from a PNG file; "" on success, else the reason (the
  // window keeps the system's icon).
  std::string setIcon(const std::string& pngPath);
  // The window's place on the desktop in screen pixels, and moving it there
  // (fitted to the displays as fitWindow says: wholly on one, at most its size).
  struct Placement {
    int x = 0, y = 0, w = 0, h = 0;
  };
  // The last place the window had while not fullscreen.
  Placement placement() const;
  void place(const Placement& p);

  void readInput(Input& input) override;
  void draw(Scene& scene) override;

  // Where the 16:9 picture sits in the window, in output pixels.
  using Viewport = FrameDrawing::Viewport;
  static Viewport letterbox(int w, int h) { return FrameDrawing::letterbox(w, h); }

  // Frames seen by draw() and frames actually drawn: a frame that looks like
  // the one on screen is neither drawn nor presented.
  struct DrawStats {
    uint64_t frames = 0, drawn = 0;
  };
  const DrawStats& drawStats() const { return stats_; }

 private:
  // DrawSink: the frame's drawing goes into list_.
  void clip(const Rect* r) override;
  void noClip() override;
  void picture(const PictureLook& look, const DrawQuad& quad, Color tint) override;
  void fill(const DrawQuad& quad, Color color) override;
  void text(const std::string& text, float lineHeight, bool bold, TextAlign align, Color color, const DrawQuad& box,
            float fitWidth) override;
  // Draws `list` into the window: all of it, or with `onScreen` (the list
  // whose picture the window holds) only where the two differ.
  void render(const SdlDrawList& list, const SdlDrawList* onScreen = nullptr);
  void clipTo(const Rect* screenRect);
  // Starts the sound device for audio_ (once, after the first frame).
  void openAudio();
  // Hands the heap's free pages back to the system once the painter has let
  // enough pictures go since the last time.
  void returnFreedPages();
  // One line on stderr of what the process holds, from /proc and the heap,
  // and of what the painter keeps by kind.
  void reportMemory() const;
  Vec2 toCanvas(float windowX, float windowY) const;
  // `wanted` fitted to the usable bounds of the displays there are now, less the window's frame.
  ScreenRect fitToDisplays(const ScreenRect& wanted) const;

  bool sound_;
  bool sdlUp_ = false;
  bool closed_ = false;
  bool audioPending_ = false;  // the sound device waits for the first present
  bool presented_ = false;     // a frame has been presented since open()
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SdlPainter> painter_;
  std::unique_ptr<SdlAudioOutput> audio_;
  Viewport view_;
  FrameDrawing drawing_;  // the scene's walk, kept between frames: drawing does not reallocate
  std::unique_ptr<SdlDrawList> list_;   // this frame, as recorded
  std::unique_ptr<SdlDrawList> shown_;  // the frame last drawn
  bool drawn_ = false;                  // this frame was drawn and awaits its present
  bool windowDirty_ = true;             // the window's picture must be drawn whatever the list says
  bool partialRedraw_ = false;          // the window keeps its pixels between frames
  int shownW_ = 0, shownH_ = 0;         // the output size of the last frame
  DrawStats stats_;
  std::size_t paintedHigh_ = 0;  // the most the painter kept since the heap was last trimmed
  bool memoryReport_ = false;  // REELSIDE_WINDOW_MEMORY is set: reportMemory() twice a second of frames
  long long fingerId_ = -1;  // the finger that acts as the pointer, or -1
  bool fullscreen_ = false;  // what the window is; the app services say what it should be
  Placement windowed_;       // last windowed place, remembered across fullscreen
};

}  // namespace platform
