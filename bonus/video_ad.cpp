/*
 * Shows two kinds of advert through one helper, showPlacement, and reports how each ended through
 * onOutcome. A rewarded video starts on request, subject to a cooldown, and pays in rewardedEnded;
 * a plain one is marked due by videoAd and shown there or by a later frameTick, when interruptible
 * allows it.
 */
#include "bonus/video_ad.h"

#include "platform/scene.h"
#include "player/player_script.h"

void VideoAd::onFirstEnable() { scene().ads().initialize(store_id, false); }

bool VideoAd::showPlacement(const std::string& placement, std::function<void(platform::AdEnd)> onEnd) {
  platform::AdService& ads = scene().ads();
  if (!ads.isReady(placement)) return false;
  auto content = ads.content(placement);
  // A ready placement may still give no content or another kind; the result is then false and
  // onEnd is not called.
  if (!content || content->kind != platform::AdContent::Kind::ShowAdvert) return false;
  ads.show(*content, std::move(onEnd));
  return true;
}

double VideoAd::rewardedCooldownLeft() const {
  if (!rewardedEverShown_) return 0;
  const double left = rewardedAgainAt_ - scene().loop().time();
  return left > 0 ? left : 0;
}

void VideoAd::RewardedAd() {
  if (rewardedCooldownLeft() > 0) return;
  if (!showPlacement(rewarded_video, [this](platform::AdEnd how) { rewardedEnded(how); })) return;
  // Set only after a video was really shown, so a failed try starts no cooldown.
  rewardedEverShown_ = true;
  rewardedAgainAt_ = scene().loop().time() + rewardedCooldownSeconds;
}

void VideoAd::rewardedEnded(platform::AdEnd how) {
  // Paid only for a video watched to its end.
  int32_t paid = 0;
  const bool watched = how == platform::AdEnd::Watched;
  if (watched && playerScript) {
    // The upper bound is left out of the draw, so 9 is the most it pays.
    paid = scene().random().range(1, 10);
    playerScript->DiamondsWon(paid);
  }
  if (onOutcome) onOutcome({"rewarded", rewarded_video, watched, paid});
}

void VideoAd::videoAd() {
  interstitialDue_ = true;
  if (!interruptible || interruptible()) showInterstitial();
}

void VideoAd::frameTick() {
  if (interstitialDue_ && (!interruptible || interruptible())) showInterstitial();
}

void VideoAd::showInterstitial() {
  // One try at the moment it may show: none ready then, none shown.
  interstitialDue_ = false;
  showPlacement(video_ad, [this](platform::AdEnd how) {
    if (onOutcome) onOutcome({"interstitial", video_ad, how == platform::AdEnd::Watched, 0});
  });
}
