#include "machine/maths/fast_simulator.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "machine/maths/seed_lanes.h"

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
  for (int k = 0; k < n; ++k) hasMultipliers_ = hasMultipliers_ || reels_.multipliersIn(k) != 0;
  for (int r = 1; r < kReels; ++r) {
    std::vector<uint32_t>& same = same_[r - 1];
    same.assign(std::size_t(n) * std::size_t(n), 0);
    for (int k0 = 0; k0 < n; ++k0)
      for (int kr = 0; kr < n; ++kr) {
        uint32_t lines = 0;
        for (int p = 0; p < reels_.lineCount(); ++p)
          if (reels_.column(k0)[reels_.lineRow(p, 0)] == reels_.column(kr)[reels_.lineRow(p, r)])
            lines |= 1u << p;
        const bool withReel0 = r == 1;
        const uint32_t multipliers = uint32_t(reels_.multipliersIn(kr) | (withReel0 ? reels_.multipliersIn(k0) : 0));
        const uint32_t bonus = uint32_t(reels_.bonusIn(kr) + (withReel0 ? reels_.bonusIn(k0) : 0));
        same[std::size_t(k0) * std::size_t(n) + std::size_t(kr)] =
            lines | multipliers << kMultiplierShift | bonus << kBonusShift;
      }
  }
}

template <bool kRecord, bool kWithMultipliers>
void FastSimulator::play(platform::Random& stream, uint64_t spins, SimTotals& t, CarriedValues& values,
                         const std::function<void(const SpinRecord&)>* onSpin) const {
  // A copy the compiler can keep in registers; written back at the end.
  platform::Random rng = stream;
  const int n = reels_.stops();
  const uint64_t stake = reels_.rules().stake;
  const double perStake = stake ? 1.0 / double(stake) : 0.0;
  const uint64_t pay[6] = {0, 0, 0, reels_.pay(3), reels_.pay(4), reels_.pay(5)};
  const int32_t factor[kMultipliers] = {reels_.factor(0), reels_.factor(1), reels_.factor(2)};
  const Carried c = values.ref();
  SpinRecord rec;
  // The tables' data, held in locals: through the vectors the compiler
  // reloads them from memory on every spin.
  const uint32_t* const same[kReels - 1] = {same_[0].data(), same_[1].data(), same_[2].data(),
                                            same_[3].data()};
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
    // One word per other reel: its payline mask with reel 0, and above it
    // what that reel's column (and for reel 1 reel 0's) holds for the bonus scan.
    const std::size_t from = std::size_t(k0) * std::size_t(n);
    const uint32_t e1 = same[0][from + std::size_t(k1)], e2 = same[1][from + std::size_t(k2)],
                   e3 = same[2][from + std::size_t(k3)], e4 = same[3][from + std::size_t(k4)];

    // The bonus scan over the whole grid at once: pending multipliers block
    // their symbols, bonus symbols count only with no free spins left, and
    // reaching five awards the free spins and empties the count.
    const int mask = kWithMultipliers ? int(((e1 | e2 | e3 | e4) >> kMultiplierShift) & 7u) : 0;
    if (kWithMultipliers && mask)
      for (int m = 0; m < kMultipliers; ++m)
        if ((mask >> m & 1) && !values.multi[m]) {
          values.winmultiplicator[m] *= factor[m];
          values.multi[m] = true;
        }
    bool awarded = false;
    if (values.freeSpins == 0) {
      values.bonus_count +=
          int((e1 >> kBonusShift) + (e2 >> kBonusShift) + (e3 >> kBonusShift) + (e4 >> kBonusShift));
      if (values.bonus_count >= kBonusSymbolsForFreeSpins) {
        awarded = true;
        values.bonus_count = 0;
        values.freeSpins = kFreeSpinsAwarded;
      }
    }

    // Paylines: a line wins three where reels 1 and 2 show reel 0's symbol
    // on it, four where reel 3 does too, five where reel 4 does as well.
    const uint32_t three = e1 & e2 & kLineBits;
    const uint32_t four = three & e3;
    const uint32_t five = four & e4;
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
    // Most spins carry no multiplier: with none collected and none due the
    // count would change nothing.
    const bool pending = kWithMultipliers && (values.multi[0] || values.multi[1] || values.multi[2] ||
                                              values.wincounter[0] >= 2 || values.wincounter[1] >= 2 ||
                                              values.wincounter[2] >= 2);
    const int appliedCount = pending ? applyMultipliers(c, win, applied) : 0;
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
  // A strip with no multiplier symbols, on a machine that carries none
  // collected or due, never meets one: that run leaves the multipliers out.
  const bool carried = state.multi[0] || state.multi[1] || state.multi[2] || state.wincounter[0] != 0 ||
                       state.wincounter[1] != 0 || state.wincounter[2] != 0;
  if (onSpin)
    play<true, true>(rng, spins, totals, state, &onSpin);
  else if (hasMultipliers_ || carried)
    play<false, true>(rng, spins, totals, state, nullptr);
  else
    play<false, false>(rng, spins, totals, state, nullptr);
}

void FastSimulator::runSeed(uint64_t seed, uint64_t spins, SimTotals& totals,
                            const std::function<void(const SpinRecord&)>& onSpin) const {
  platform::Random rng(platform::Random::streamSeed(seed, reelStreamName(reels_.rules().name)));
  CarriedValues fresh;
  run(rng, spins, totals, fresh, onSpin);
}

}  // namespace slotmaths

namespace slotmaths {

bool FastSimulator::hasVectorDraws() { return hasVectorLanes(); }

void FastSimulator::runStreams(platform::Random* streams, uint64_t count, uint64_t spins, SimTotals& totals,
                               Draws draws) const {
  const int n = reels_.stops();
  const uint64_t stake = reels_.rules().stake;
  LaneTables tb;
  for (int r = 0; r < kReels - 1; ++r) tb.same[r] = same_[r].data();
  tb.stops = uint32_t(n);
  tb.stopLimit = lemireLimit(uint32_t(n));
  tb.advertSpan = 25 - 13;
  tb.advertLimit = lemireLimit(tb.advertSpan);
  tb.pay3 = reels_.pay(3);
  tb.pay4Step = reels_.pay(4) - reels_.pay(3);
  tb.pay5Step = reels_.pay(5) - reels_.pay(4);
  tb.bigFrom = 8 * stake;
  tb.perStake = stake ? 1.0 / double(stake) : 0.0;
  tb.multipliers = hasMultipliers_;
  for (int due = 0; due < 8; ++due) {
    tb.factor[due] = 1;
    for (int m = 0; m < kMultipliers; ++m)
      if (due >> m & 1) tb.factor[due] *= uint64_t(int64_t(reels_.factor(m)));
  }
  const bool vector = draws == Draws::Auto && hasVectorDraws();
  // kLanes streams at a time, then four; the few left over one by one.
  uint64_t i = 0;
  for (const int lanes : {kLanes, 4})
    for (; count - i >= uint64_t(lanes); i += uint64_t(lanes)) {
      SimTotals own[kLanes];
      playLanes(tb, lanes, vector, streams + i, spins, own);
      for (int l = 0; l < lanes; ++l) totals.add(own[l]);
    }
  for (; i < count; ++i) {
    SimTotals one;
    CarriedValues fresh;
    run(streams[i], spins, one, fresh);
    totals.add(one);
  }
}

void FastSimulator::runSeeds(uint64_t firstSeed, uint64_t seedCount, uint64_t spins, SimTotals& totals,
                             Draws draws) const {
  const std::string stream = reelStreamName(reels_.rules().name);
  for (uint64_t done = 0; done < seedCount;) {
    platform::Random streams[kLanes];
    const uint64_t count = std::min<uint64_t>(kLanes, seedCount - done);
    for (uint64_t l = 0; l < count; ++l)
      streams[l] = platform::Random(platform::Random::streamSeed(firstSeed + done + l, stream));
    runStreams(streams, count, spins, totals, draws);
    done += count;
  }
}

SimTotals simulateSeeds(const FastSimulator& sim, uint64_t firstSeed, uint64_t spins, uint64_t runSpins, int threads) {
  auto ceilDiv = [](uint64_t a, uint64_t b) { return a / b + (a % b != 0 ? 1 : 0); };
  const uint64_t runs = ceilDiv(spins, runSpins), full = spins / runSpins;
  // Blocks of whole lanes, at most 65536 of them: their cut depends on the
  // run, not on the threads.
  const uint64_t lanes = uint64_t(FastSimulator::kLanes);
  const uint64_t perBlock = lanes * std::max<uint64_t>(1, ceilDiv(runs, lanes * 65536));
  const uint64_t blocks = ceilDiv(runs, perBlock);
  std::vector<SimTotals> parts(blocks);
  std::atomic<uint64_t> next{0};
  auto work = [&] {
    for (uint64_t b; (b = next.fetch_add(1)) < blocks;) {
      const uint64_t from = b * perBlock, to = from + std::min(runs - from, perBlock);
      const uint64_t whole = std::min(to, full);
      if (whole > from) sim.runSeeds(firstSeed + from, whole - from, runSpins, parts[b]);
      if (to > whole) {  // the last run, shorter
        SimTotals one;
        sim.runSeed(firstSeed + whole, spins - whole * runSpins, one);
        parts[b].add(one);
      }
    }
  };
  std::vector<std::thread> pool;
  for (int t = 1; t < threads && uint64_t(t) < blocks; ++t) pool.emplace_back(work);
  work();
  for (auto& th : pool) th.join();
  SimTotals total;
  for (const SimTotals& p : parts) total.add(p);
  return total;
}

}  // namespace slotmaths
