// The wait before the next rewarded video, counted down on a video button
// (the machines' and the wheel's "Free Diamonds"); hidden while a video may
// be watched. A tap during the wait says, in a notice, when the next video is
// ready; once bound, the button's click is wrapped for that.
#pragma once

#include "platform/ui.h"

class VideoAd;
class RewardPopUp;

void buildVideoCooldown(platform::UIButton& button, VideoAd* ads, RewardPopUp* notices);
