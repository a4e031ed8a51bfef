// Input: the primary pointer (mouse or touch) and the Escape key, as seen in
// one frame. Backends and tests feed events; the frame loop turns them into
// this frame's state in its input phase.
#pragma once

#include <vector>

#include "platform/math.h"

namespace platform {

struct InputEvent {
  enum class Kind { PointerDown, PointerUp, PointerMove, Escape };
  Kind kind;
  Vec2 canvas{};  // pointer position in canvas reference pixels, y up
  Vec2 screen{};  // pointer position in window pixels, y down
};

class Input {
 public:
  // ---- this frame ----
  bool pointerPressed() const { return pressed_; }
  bool pointerHeld() const { return held_; }
  bool pointerReleased() const { return released_; }
  // Pointer position in canvas reference pixels (1920x1080, origin bottom left).
  Vec2 pointer() const { return canvas_; }
  // Pointer x in window pixels.
  float pointerScreenX() const { return screen_.x; }
  bool escapePressed() const { return escape_; }
  // The events applied in this frame, in order (for the UI event system).
  const std::vector<InputEvent>& events() const { return frame_; }

  // ---- feeding ----
  void push(const InputEvent& e) { queued_.push_back(e); }
  // Applies the queued events as this frame's input. Called once per frame.
  void beginFrame();

 private:
  std::vector<InputEvent> queued_, frame_;
  bool pressed_ = false, held_ = false, released_ = false, escape_ = false;
  Vec2 canvas_{};
  Vec2 screen_{};
};

inline void Input::beginFrame() {
  frame_.swap(queued_);
  queued_.clear();
  pressed_ = released_ = escape_ = false;
  for (const InputEvent& e : frame_) {
    switch (e.kind) {
      case InputEvent::Kind::PointerDown:
        pressed_ = held_ = true;
        break;
      case InputEvent::Kind::PointerUp:
        released_ = true;
        held_ = false;
        break;
      case InputEvent::Kind::PointerMove:
        break;
      case InputEvent::Kind::Escape:
        escape_ = true;
        continue;
    }
    canvas_ = e.canvas;
    screen_ = e.screen;
  }
}

}  // namespace platform
