// The exact long-run figures of a machine. One spin's grid does not depend on
// anything carried: the five stops are independent and uniform, so every stop
// combination is enumerated once (in parallel). What is carried (the bonus
// count, the free spins left, the multipliers collected the spin before) makes
// the game a Markov chain over at most 240 states; its stationary distribution
// turns the per-spin counts into long-run figures. docs/maths.md has the
// equations.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "machine/maths/reel_set.h"

namespace slotmaths {

struct ExactFigures {
  double returnRate = 0;         // all wins over all stakes taken (free spins take none)
  double hitRate = 0;            // share of spins that pay
  double bigWinRate = 0;         // share of spins that pay 8 stakes or more
  double freeSpinShare = 0;      // share of spins that are free
  double awardsPerPaidSpin = 0;  // free-spin awards per paid spin
  double meanWinStakes = 0;      // one spin's mean win, in stakes
  double sdStakes = 0;           // standard deviation of one spin's win, in stakes
  double meanMultiplier = 0;     // the mean factor applied to a spin's line wins
  int states = 0;                // carried states the long run visits
  uint64_t combinations = 0;     // stop combinations enumerated
  // One spin's win in stakes and its probability, wins above 0, ascending.
  std::vector<std::pair<double, double>> winDistribution;
};

// Enumerates and solves. `threads` 0 uses every core. Fails (with a reason)
// when the long run has no paid spins or depends on chance (more than one
// closed set of states can be reached).
std::optional<ExactFigures> exactFigures(const ReelSet& reels, std::string& error, int threads = 0);

}  // namespace slotmaths
