// Nagrody: one entry of a bonus game's prize table (the lottery reel, the
// wheel and the chest): what it pays, how much, its weight in the draw and
// the picture that shows it. Also the weighted draw the three games share.
// Depends on the engine's pictures and random numbers only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/picture.h"
#include "platform/random.h"

enum class RodzajNagrody : int32_t {
  Kredyty = 0,   // cash
  Diamenty = 1,  // diamonds
  Skrzynki = 2,  // chests
};

struct Nagrody {
  RodzajNagrody Rodzaj = RodzajNagrody::Kredyty;
  int32_t Ilosc = 0;   // amount paid, also the number printed with the prize
  int32_t Szansa = 0;  // weight in the draw
  platform::Picture sprite;
};

// The name of a kind in the game data and the spin log: "cash", "diamonds", "chests".
const char* rodzajName(RodzajNagrody r);

// The weighted draw: adds every weight to `chancePoints` (0 before a draw),
// draws a number from 1 up to but excluding `total + extra` (extra 0: the
// total itself is never drawn; extra 1: it is), then walks the table
// subtracting weights from `chanceWinNumber` until it is 0 or less. Returns
// the index that took it, with `chancePoints` back at 0, or -1 (with
// `chancePoints` left at the total) when no prize did. An empty range draws 1,
// so a table whose total is 1 gives its first prize.
int32_t drawPrize(const std::vector<Nagrody>& table, platform::Random& random, int32_t extra,
                  int32_t& chancePoints, int32_t& chanceWinNumber);
