// FramePacer: which of a display's refreshes run a frame, so that frames
// come no faster than a rate however fast the display refreshes (a 120 Hz
// or 144 Hz screen in the page, where the browser calls once a refresh).
// A refresh runs the frame when the frame's time is nearer than it would be
// at the next refresh (judged by the last refresh's interval), with half a
// millisecond's lean towards running: 60 Hz and slower run every refresh,
// 120 Hz and 240 Hz every second and fourth, 144 Hz every second (72 a
// second). Two frames run are never closer than about three quarters of
// the period.
#pragma once

namespace platform {

class FramePacer {
 public:
  // At most `framesPerSecond` frames a second; 0 or less: every refresh.
  explicit FramePacer(int framesPerSecond = 0) : periodMs_(framesPerSecond > 0 ? 1000.0 / framesPerSecond : 0) {}

  // A refresh at `nowMs` (milliseconds on any steady clock): whether it runs
  // a frame. Counts the frame as run when it does.
  bool refresh(double nowMs) {
    const double interval = lastRefreshMs_ >= 0 ? nowMs - lastRefreshMs_ : 0;
    lastRefreshMs_ = nowMs;
    if (periodMs_ > 0 && ranOnce_ && nowMs - lastRunMs_ < periodMs_ - interval / 2 - kLeanMs) return false;
    ran(nowMs);
    return true;
  }
  // A frame run outside the refreshes (within an input event): the next
  // refresh counts from it.
  void ran(double nowMs) {
    lastRunMs_ = nowMs;
    ranOnce_ = true;
  }

 private:
  static constexpr double kLeanMs = 0.5;
  double periodMs_;
  double lastRunMs_ = 0;
  double lastRefreshMs_ = -1;
  bool ranOnce_ = false;
};

}  // namespace platform
