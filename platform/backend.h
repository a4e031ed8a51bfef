// Backend: the narrow interface between the run loop and a platform (a real
// window with sound, or nothing at all for headless runs). A backend plugs
// into the frame loop as its FrameHooks: it feeds input in the loop's input
// phase and draws in its draw phase; the runner presents the frame after.
#pragma once

#include <string>

#include "platform/frame_loop.h"

namespace platform {

class AudioOutput;

class Backend : public FrameHooks {
 public:
  // Opens the window (if any) of `width` x `height` pixels. Returns an empty
  // string on success, else the reason; a failed open leaves nothing open.
  virtual std::string open(const std::string& title, int width, int height) = 0;
  // Closes the window and the sound device; safe to call twice.
  virtual void close() = 0;
  // True once the player has closed the window.
  virtual bool closed() const = 0;
  // The sound output, or null when this backend plays no sound (the scene
  // then keeps its built-in recording output).
  virtual AudioOutput* audio() = 0;
  // Shows the frame drawn by the last draw().
  virtual void present() {}
  // Writes what the last draw() produced as a PNG file; call between the
  // frame and present(). Returns an empty string on success, else the reason.
  virtual std::string saveScreenshot(const std::string& path) = 0;
  // A monotonic clock in seconds, for real-time pacing.
  virtual double nowSeconds() const = 0;
};

}  // namespace platform
