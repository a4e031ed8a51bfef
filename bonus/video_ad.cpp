#include "bonus/video_ad.h"

#include "platform/scene.h"
#include "player/player_script.h"

void VideoAd::onFirstEnable() { scene().ads().initialize(store_id, false); }

bool VideoAd::showPlacement(const std::string& placement) {
  platform::AdService& ads = scene().ads();
  if (!ads.isReady(placement)) return false;
  auto content = ads.content(placement);
  if (!content || content->kind != platform::AdContent::Kind::ShowAdvert) return false;
  ads.show(*content);
  return true;
}

void VideoAd::RewardedAd() {
  if (!showPlacement(rewarded_video)) return;
  // Paid when the advert starts, watched to the end or not.
  if (playerScript) playerScript->DiamondsWon(scene().random().range(1, 10));
}

void VideoAd::videoAd() { showPlacement(video_ad); }
