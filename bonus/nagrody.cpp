/*
 * Picks a prize index from a weighted table with one random number and one walk through the
 * entries, and gives prize kinds their text names.
 */
#include "bonus/nagrody.h"

const char* rodzajName(RodzajNagrody r) {
  switch (r) {
    case RodzajNagrody::Kredyty:
      return "cash";
    case RodzajNagrody::Diamenty:
      return "diamonds";
    case RodzajNagrody::Skrzynki:
      return "chests";
  }
  return "unknown";
}

int32_t drawPrize(const std::vector<Nagrody>& table, platform::Random& random, int32_t extra,
                  int32_t& chancePoints, int32_t& chanceWinNumber) {
  for (const Nagrody& n : table) chancePoints += n.Szansa;
  chanceWinNumber = random.range(1, chancePoints + extra);
  for (std::size_t i = 0; i < table.size(); ++i) {
    // With weights 50, 30 and 20, a draw of 60 leaves 10 after the first entry and -20 after the
    // second, so index 1 wins.
    chanceWinNumber -= table[i].Szansa;
    if (chanceWinNumber <= 0) {
      chancePoints = 0;
      return int32_t(i);
    }
  }
  return -1;
}
