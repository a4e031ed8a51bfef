// The run loop, apart from any platform: drives a scene frame by frame, either
// through a backend in real time (a window) or on the simulated clock as fast
// as the machine goes (headless runs, automation).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace platform {

class Scene;
class Backend;
class FrameHooks;

struct RunOptions {
  // Stop after this many frames; 0 runs until the app quits (or the window closes).
  uint64_t frames = 0;
  // Windowed runs: save the last frame shown as this PNG file; empty for none.
  std::string screenshot;
  // Checked after every frame; returning true stops the run.
  std::function<bool()> stopWhen;
  // When set, used in place of the backend's hooks (and so must hand the
  // backend its input and drawing): a recorder or a player of input.
  FrameHooks* hooks = nullptr;
  // When set, gives each frame's elapsed time from the frame's number and the
  // time that would be used otherwise (measured in a window, one step of the
  // target rate headless): a replay's recorded times.
  std::function<double(uint64_t frame, double usual)> frameElapsed;
};

struct RunResult {
  uint64_t frames = 0;  // frames run
  std::string error;    // empty on success (a failed screenshot, for example)
};

// Runs `scene` through the open `backend` on real elapsed time (capped by the
// loop's maxElapsedSeconds), paced to the loop's target frame rate. Stops when
// the window closes, the app asks to quit, after `frames` frames or when
// `stopWhen` holds. The backend's sound output is plugged into the scene for
// the run and taken out again at the end.
RunResult runWindowed(Scene& scene, Backend& backend, const RunOptions& options);

// Runs `scene` on the simulated clock (one step of 1 / target frame rate per
// frame) with no window and no sleeping. Stops when the app asks to quit,
// after `frames` frames or when `stopWhen` holds. A screenshot is an error.
RunResult runHeadless(Scene& scene, const RunOptions& options);

}  // namespace platform
