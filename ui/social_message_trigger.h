// SocialMessageTrigger: what sets the social panel talking. A big win on the
// panel's machine starts a "win" message event, a level-up a "level" one.
// It sits on the panel, so it only listens while the panel is shown.
#pragma once

#include <cstdint>

#include "platform/component.h"

class MachineScript;
class PlayerScript;
class SocialScript;

class SocialMessageTrigger : public platform::ComponentOf<SocialMessageTrigger> {
 public:
  MachineScript* machine = nullptr;
  PlayerScript* player = nullptr;
  SocialScript* social = nullptr;

  // What happened while the panel was hidden is not news.
  void onActivate() override;
  void frameTick() override;

 private:
  // The frame tick on a frame with news: the messages started, the looks taken.
  [[gnu::noinline]] void startMessages(bool bigWin);
  bool bigWin_ = false;
  uint32_t level_ = 0;
};
