// Input: the primary pointer (mouse or touch), the Escape key and the game's
// other keys, as seen in one frame. Backends and tests feed events; the frame loop turns them into
// this frame's state in its input phase.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/math.h"

namespace platform {

// The keys a backend reports besides Escape (a key press, repeats excluded).
// BackTab is Tab pressed with Shift.
enum class Key : uint8_t { Space, Enter, Up, Down, Plus, Minus, M, F11, Left, Right, Tab, BackTab, A, Count };

struct InputEvent {
  enum class Kind { PointerDown, PointerUp, PointerMove, Escape, KeyDown };
  Kind kind;
  Vec2 canvas{};  // pointer position in canvas reference pixels, y up
  Vec2 screen{};  // pointer position in window pixels, y down
  Key key = Key::Space;  // KeyDown only

  static InputEvent keyDown(Key k) { return {Kind::KeyDown, {}, {}, k}; }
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
  // Whether `k` went down in this frame.
  bool keyPressed(Key k) const { return (keys_ >> unsigned(k)) & 1u; }
  // Whether any key went down in this frame.
  bool anyKeyPressed() const { return keys_ != 0; }
  // The events applied in this frame, in order (for the UI event system).
  const std::vector<InputEvent>& events() const { return frame_; }
  // Takes this frame's keys (Escape included) for whoever answered them: no
  // later reader sees them go down, but for the keys in `keep` (bit k: Key
  // k). The events stay as they were.
  void takeKeys(uint32_t keep = 0) {
    keys_ &= keep;
    escape_ = false;
  }

  // How far, in window pixels, a press may always move and still be a tap,
  // whatever share of the canvas that is (a page on a phone, where a finger
  // wobbles further than a thumb's share of the small picture); 0 for none.
  float minimumTapSlack() const { return tapSlack_; }

  // ---- feeding ----
  void push(const InputEvent& e) { queued_.push_back(e); }
  void setMinimumTapSlack(float windowPixels) { tapSlack_ = windowPixels; }
  // Applies the queued events as this frame's input. Called once per frame.
  void beginFrame();

 private:
  std::vector<InputEvent> queued_, frame_;
  bool pressed_ = false, held_ = false, released_ = false, escape_ = false;
  uint32_t keys_ = 0;  // bit k: Key k went down this frame
  Vec2 canvas_{};
  Vec2 screen_{};
  float tapSlack_ = 0;
};

inline void Input::beginFrame() {
  frame_.swap(queued_);
  queued_.clear();
  pressed_ = released_ = escape_ = false;
  keys_ = 0;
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
      case InputEvent::Kind::KeyDown:
        keys_ |= 1u << unsigned(e.key);
        continue;
    }
    canvas_ = e.canvas;
    screen_ = e.screen;
  }
}

}  // namespace platform
