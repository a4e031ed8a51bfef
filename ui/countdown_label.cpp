/*
 * Turns a callback's seconds into label text, rewriting it only when the value changes.
 */
#include "ui/countdown_label.h"

#include "platform/scene.h"
#include "ui/countdown_text.h"

void CountdownLabel::frameTick() {
  const double now = scene().loop().time();
  if (now < nextLook_ || !label || !secondsLeft) return;
  nextLook_ = now + kLookSeconds;
  int64_t left = secondsLeft();
  // Clamped before the comparison, so an overdue wait counts as 0 and is written once.
  if (left < 0) left = 0;
  if (left == shown_) return;
  shown_ = left;
  label->setText(left > 0 ? waiting + countdownText(left) : ready);
  (hide ? *hide : label->object()).setActive(left > 0 || !ready.empty());
}
