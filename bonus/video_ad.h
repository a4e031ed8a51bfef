// VideoAd: the game's side of the video advert service: initialises it at
// start-up, shows a rewarded video that pays 1 to 9 diamonds, and a plain
// video that the machines put in after winning spins.
#pragma once

#include <string>

#include "platform/component.h"

class PlayerScript;

class VideoAd : public platform::ComponentOf<VideoAd> {
 public:
  PlayerScript* playerScript = nullptr;
  std::string store_id = "1234567";  // the advertising game identifier, a setting
  std::string rewarded_video = "rewardedVideo";
  std::string video_ad = "video";

  // Initialises the service with the identifier and the test flag off.
  void onFirstEnable() override;
  // Shows a rewarded video if one is ready, then pays 1 to 9 diamonds.
  void RewardedAd();
  // Shows a plain video if one is ready; pays nothing.
  void videoAd();

 private:
  bool showPlacement(const std::string& placement);
};
