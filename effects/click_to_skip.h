// ClickToSkip: with the player's "skip animations on click" on, a click
// hands the animation on screen its skip (on a machine: the big-win count
// jumps to its end, the line display ends). With the choice off, with an
// advert showing, or with no click, nothing changes. It knows neither the
// settings nor the machines: the scene sets `wanted` and `skip`.
// Depends on platform/component.h.
#pragma once

#include <functional>

#include "platform/component.h"

class ClickToSkip : public platform::ComponentOf<ClickToSkip> {
 public:
  std::function<bool()> wanted;  // the player's choice, asked on a click; unset: never skips
  std::function<void()> skip;    // skips what is playing now (nothing when nothing plays)

  void frameTick() override;

 private:
  // The frame tick on a frame the pointer went down.
  [[gnu::noinline]] void pressed();
};
