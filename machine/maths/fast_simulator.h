// FastSimulator: plays a machine's spins without the engine, drawing from the
// game's own random source call for call (five stops from reel 0 to reel 4,
// then the advert counter's draw after every spin that pays), so a run with a
// seed plays exactly the spins of the game's headless run with that seed.
// Paylines are found with bit masks: for reel 0 on one stop and another reel
// on another, the lines on which the two reels show the same symbol; a spin
// ANDs four of them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "machine/maths/reel_set.h"
#include "platform/random.h"

namespace slotmaths {

// The name of the game's random stream that a machine's reels draw from.
std::string reelStreamName(const std::string& machine);

// What a run of spins adds up to. Sums merge by adding.
struct SimTotals {
  uint64_t spins = 0, paidSpins = 0, hits = 0, bigWins = 0, awards = 0;
  long double winStakes = 0, winStakes2 = 0;  // one spin's win in stakes, summed and squared
  // Batches of kBatchSpins spins, for the interval: win and stakes taken of
  // each batch, their squares and products, summed.
  uint64_t batches = 0;
  long double bw = 0, bs = 0, bw2 = 0, bs2 = 0, bws = 0;
  void add(const SimTotals& o);
};

// One spin as the spin log shows it.
struct SpinRecord {
  uint64_t stake = 0;
  bool free = false;
  int32_t stops[kReels]{};
  LineWin lines[kLines];
  int lineCount = 0;
  uint64_t win = 0;
  int32_t applied[kMultipliers]{};
  int appliedCount = 0;
  int32_t bonus_count = 0, freeSpins = 0;
  bool bigWin = false;
};

class FastSimulator {
 public:
  static constexpr uint64_t kBatchSpins = 1000;

  explicit FastSimulator(const ReelSet& reels);

  // Plays `spins` spins of the machine in `state` (a fresh one carries
  // nothing) whose reels draw from `rng`; adds to `totals`. `onSpin`, if set,
  // sees every spin. Batches start afresh with every call.
  void run(platform::Random& rng, uint64_t spins, SimTotals& totals, CarriedValues& state,
           const std::function<void(const SpinRecord&)>& onSpin = nullptr) const;
  // A fresh machine with the stream the game's run with `seed` gives it.
  void runSeed(uint64_t seed, uint64_t spins, SimTotals& totals,
               const std::function<void(const SpinRecord&)>& onSpin = nullptr) const;
  // How several seeds are played interleaved: with the AVX2 lanes where the
  // processor has them (Auto), or in plain code (Portable); both give the
  // same totals.
  enum class Draws { Auto, Portable };
  // Seeds firstSeed, firstSeed + 1, ... (seedCount of them), `spins` spins
  // each: adds to `totals` what runSeed gives for each seed on totals of its
  // own, in seed order. kLanes seeds are played at a time, interleaved.
  void runSeeds(uint64_t firstSeed, uint64_t seedCount, uint64_t spins, SimTotals& totals,
                Draws draws = Draws::Auto) const;
  // The same for streams given as they are: each plays `spins` spins of a
  // fresh machine as run would, and is left where its run ends.
  void runStreams(platform::Random* streams, uint64_t count, uint64_t spins, SimTotals& totals,
                  Draws draws = Draws::Auto) const;
  // Whether this processor has the AVX2 lanes.
  static bool hasVectorDraws();

  const ReelSet& reels() const { return reels_; }

  // Seeds played interleaved in one thread.
  static constexpr int kLanes = 8;

 private:
  // kWithMultipliers false: no multiplier can be collected or come due.
  template <bool kRecord, bool kWithMultipliers>
  void play(platform::Random& rng, uint64_t spins, SimTotals& totals, CarriedValues& state,
            const std::function<void(const SpinRecord&)>* onSpin) const;

  ReelSet reels_;
  bool hasMultipliers_ = false;  // some stop shows a multiplier symbol
  // [r - 1][stop of reel 0 * stops + stop of reel r]: the paylines whose
  // cells on reel 0 and reel r show the same symbol, and what the column of
  // reel r (for r = 1 with reel 0's) holds for the bonus scan, in one word
  // (the .cpp has its layout).
  std::vector<uint32_t> same_[kReels - 1];
};

// Plays seeds firstSeed, firstSeed + 1, ... for runSpins spins each (the last
// run shorter where `spins` ends in it) until `spins` spins, on `threads`
// threads. The seeds are cut into blocks that depend on the run alone, and
// the blocks' totals are added in seed order: the result is the same to the
// last bit whatever the number of threads.
SimTotals simulateSeeds(const FastSimulator& sim, uint64_t firstSeed, uint64_t spins, uint64_t runSpins, int threads);

}  // namespace slotmaths
