// The wait before the next rewarded video, counted down on a video button
// (the machines' and the wheel's "Free Diamonds"); hidden while a video may
// be watched.
#pragma once

#include "platform/ui.h"

class VideoAd;

void buildVideoCooldown(platform::UIButton& button, VideoAd* ads);
