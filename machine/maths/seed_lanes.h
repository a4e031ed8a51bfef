// Several seeds of one machine played side by side in one thread, each lane
// exactly as FastSimulator::run plays its seed from a fresh machine: the same
// draws in the same order, the same carried values, the same sums added in
// the same order. One way draws and evaluates four lanes at a time in AVX2;
// the other is plain code for any processor. FastSimulator::runSeeds is the
// way in.
#pragma once

#include <cstdint>

#include "machine/maths/fast_simulator.h"

namespace slotmaths {

// What a lane reads. The payline words are those of FastSimulator's tables.
struct LaneTables {
  const uint32_t* same[kReels - 1]{};
  uint32_t stops = 0, stopLimit = 0;          // range(0, stops): a draw whose low part is below the limit is rejected
  uint32_t advertSpan = 0, advertLimit = 0;   // the same for the advert counter's range(13, 25)
  uint64_t pay3 = 0, pay4Step = 0, pay5Step = 0;  // pay(3), pay(4) - pay(3), pay(5) - pay(4), modulo 2^64
  uint64_t bigFrom = 0;                           // 8 stakes: a win of this or more is big
  double perStake = 0;
  uint64_t factor[8]{};    // [multipliers due, bit m]: the product of their factors
  bool multipliers = false;  // some stop shows a multiplier symbol
};

// The words of the payline tables: the lines in the low bits, the other
// reel's multiplier symbols (bit m) and bonus cells above; reel 1's words
// hold reel 0's as well (bonus cells 0 to 6).
constexpr int kMultiplierShift = 24, kBonusShift = 28;
constexpr uint32_t kLineBits = (1u << kLines) - 1;
static_assert(kLines <= kMultiplierShift && kMultipliers <= kBonusShift - kMultiplierShift && 2 * kRows < 16);

// Lemire's limit for a span: a draw whose low part is below it is rejected.
inline uint32_t lemireLimit(uint32_t span) { return uint32_t(-span) % span; }

// Whether this processor has what the AVX2 lanes need.
bool hasVectorLanes();

// Plays `spins` spins of a fresh machine on each of `lanes` streams (4 or
// 8), from the state each of rngs[0 .. lanes - 1] is on; adds each lane's
// totals to totals[lane] and leaves each stream where its lane stopped.
void playLanes(const LaneTables& tb, int lanes, bool vector, platform::Random* rngs, uint64_t spins, SimTotals* totals);

}  // namespace slotmaths
