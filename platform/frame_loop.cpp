#include "platform/frame_loop.h"

#include "platform/modal_panels.h"
#include "platform/scene.h"
#include "platform/ui_event_system.h"

namespace platform {

// Slack for the fixed-step accumulator: a frame clock summed from 1/60 steps
// must still reach 1.0 after 60 frames.
constexpr double kTickSlack = 1e-9;

inline void FrameLoop::fixedTick() {
  scene_.runFirstEnables();
  ++fixedTicks_;
  inFixedTick_ = true;
  now_ = nextFixedTime_;  // fixedTime()
  nextFixedTime_ = double(fixedTicks_ + 1) * fixedStep_;
  for (const Scene::Ticker& t : scene_.tickers(true))
    if (t.component->live_) t.tick(t.component);
  scene_.sequences().resumeFixedTickWaiters();
  inFixedTick_ = false;
  now_ = frameTime_;
}

void FrameLoop::runFrame(double elapsed) {
  if (!scene_.started()) scene_.start();
  // Results of the file writes finished since the last frame: their
  // callbacks run here, on the frame loop's thread.
  scene_.app().deliverFinishedWrites();
  if (!(elapsed >= 0)) elapsed = 0;
  if (elapsed > maxElapsed_) elapsed = maxElapsed_;
  ++frames_;
  endOfFrameAhead_ = true;
  delta_ = elapsed;
  double y = elapsed - frameTimeCarry_;
  double t = frameTime_ + y;
  frameTimeCarry_ = (t - frameTime_) - y;
  frameTime_ = t;
  now_ = t;

  while (nextFixedTime_ <= frameTime_ + kTickSlack) fixedTick();

  scene_.sequences().beginFrameUpdate();
  Input& input = scene_.input();
  if (hooks_) hooks_->readInput(input);
  input.beginFrame();
  // An object shown in the last frame tick is first enabled before the
  // pointer can reach it, even in a frame without a fixed tick.
  scene_.runFirstEnables();
  if (!input.events().empty()) scene_.ui().dispatch(input);  // most frames have no input
  // An open panel takes the keys before any frame tick could see them.
  scene_.modals().forgetClosedFocus();
  if (input.anyKeyPressed() || input.escapePressed()) scene_.modals().takeKeys(input);
  scene_.ads().update();

  scene_.runFirstEnables();
  for (const Scene::Ticker& t : scene_.tickers(false))
    if (t.component->live_) t.tick(t.component);

  scene_.sequences().resumeFrameWaiters();
  if (hooks_) hooks_->draw(scene_);
  endOfFrameAhead_ = false;
  scene_.sequences().resumeEndOfFrameWaiters();
}

}  // namespace platform
