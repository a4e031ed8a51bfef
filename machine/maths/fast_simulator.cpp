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
  const int n = reels_.stops();
  symbolCount_ = int(reels_.symbols().size());
  for (int k = 0; k < n; ++k) {
    Stop st{uint8_t(reels_.bonusIn(k)), uint8_t(reels_.multipliersIn(k)), uint8_t(reels_.distinctCount(k)), {}};
    for (int i = 0; i < kRows; ++i) st.symbol[i] = reels_.distinctIn(k)[i];
    stops_.push_back(st);
  }
  for (int r = 0; r < kReels; ++r)
    for (int k = 0; k < n; ++k)
      for (int id = 0; id < symbolCount_; ++id) lines_[r].push_back(reels_.linesShowing(r, k, uint8_t(id)));
}

template <bool kRecord>
void FastSimulator::play(platform::Random& stream, uint64_t spins, SimTotals& t, CarriedValues& values,
                         const std::function<void(const SpinRecord&)>* onSpin) const {
  // A copy the compiler can keep in registers; written back at the end.
  platform::Random rng = stream;
  const int n = reels_.stops();
  const uint64_t stake = reels_.spec().stake;
  const double perStake = stake ? 1.0 / double(stake) : 0.0;
  const uint64_t pay[6] = {0, 0, 0, reels_.pay(3), reels_.pay(4), reels_.pay(5)};
  const Carried c = values.ref();
  SpinRecord rec;
  // The payline tables' data, held in locals: through the vectors the
  // compiler reloads them from memory on every spin.
  const uint32_t* const lines[kReels] = {lines_[0].data(), lines_[1].data(), lines_[2].data(), lines_[3].data(),
                                         lines_[4].data()};
  const Stop* const stops = stops_.data();
  const std::size_t symbols = std::size_t(symbolCount_);
  // Counted in plain integers and doubles per batch, added to the long
  // totals once a batch.
  double batchWin = 0, batchWin2 = 0, batchStakes = 0;
  uint64_t inBatch = 0, paid = 0, hits = 0, bigWins = 0, awards = 0;
  for (uint64_t i = 0; i < spins; ++i) {
    const bool free = startSpin(c);
    // Reel 0 first: the order of the game's draws.
    const int32_t k0 = rng.range(0, n), k1 = rng.range(0, n), k2 = rng.range(0, n), k3 = rng.range(0, n),
                  k4 = rng.range(0, n);
    const int32_t k[kReels] = {k0, k1, k2, k3, k4};
    const Stop* const st[kReels] = {stops + k0, stops + k1, stops + k2, stops + k3, stops + k4};

    // The bonus scan over the whole grid at once: pending multipliers block
    // their symbols, bonus symbols count only with no free spins left, and
    // reaching five awards the free spins and empties the count.
    const int mask = st[0]->multipliers | st[1]->multipliers | st[2]->multipliers | st[3]->multipliers | st[4]->multipliers;
    if (mask)
      for (int m = 0; m < kMultipliers; ++m)
        if ((mask >> m & 1) && !values.multi[m]) {
          values.winmultiplicator[m] *= kMultiplierFactor[m];
          values.multi[m] = true;
        }
    bool awarded = false;
    if (values.freeSpins == 0) {
      values.bonus_count += st[0]->bonus + st[1]->bonus + st[2]->bonus + st[3]->bonus + st[4]->bonus;
      if (values.bonus_count >= kBonusSymbolsForFreeSpins) {
        awarded = true;
        values.bonus_count = 0;
        values.freeSpins = kFreeSpinsAwarded;
      }
    }

    // Paylines: for each symbol on reel 0, the lines showing it on reels 0
    // to 2 win three; of those, the ones showing it on reel 3 win four, and
    // on reel 4 too five.
    uint32_t three = 0, four = 0, five = 0;
    const uint32_t* const l0 = lines[0] + std::size_t(k0) * symbols;
    const uint32_t* const l1 = lines[1] + std::size_t(k1) * symbols;
    const uint32_t* const l2 = lines[2] + std::size_t(k2) * symbols;
    const uint32_t* const l3 = lines[3] + std::size_t(k3) * symbols;
    const uint32_t* const l4 = lines[4] + std::size_t(k4) * symbols;
    for (int d = 0; d < st[0]->distinct; ++d) {
      const uint8_t s = st[0]->symbol[d];
      const uint32_t m3 = l0[s] & l1[s] & l2[s];
      const uint32_t m4 = m3 & l3[s];
      three |= m3;
      four |= m4;
      five |= m4 & l4[s];
    }
    uint64_t win = 0;
    int lineCount = 0;
    // Few lines win at once: walking their bits beats counting them (the
    // game's build has no popcount instruction to count with).
    for (uint32_t open = three; open; open &= open - 1) {
      const int p = __builtin_ctz(open);
      const int count = 3 + int(four >> p & 1) + int(five >> p & 1);
      win += pay[count];
      if constexpr (kRecord) rec.lines[lineCount++] = {p, 0, count};
    }
    int32_t applied[kMultipliers];
    const int appliedCount = applyMultipliers(c, win, applied);
    // The advert counter's draw: the game makes it after every spin that pays.
    if (win != 0) rng.range(13, 25);

    const bool big = isBigWin(win, stake);
    paid += free ? 0 : 1;
    awards += awarded ? 1 : 0;
    batchStakes += free ? 0 : 1;
    if (win != 0) {
      ++hits;
      bigWins += big ? 1 : 0;
      const double w = double(win) * perStake;
      batchWin += w;
      batchWin2 += w * w;
    }
    if (++inBatch == kBatchSpins) {
      ++t.batches;
      t.winStakes += batchWin;
      t.winStakes2 += batchWin2;
      t.bw += batchWin;
      t.bs += batchStakes;
      t.bw2 += (long double)batchWin * batchWin;
      t.bs2 += (long double)batchStakes * batchStakes;
      t.bws += (long double)batchWin * batchStakes;
      batchWin = batchWin2 = batchStakes = 0;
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
  // A last, short batch counts in the totals but not in the interval.
  t.winStakes += batchWin;
  t.winStakes2 += batchWin2;
  t.spins += spins;
  t.paidSpins += paid;
  t.hits += hits;
  t.bigWins += bigWins;
  t.awards += awards;
  stream = rng;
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
