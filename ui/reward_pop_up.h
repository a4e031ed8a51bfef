// RewardPopUp: the moment a prize arrives. Each prize shown gets a short
// card that pops with the prize's picture and amount, then the amount flies
// from the card to its counter on the top bar while a sound plays. Prizes
// that arrive together (a chest's three) are shown one after another.
// The prize is paid by whoever shows it; this only presents it.
#pragma once

#include <deque>
#include <string>

#include "platform/component.h"
#include "platform/picture.h"
#include "platform/scene_object.h"
#include "platform/sequence.h"
#include "platform/ui.h"

class AudioManager;
class PopUp_Script;

class RewardPopUp : public platform::ComponentOf<RewardPopUp> {
 public:
  struct Prize {
    platform::Picture picture;
    std::string amount;   // as the card shows it, e.g. "+5"
    std::string caption;  // a line above the amount, e.g. "DIAMONDS"
    const platform::UIRect* target = nullptr;  // the counter the amount flies to; null: none
    const char* sound = "Win Coins";
  };

  platform::SceneObject* card = nullptr;  // the card; hidden between prizes
  PopUp_Script* pop = nullptr;            // on the card
  platform::UIImage* picture = nullptr;
  platform::UIText* amount = nullptr;
  platform::UIText* caption = nullptr;
  platform::UIRect* flying = nullptr;      // the amount on its way to the counter
  platform::UIText* flyingText = nullptr;  // on `flying`
  AudioManager* audiomanager = nullptr;
  double holdSeconds = 1.1;  // the card stays this long after its pop
  double flySeconds = 0.5;   // the amount's flight to its counter

  void onFirstEnable() override;
  // Shows `prize` after those already waiting.
  void Show(Prize prize);
  // A card or a flight is on screen, or prizes wait.
  bool busy() const { return running_; }
  std::size_t waiting() const { return queue_.size(); }

 private:
  platform::Sequence Run();
  std::deque<Prize> queue_;
  bool running_ = false;
};
