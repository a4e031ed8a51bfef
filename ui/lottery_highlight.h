// LotteryHighlight: the frame that marks the lottery card at the pointer.
// While the reel runs it stands still on the landing band; once the reel
// rests it sits centred on the card the pointer points at (the card nearest
// the band's middle, the winner after a spin), which may rest anywhere in
// the band. Depends on the lottery machine and the engine's scene objects.
#pragma once

#include "platform/component.h"
#include "platform/scene_object.h"

class LotteryMachine;

class LotteryHighlight : public platform::ComponentOf<LotteryHighlight> {
 public:
  LotteryMachine* machine = nullptr;
  platform::SceneObject* highlight = nullptr;  // the frame, moved in world space
  float bandY = 0;                             // world y of the landing band's middle

  void onActivate() override { follow(); }
  void frameTick() override { follow(); }
  // The card the pointer points at: the one whose middle is nearest the
  // band's middle; null without cards.
  platform::SceneObject* cardAtPointer() const;

 private:
  void follow();
};
