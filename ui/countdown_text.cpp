/*
 * Splits a count of seconds into clock fields and formats them.
 */
#include "ui/countdown_text.h"

#include <cstdio>

std::string countdownText(int64_t seconds) {
  if (seconds < 0) seconds = 0;
  // 3725 gives 1, 2 and 5, written "1:02:05".
  const long long h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
  char buf[32];
  if (h > 0)
    std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", h, m, s);
  else
    std::snprintf(buf, sizeof buf, "%lld:%02lld", m, s);
  return buf;
}
