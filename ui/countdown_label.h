// CountdownLabel: a label that counts a wait down on a button: `waiting`
// followed by the time left ("GIFT IN 3:59:59"), or `ready` once it is over
// (an empty `ready` hides the label). Looked at four times a second of play
// and rewritten only when the second changes, so an idle frame costs nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/component.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

class CountdownLabel : public platform::ComponentOf<CountdownLabel> {
 public:
  std::function<int64_t()> secondsLeft;  // whole seconds, 0 when ready
  platform::UIText* label = nullptr;
  std::string waiting, ready;
  // Shown while waiting, hidden when ready; the label itself when null.
  platform::SceneObject* hide = nullptr;

  void onActivate() override {
    shown_ = -1;
    nextLook_ = 0;
  }
  void frameTick() override;

 private:
  static constexpr double kLookSeconds = 0.25;
  int64_t shown_ = -1;
  double nextLook_ = 0;  // the frame clock's time of the next look
};
