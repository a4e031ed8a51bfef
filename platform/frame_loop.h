// FrameLoop: drives the scene one frame at a time.
//
// One frame, in this order:
//   0. deliver the results of file writes finished since the last frame;
//   1. advance the clock by the frame's elapsed time;
//   2. as many fixed ticks as the fixed-step accumulator holds, each: advance
//      the fixed time by one step, every enabled component's fixedTick in
//      scene order, then resume the sequences waiting for the next fixed tick;
//   3. read input (hand pointer events to the UI, and keys to an open panel);
//   4. every enabled component's frameTick in scene order;
//   5. resume the sequences whose wait is over (next frame, seconds, conditions);
//   6. draw;
//   7. resume the sequences waiting for the end of the frame.
// First-enabled steps run before each fixed tick, before the pointer events
// and before the frame ticks. A frame wait begun in steps 3 to 7 is first
// tested in the next frame; one begun in a fixed tick, in this frame.
// Time is kept in double precision; the fixed time is a whole number of steps.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

class Scene;
class Component;
class Input;

// What a backend plugs into the loop.
class FrameHooks {
 public:
  virtual ~FrameHooks() = default;
  virtual void readInput(Input&) {}
  virtual void draw(Scene&) {}
};

class FrameLoop {
 public:
  explicit FrameLoop(Scene& scene) : scene_(scene) {}

  // Runs one frame whose elapsed time is `elapsedSeconds` (clamped to
  // maxElapsedSeconds so a stall does not unleash a flood of fixed ticks).
  void runFrame(double elapsedSeconds);
  // Runs one frame at the target frame rate (the simulated clock).
  void runSimulatedFrame() { runFrame(1.0 / targetFrameRate_); }

  // The clock: the fixed time inside a fixed tick, the frame time otherwise.
  double time() const { return now_; }
  // Where time() is kept, for the sequence scheduler's timed waits.
  const double* clock() const { return &now_; }
  double frameTime() const { return frameTime_; }
  // Time of the latest fixed tick.
  double fixedTime() const { return double(fixedTicks_) * fixedStep_; }
  // The frame's elapsed time in seconds.
  float deltaTime() const { return float(delta_); }
  // The same in full precision, as runFrame took it (after the clamp).
  double elapsedSeconds() const { return delta_; }
  double fixedStep() const { return fixedStep_; }
  void setFixedStep(double seconds) {
    fixedStep_ = seconds;
    nextFixedTime_ = double(fixedTicks_ + 1) * fixedStep_;
    if (inFixedTick_) now_ = fixedTime();
  }
  int targetFrameRate() const { return targetFrameRate_; }
  void setTargetFrameRate(int fps) { targetFrameRate_ = fps > 0 ? fps : 60; }
  double maxElapsedSeconds() const { return maxElapsed_; }
  void setMaxElapsedSeconds(double s) { maxElapsed_ = s; }

  uint64_t frameCount() const { return frames_; }
  uint64_t fixedTickCount() const { return fixedTicks_; }
  bool inFixedTick() const { return inFixedTick_; }
  // True from the start of a frame until its end-of-frame sequences are
  // resumed: an end-of-frame wait begun now still ends in this frame.
  bool endOfFrameAhead() const { return endOfFrameAhead_; }

  void setHooks(FrameHooks* hooks) { hooks_ = hooks; }

 private:
  inline void fixedTick();
  Scene& scene_;
  FrameHooks* hooks_ = nullptr;
  double frameTime_ = 0;
  // time(), kept in step with the frame time, the fixed tick count and step
  // and inFixedTick_ wherever they change.
  double now_ = 0;
  double frameTimeCarry_ = 0;  // compensated summation: hours of frames do not drift
  double delta_ = 0;
  double fixedStep_ = 0.02;
  // The time of the next fixed tick, double(fixedTicks_ + 1) * fixedStep_,
  // kept in step with both.
  double nextFixedTime_ = 0.02;
  double maxElapsed_ = 1.0 / 3.0;
  int targetFrameRate_ = 60;
  uint64_t frames_ = 0;
  uint64_t fixedTicks_ = 0;
  bool inFixedTick_ = false;
  bool endOfFrameAhead_ = false;
};

}  // namespace platform
