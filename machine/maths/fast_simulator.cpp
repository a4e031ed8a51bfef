#include "machine/maths/fast_simulator.h"

namespace slotmaths {

std::string reelStreamName(const std::string& machine) { return "reels:" + machine; }

void SimTotals::add(const SimTotals& o) {
  spins += o.spins;
  paidSpins += o.paidSpins;
  hits += o.hits;
  bigWins += o.bigWins;
  awards += o.awards;
  winStakes += o.winStakes;
  winStakes2 += o.winStakes2;
  batches += o.batches;
  bw += o.bw;
  bs += o.bs;
  bw2 += o.bw2;
  bs2 += o.bs2;
  bws += o.bws;
}

FastSimulator::FastSimulator(const ReelSet& reels) : reels_(reels) {
  const int n = reels_.stops(), lines = reels_.lineCount();
  heads_.resize(std::size_t(n) * n * n);
  lineSymbol_.resize(std::size_t(n) * kLines);
  for (int k0 = 0; k0 < n; ++k0)
    for (int p = 0; p < lines; ++p) lineSymbol_[k0 * kLines + p] = reels_.column(k0)[reels_.lineRow(p, 0)];
  for (int k0 = 0; k0 < n; ++k0)
    for (int k1 = 0; k1 < n; ++k1)
      for (int k2 = 0; k2 < n; ++k2) {
        Head h{0, uint8_t(reels_.bonusIn(k0) + reels_.bonusIn(k1) + reels_.bonusIn(k2)),
               uint8_t(reels_.multipliersIn(k0) | reels_.multipliersIn(k1) | reels_.multipliersIn(k2))};
        for (int p = 0; p < lines; ++p) {
          const uint8_t s = lineSymbol_[k0 * kLines + p];
          if (reels_.column(k1)[reels_.lineRow(p, 1)] == s && reels_.column(k2)[reels_.lineRow(p, 2)] == s)
            h.lines |= 1u << p;
        }
        heads_[(std::size_t(k0) * n + k1) * n + k2] = h;
      }
}

template <bool kRecord>
void FastSimulator::play(platform::Random& rng, uint64_t spins, SimTotals& t, CarriedValues& values,
                         const std::function<void(const SpinRecord&)>* onSpin) const {
  const int n = reels_.stops();
  const uint64_t stake = reels_.spec().stake;
  const double perStake = stake ? 1.0 / double(stake) : 0.0;
  const uint64_t pay[6] = {0, 0, 0, reels_.pay(3), reels_.pay(4), reels_.pay(5)};
  const Carried c = values.ref();
  SpinRecord rec;
  double batchWin = 0, batchStakes = 0;
  uint64_t inBatch = 0;
  for (uint64_t i = 0; i < spins; ++i) {
    const bool free = startSpin(c);
    int32_t k[kReels];
    for (int r = 0; r < kReels; ++r) k[r] = rng.range(0, n);
    const Head& h = heads_[(std::size_t(k[0]) * n + k[1]) * n + k[2]];

    // The bonus scan over the whole grid at once: pending multipliers block
    // their symbols, bonus symbols count only with no free spins left, and
    // reaching five awards the free spins and empties the count.
    const int mask = h.multipliers | reels_.multipliersIn(k[3]) | reels_.multipliersIn(k[4]);
    for (int m = 0; m < kMultipliers; ++m)
      if ((mask >> m & 1) && !values.multi[m]) {
        values.winmultiplicator[m] *= kMultiplierFactor[m];
        values.multi[m] = true;
      }
    bool awarded = false;
    if (values.freeSpins == 0) {
      values.bonus_count += h.bonus + reels_.bonusIn(k[3]) + reels_.bonusIn(k[4]);
      if (values.bonus_count >= kBonusSymbolsForFreeSpins) {
        awarded = true;
        values.bonus_count = 0;
        values.freeSpins = kFreeSpinsAwarded;
      }
    }

    uint64_t win = 0;
    int lineCount = 0;
    for (uint32_t open = h.lines; open; open &= open - 1) {
      const int p = __builtin_ctz(open);
      const uint8_t s = lineSymbol_[k[0] * kLines + p];
      const int count = reels_.column(k[3])[reels_.lineRow(p, 3)] != s   ? 3
                        : reels_.column(k[4])[reels_.lineRow(p, 4)] != s ? 4
                                                                          : 5;
      win += pay[count];
      if constexpr (kRecord) rec.lines[lineCount++] = {p, 0, count};
    }
    int32_t applied[kMultipliers];
    const int appliedCount = applyMultipliers(c, win, applied);
    // The advert counter's draw: the game makes it after every spin that pays.
    if (win != 0) rng.range(13, 25);

    const bool big = isBigWin(win, stake);
    ++t.spins;
    t.paidSpins += free ? 0 : 1;
    t.awards += awarded ? 1 : 0;
    double w = 0;
    if (win != 0) {
      ++t.hits;
      t.bigWins += big ? 1 : 0;
      w = double(win) * perStake;
      t.winStakes += w;
      t.winStakes2 += (long double)w * w;
    }
    batchWin += w;
    batchStakes += free ? 0 : 1;
    if (++inBatch == kBatchSpins) {
      ++t.batches;
      t.bw += batchWin;
      t.bs += batchStakes;
      t.bw2 += (long double)batchWin * batchWin;
      t.bs2 += (long double)batchStakes * batchStakes;
      t.bws += (long double)batchWin * batchStakes;
      batchWin = batchStakes = 0;
      inBatch = 0;
    }

    if constexpr (kRecord) {
      rec.stake = stake;
      rec.free = free;
      for (int r = 0; r < kReels; ++r) rec.stops[r] = k[r];
      rec.lineCount = lineCount;
      rec.win = win;
      rec.appliedCount = appliedCount;
      for (int a = 0; a < appliedCount; ++a) rec.applied[a] = applied[a];
      rec.bonus_count = values.bonus_count;
      rec.freeSpins = values.freeSpins;
      rec.bigWin = big;
      (*onSpin)(rec);
    }
  }
}

void FastSimulator::run(platform::Random& rng, uint64_t spins, SimTotals& totals, CarriedValues& state,
                        const std::function<void(const SpinRecord&)>& onSpin) const {
  if (onSpin)
    play<true>(rng, spins, totals, state, &onSpin);
  else
    play<false>(rng, spins, totals, state, nullptr);
}

void FastSimulator::runSeed(uint64_t seed, uint64_t spins, SimTotals& totals,
                            const std::function<void(const SpinRecord&)>& onSpin) const {
  platform::Random rng(platform::Random::streamSeed(seed, reelStreamName(reels_.spec().name)));
  CarriedValues fresh;
  run(rng, spins, totals, fresh, onSpin);
}

}  // namespace slotmaths
