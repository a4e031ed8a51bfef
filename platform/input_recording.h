// Input recording and playback: what a player did, frame by frame, so a run
// can be played again exactly. A recording holds, per frame number of the
// frame loop, the frame's elapsed time, the pointer and key events applied in
// it and the names of buttons to press in it. The recorder captures a run;
// the player feeds a recording back in place of the backend's input. Neither
// knows what the scene holds; reading and writing files is the caller's.
// Depends on frame_loop.h, input.h and the scene's object lookup.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/frame_loop.h"
#include "platform/input.h"

namespace platform {

class Scene;

struct RecordedFrame {
  std::optional<double> elapsed;  // seconds; none: one step of the target frame rate
  std::vector<InputEvent> events;
  std::vector<std::string> presses;  // scene object names whose button is pressed this frame
};

struct InputRecording {
  std::map<uint64_t, RecordedFrame> frames;  // by frame number (the loop's frameCount in that frame)

  // The last frame number named, 0 for an empty recording.
  uint64_t lastFrame() const { return frames.empty() ? 0 : frames.rbegin()->first; }
  // The elapsed time of frame `frame`, or `fallback` when the recording has none.
  double elapsedFor(uint64_t frame, double fallback) const;
};

// Plugs between the frame loop and a backend: passes everything through and
// hands each frame's elapsed time and applied events to `sink` after the
// frame's ticks (from its draw phase).
class InputRecorder : public FrameHooks {
 public:
  using Sink = std::function<void(uint64_t frame, double elapsed, const std::vector<InputEvent>& events)>;
  // `inner` may be null (headless); `scene` must outlive the recorder.
  InputRecorder(Scene& scene, FrameHooks* inner, Sink sink)
      : scene_(scene), inner_(inner), sink_(std::move(sink)) {}
  void readInput(Input& input) override;
  void draw(Scene& scene) override;

 private:
  Scene& scene_;
  FrameHooks* inner_;
  Sink sink_;
};

// Plugs between the frame loop and a backend: the backend's own input is read
// (so its window still works) and dropped; the recording's events and button
// presses for the frame are fed instead. Drawing goes to the backend.
class InputPlayer : public FrameHooks {
 public:
  // `recording` and `scene` must outlive the player; `inner` may be null.
  InputPlayer(Scene& scene, FrameHooks* inner, const InputRecording& recording)
      : scene_(scene), inner_(inner), recording_(recording) {}
  void readInput(Input& input) override;
  void draw(Scene& scene) override;

  // Presses the button of the first object named `name` that is shown; false
  // if there is none or it is not interactable (a tap on nothing).
  static bool pressByName(Scene& scene, const std::string& name);
  // True if some object of that name carries a button, shown or not.
  static bool hasButtonNamed(Scene& scene, const std::string& name);

 private:
  Scene& scene_;
  FrameHooks* inner_;
  const InputRecording& recording_;
  Input dropped_;
};

}  // namespace platform
