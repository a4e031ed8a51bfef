/*
 * Wraps an optional inner hook to capture or replay input by the loop's frame count, 1 in the
 * first frame. Capture waits for the draw, when events have been applied. Replay queues events for
 * the beginFrame that follows, but named presses act at once, ahead of them.
 */
#include "platform/input_recording.h"

#include "platform/scene.h"
#include "platform/ui.h"

namespace platform {

double InputRecording::elapsedFor(uint64_t frame, double fallback) const {
  auto it = frames.find(frame);
  // A frame listed without an elapsed time also falls back.
  return it != frames.end() && it->second.elapsed ? *it->second.elapsed : fallback;
}

void InputRecorder::readInput(Input& input) {
  if (inner_) inner_->readInput(input);
}

void InputRecorder::draw(Scene& scene) {
  // The events stay this frame's input until the next frame begins.
  if (sink_) sink_(scene_.loop().frameCount(), scene_.loop().elapsedSeconds(), scene_.input().events());
  if (inner_) inner_->draw(scene);
}

void InputPlayer::readInput(Input& input) {
  if (inner_) {
    inner_->readInput(dropped_);
    dropped_.beginFrame();  // forget them
  }
  auto it = recording_.frames.find(scene_.loop().frameCount());
  if (it == recording_.frames.end()) return;
  for (const InputEvent& e : it->second.events) input.push(e);
  for (const std::string& name : it->second.presses) pressByName(scene_, name);
}

void InputPlayer::draw(Scene& scene) {
  if (inner_) inner_->draw(scene);
}

bool InputPlayer::pressByName(Scene& scene, const std::string& name) {
  UIButton* shown = nullptr;
  Scene::visit(scene.root(), [&](SceneObject& o) {
    // A shown match without a button leaves the search open for later namesakes.
    if (o.name() == name && o.activeInHierarchy())
      if (UIButton* b = o.getComponent<UIButton>()) shown = b;
    return !shown;
  });
  return shown && shown->press();
}

bool InputPlayer::hasButtonNamed(Scene& scene, const std::string& name) {
  bool found = false;
  Scene::visit(scene.root(), [&](SceneObject& o) {
    // Overwritten at each object visited, so a hit lasts only if false ends the visit.
    found = o.name() == name && o.getComponent<UIButton>();
    return !found;
  });
  return found;
}

}  // namespace platform
