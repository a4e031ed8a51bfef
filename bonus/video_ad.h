// VideoAd: the game's side of the video advert service: initialises it at
// start-up, shows a rewarded video that pays 1 to 9 diamonds when it is
// watched to its end, and a plain video that the machines ask for after
// winning spins, shown at the next moment nothing is running.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/ad_service.h"
#include "platform/component.h"

class PlayerScript;

class VideoAd : public platform::ComponentOf<VideoAd> {
 public:
  PlayerScript* playerScript = nullptr;
  std::string store_id = "1234567";  // the advertising game identifier, a setting
  std::string rewarded_video = "rewardedVideo";
  std::string video_ad = "video";

  // The wait after a rewarded video starts before another may start, in
  // seconds of play (game data).
  double rewardedCooldownSeconds = 0;
  // Whether a plain video may cover the game now: false while free spins,
  // autoplay, a big-win count or a bonus game run. Null: at any time.
  std::function<bool()> interruptible;

  // What became of an advert, told when its card has gone.
  struct Outcome {
    const char* kind;  // "rewarded" or "interstitial"
    std::string placement;
    bool watched;  // shown to its end, not closed early
    int32_t paid;  // diamonds paid for it
  };
  std::function<void(const Outcome&)> onOutcome;

  // Initialises the service with the identifier and the test flag off.
  void onFirstEnable() override;
  // Shows a plain video that is due, once the game may be interrupted.
  void frameTick() override;
  // Shows a rewarded video if one is ready and the cooldown is over; it
  // pays 1 to 9 diamonds when watched to its end, nothing when closed early.
  void RewardedAd();
  // Asks for a plain video; it pays nothing. Shown at once if the game may
  // be interrupted, else at the next frame it may; if none is ready then,
  // it is not shown.
  void videoAd();

  // Seconds of play left until a rewarded video may start again; 0: now.
  double rewardedCooldownLeft() const;
  // Whether a plain video waits for its moment.
  bool interstitialDue() const { return interstitialDue_; }

 private:
  bool showPlacement(const std::string& placement, std::function<void(platform::AdEnd)> onEnd);
  void showInterstitial();
  void rewardedEnded(platform::AdEnd how);
  bool interstitialDue_ = false;
  double rewardedAgainAt_ = 0;
  bool rewardedEverShown_ = false;
};
