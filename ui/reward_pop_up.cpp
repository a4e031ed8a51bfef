/*
 * Presents queued prizes one at a time from a single sequence. Show adds a prize and starts Run
 * only if none is active; Run also picks up prizes added during its waits and clears running_ once
 * the queue is empty.
 */
#include "ui/reward_pop_up.h"

#include <algorithm>

#include "platform/scene.h"
#include "audio/audio_manager.h"
#include "effects/pop_up_script.h"

using platform::Sequence;
using platform::WaitSeconds;

void RewardPopUp::onFirstEnable() {
  if (card) card->setActive(false);
  if (flying) flying->object().setActive(false);
}

void RewardPopUp::Show(Prize prize) {
  queue_.push_back(std::move(prize));
  if (!running_) {
    // Set before the start, because startSequence runs the first step of Run inside the call.
    running_ = true;
    object().startSequence(Run());
  }
}

Sequence RewardPopUp::Run() {
  while (!queue_.empty()) {
    // Moved out of the queue so that the prize outlives pop_front and stays valid across the waits
    // below.
    Prize p = std::move(queue_.front());
    queue_.pop_front();
    if (picture) picture->picture = p.picture;
    if (amount) amount->setText(p.amount);
    if (caption) caption->setText(p.caption);
    if (card) {
      card->setActive(true);
      card->setLocalScale({1, 1, 1});
    }
    if (audiomanager && p.sound) audiomanager->Play(p.sound);
    // Started but not awaited, so holdSeconds counts from the start of the pop.
    if (pop) object().startSequence(pop->UIPopUp());
    co_await WaitSeconds(holdSeconds);
    if (card) card->setActive(false);

    // The amount flies from the card's middle to its counter, shrinking.
    if (flying && p.target && card) {
      const platform::Vec2 from = card->getComponent<platform::UIRect>()->canvasPivot();
      const platform::Vec2 to = p.target->canvasPivot();
      // `flying` sits on a full-canvas rect anchored at its lower left corner.
      flying->object().setActive(true);
      if (flyingText) flyingText->setText(p.amount);
      const double start = scene().loop().time();
      for (;;) {
        const float t = float(std::min(1.0, (scene().loop().time() - start) / flySeconds));
        // Fast at first, then slowing: at t = 0.5 the amount has covered 0.75 of the way and its
        // scale is 0.625.
        const float ease = t * (2 - t);
        flying->anchoredPosition = {from.x + (to.x - from.x) * ease, from.y + (to.y - from.y) * ease};
        const float s = 1.0f - 0.5f * ease;
        flying->object().setLocalScale({s, s, 1});
        // Checked after the position is written, so the flight ends exactly on the counter.
        if (t >= 1) break;
        co_await platform::NextFrame{};
      }
      flying->object().setActive(false);
    }
  }
  running_ = false;
}
