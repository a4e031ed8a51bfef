/*
 * Adds a countdown strip to a video button and wraps the button's click, so that a tap during the
 * wait shows a notice instead of running the original click. Strip and click both ask the adverts
 * for the time left and round it up, so they agree. The button's own click must be set first,
 * since one assigned later would replace the wrapper.
 */
#include "app/game/screens/video_cooldown.h"

#include <cmath>

#include "app/game/scene_kit.h"
#include "bonus/video_ad.h"
#include "app/game/screens/reward_overlay.h"
#include "ui/countdown_label.h"
#include "ui/countdown_text.h"
#include "ui/words.h"

using namespace kit;

void buildVideoCooldown(platform::UIButton& button, VideoAd* ads, RewardPopUp* notices) {
  if (!ads) return;
  // A strip across the foot of the button, over its picture.
  platform::SceneObject& strip = rect(button.object(), "Video Cooldown", kBottom, {0, 18}, {120, 36});
  strip.addComponent<platform::UIImage>().picture = box("video cooldown", rgb(0x000000, 0.75f), 0.3f);
  strip.getComponent<platform::UIImage>()->raycastTarget = false;
  auto& text = label(strip, "Video Cooldown Time", kCentre, {0, 0}, {116, 34}, "", 26, rgb(0xffffff), true);
  text.shrinkToFit = true;
  auto& countdown = button.object().addComponent<CountdownLabel>();
  countdown.label = &text;
  // Rounded up, so 0.2 seconds left still counts as 1 and zero is reached only when the wait is
  // over.
  countdown.secondsLeft = [ads] { return int64_t(std::ceil(ads->rewardedCooldownLeft())); };
  // The strip itself comes and goes with the wait.
  countdown.hide = &strip;
  strip.setActive(false);
  // The old click is moved into the new one before the assignment replaces it. It may be empty,
  // hence the check before the call.
  button.onClick = [ads, notices, play = std::move(button.onClick)] {
    const int64_t left = int64_t(std::ceil(ads->rewardedCooldownLeft()));
    if (left > 0) {
      showNotice(notices, words::text("video.ready_in", {{"time", countdownText(left)}}));
      return;
    }
    if (play) play();
  };
}
