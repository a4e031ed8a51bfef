#include "ui/free_spins_badge.h"

#include "machine/machine_script.h"

const char* FreeSpinsBadge::caption(int32_t n) {
  // A round never holds more than five, so every caption is a fixed text.
  static constexpr const char* kCaptions[] = {
      "", "1 FREE SPIN", "2 FREE SPINS", "3 FREE SPINS", "4 FREE SPINS", "5 FREE SPINS"};
  return n >= 1 && n <= 5 ? kCaptions[n] : "FREE SPINS";
}

void FreeSpinsBadge::refresh() {
  const int32_t n = machine ? machine->getFreeSpins() : 0;
  if (n == shown_) return;
  shown_ = n;
  if (text && n > 0) text->setText(caption(n));
  if (ribbon) ribbon->setActive(n > 0);
}
