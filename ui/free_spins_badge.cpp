#include "ui/free_spins_badge.h"

#include "machine/machine_script.h"
#include "ui/words.h"

std::string FreeSpinsBadge::caption(int32_t n) {
  // A round never holds more than five; past that the count is left out.
  return n >= 1 && n <= 5 ? words::plural("free_spins.waiting", uint64_t(n), {{"n", words::count(n)}})
                          : words::text("free_spins.plain");
}

void FreeSpinsBadge::refresh() {
  const int32_t n = machine ? machine->getFreeSpins() : 0;
  if (n == shown_) return;
  shown_ = n;
  if (text && n > 0) text->setText(caption(n));
  if (ribbon) ribbon->setActive(n > 0);
}
