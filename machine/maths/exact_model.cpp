#include "machine/maths/exact_model.h"

#include <algorithm>
#include <atomic>
#include <bitset>
#include <cmath>
#include <map>
#include <thread>

namespace slotmaths {

namespace {

// Bonus symbols in a grid matter up to five (a count of 0 to 4 plus five
// always awards); multiplier symbols as a mask of three bits.
constexpr int kBonusClasses = 6;
constexpr int kClasses = kBonusClasses * 8;
// Line wins of a grid as (threes, fours, fives), each 0 to 20.
constexpr int kSide = kLines + 1;
constexpr int kTriples = kSide * kSide * kSide;

int classOf(int bonus, int mask) { return std::min(bonus, kBonusClasses - 1) * 8 + mask; }
int tripleOf(int n3, int n4, int n5) { return (n3 * kSide + n4) * kSide + n5; }

struct Counts {
  std::vector<uint64_t> byClass = std::vector<uint64_t>(kClasses);
  std::vector<uint64_t> byTriple = std::vector<uint64_t>(kTriples);
};

// The stops of one reel grouped by the rows in which they show each of up to
// three symbols: (rows of the first | rows of the second << 3 | rows of the
// third << 6, number of stops).
using StopGroups = std::vector<std::pair<int, uint64_t>>;

StopGroups groupStops(const ReelSet& rs, const uint8_t* sym, int count) {
  std::map<int, uint64_t> g;
  for (int k = 0; k < rs.stops(); ++k) {
    int key = 0;
    for (int i = 0; i < count; ++i) key |= rs.rowsShowing(k, sym[i]) << (3 * i);
    ++g[key];
  }
  return StopGroups(g.begin(), g.end());
}

// The line wins of every combination with reel 0 on `k0`. Reels 0 to 2
// decide which paylines can win at all; reels 3 and 4 then matter only by
// the rows they show the open lines' symbols in, so their stops are taken in
// groups (cached per set of symbols).
void enumerateFrom(const ReelSet& rs, int k0, Counts& out, std::map<int, StopGroups>& groups) {
  const int n = rs.stops(), symbols = int(rs.symbols().size());
  const int dc = rs.distinctCount(k0);
  uint8_t sym[kRows];
  uint32_t open[kRows];
  uint64_t none = 0;
  for (int k1 = 0; k1 < n; ++k1)
    for (int k2 = 0; k2 < n; ++k2) {
      int opened = 0;
      for (int d = 0; d < dc; ++d) {
        const uint8_t s = rs.distinctIn(k0)[d];
        const uint32_t m = rs.linesShowing(0, k0, s) & rs.linesShowing(1, k1, s) & rs.linesShowing(2, k2, s);
        if (m) sym[opened] = s, open[opened++] = m;
      }
      if (opened == 0) {
        ++none;
        continue;
      }
      int key = opened;
      for (int i = 0; i < opened; ++i) key = key * symbols + sym[i];
      auto it = groups.find(key);
      if (it == groups.end()) it = groups.emplace(key, groupStops(rs, sym, opened)).first;
      const StopGroups& g = it->second;
      for (auto [rows3, c3] : g) {
        uint32_t cont[kRows];
        int three = 0, continued = 0;
        for (int i = 0; i < opened; ++i) {
          cont[i] = open[i] & rs.linesThroughRows(3, (rows3 >> (3 * i)) & 7);
          three += __builtin_popcount(open[i] & ~cont[i]);
          continued += __builtin_popcount(cont[i]);
        }
        if (continued == 0) {
          out.byTriple[tripleOf(three, 0, 0)] += c3 * uint64_t(n);
          continue;
        }
        for (auto [rows4, c4] : g) {
          int n5 = 0;
          for (int i = 0; i < opened; ++i)
            n5 += __builtin_popcount(cont[i] & rs.linesThroughRows(4, (rows4 >> (3 * i)) & 7));
          out.byTriple[tripleOf(three, continued - n5, n5)] += c3 * c4;
        }
      }
    }
  out.byTriple[0] += none * uint64_t(n) * uint64_t(n);
}

// The grids by class: bonus cells and multiplier symbols of the five reels
// add up independently of the paylines, so their histogram is the five-fold
// convolution of one reel's.
std::vector<uint64_t> classesOf(const ReelSet& rs) {
  std::vector<uint64_t> one(4 * 8), all(16 * 8);
  for (int k = 0; k < rs.stops(); ++k) ++one[rs.bonusIn(k) * 8 + rs.multipliersIn(k)];
  all[0] = 1;
  for (int r = 0; r < kReels; ++r) {
    std::vector<uint64_t> next(16 * 8);
    for (int b = 0; b < 16; ++b)
      for (int m = 0; m < 8; ++m)
        if (uint64_t c = all[b * 8 + m])
          for (int b1 = 0; b1 < 4 && b + b1 < 16; ++b1)
            for (int m1 = 0; m1 < 8; ++m1) next[(b + b1) * 8 + (m | m1)] += c * one[b1 * 8 + m1];
    all = std::move(next);
  }
  std::vector<uint64_t> byClass(kClasses);
  for (int b = 0; b < 16; ++b)
    for (int m = 0; m < 8; ++m) byClass[classOf(b, m)] += all[b * 8 + m];
  return byClass;
}

Counts enumerate(const ReelSet& rs, int threads) {
  const int n = rs.stops();
  if (threads <= 0) threads = int(std::max(1u, std::thread::hardware_concurrency()));
  threads = std::min(threads, n);
  std::vector<Counts> parts(threads);
  std::atomic<int> next{0};
  auto work = [&](int t) {
    std::map<int, StopGroups> groups;
    for (int k0; (k0 = next.fetch_add(1)) < n;) enumerateFrom(rs, k0, parts[t], groups);
  };
  std::vector<std::thread> pool;
  for (int t = 1; t < threads; ++t) pool.emplace_back(work, t);
  work(0);
  for (auto& th : pool) th.join();
  Counts total = std::move(parts[0]);
  for (int t = 1; t < threads; ++t)
    for (int i = 0; i < kTriples; ++i) total.byTriple[i] += parts[t].byTriple[i];
  total.byClass = classesOf(rs);
  return total;
}

// ---- the chain over carried states ----
// A state after a spin: bonus count 0-4, free spins left 0-5, and the mask of
// multipliers collected in that spin (applied to the next).
constexpr int kStates = 5 * 6 * 8;
int stateOf(int bonus, int free, int mask) { return (mask * 6 + free) * 5 + bonus; }
int bonusOf(int s) { return s % 5; }
int freeOf(int s) { return (s / 5) % 6; }
int maskOf(int s) { return s / 30; }

int factorOf(const ReelSet& rs, int mask) {
  int f = 1;
  for (int m = 0; m < kMultipliers; ++m)
    if (mask & (1 << m)) f *= rs.factor(m);
  return f;
}

// The state after a spin that starts in `s` and shows a grid of class `c`;
// `awarded` says whether it awarded free spins.
int step(int s, int c, bool& awarded) {
  const int bonusInGrid = c / 8, mask = c % 8;
  int bonus = bonusOf(s), free = freeOf(s);
  if (free > 0) --free;  // counted off as the spin starts
  awarded = false;
  if (free == 0) {
    bonus += bonusInGrid;
    if (bonus >= kBonusSymbolsForFreeSpins) {
      awarded = true;
      bonus = 0;
      free = kFreeSpinsAwarded;
    }
  }
  // Pending multipliers block their own symbols; the others are collected.
  return stateOf(bonus, free, mask & ~maskOf(s));
}

// Solves pi = pi T on the states `in` (a closed class), sum pi = 1.
std::vector<double> stationary(const std::vector<std::vector<double>>& T, const std::vector<int>& in) {
  const int n = int(in.size());
  std::vector<std::vector<double>> a(n, std::vector<double>(n + 1, 0.0));
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) a[j][i] = T[in[i]][in[j]] - (i == j ? 1.0 : 0.0);
  }
  for (int i = 0; i < n; ++i) a[n - 1][i] = 1.0;
  a[n - 1][n] = 1.0;
  for (int col = 0; col < n; ++col) {
    int piv = col;
    for (int r = col + 1; r < n; ++r)
      if (std::fabs(a[r][col]) > std::fabs(a[piv][col])) piv = r;
    std::swap(a[col], a[piv]);
    for (int r = 0; r < n; ++r) {
      if (r == col || a[r][col] == 0) continue;
      const double f = a[r][col] / a[col][col];
      for (int k = col; k <= n; ++k) a[r][k] -= f * a[col][k];
    }
  }
  std::vector<double> pi(n);
  for (int i = 0; i < n; ++i) pi[i] = a[i][n] / a[i][i];
  return pi;
}

}  // namespace

std::optional<ExactFigures> exactFigures(const ReelSet& rs, std::string& error, int threads) {
  const Counts counts = enumerate(rs, threads);
  ExactFigures f;
  const double n = rs.stops();
  const double total = n * n * n * n * n;
  f.combinations = 0;
  for (uint64_t c : counts.byClass) f.combinations += c;

  std::vector<double> q(kClasses);
  for (int c = 0; c < kClasses; ++c) q[c] = double(counts.byClass[c]) / total;

  std::vector<std::vector<double>> T(kStates, std::vector<double>(kStates, 0.0));
  std::vector<std::bitset<kStates>> reach(kStates);
  std::vector<double> awardChance(kStates, 0.0);
  for (int s = 0; s < kStates; ++s)
    for (int c = 0; c < kClasses; ++c) {
      if (q[c] == 0) continue;
      bool awarded = false;
      const int t = step(s, c, awarded);
      T[s][t] += q[c];
      reach[s].set(t);
      if (awarded) awardChance[s] += q[c];
    }
  // Transitive closure: reach[s] becomes every state reachable from s.
  for (int k = 0; k < kStates; ++k)
    for (int s = 0; s < kStates; ++s)
      if (reach[s][k]) reach[s] |= reach[k];
  const int start = stateOf(0, 0, 0);
  std::bitset<kStates> fromStart = reach[start];
  fromStart.set(start);
  // Recurrent states: every state they reach reaches them back.
  std::vector<int> recurrent;
  for (int s = 0; s < kStates; ++s) {
    if (!fromStart[s]) continue;
    bool back = true;
    for (int t = 0; t < kStates && back; ++t)
      if (reach[s][t] && !reach[t][s]) back = false;
    if (back && reach[s][s]) recurrent.push_back(s);
  }
  if (recurrent.empty()) return error = "the machine has no long run", std::nullopt;
  for (int s : recurrent)
    if (!reach[recurrent[0]][s])
      return error = "the long run depends on chance: the carried states fall into separate closed sets", std::nullopt;

  const std::vector<double> pi = stationary(T, recurrent);
  f.states = int(recurrent.size());
  double paid = 0, awards = 0, mu = 0, mu2 = 0;
  std::map<int, double> byFactor;
  for (std::size_t i = 0; i < recurrent.size(); ++i) {
    const int s = recurrent[i];
    if (freeOf(s) == 0) paid += pi[i];
    awards += pi[i] * awardChance[s];
    const double factor = factorOf(rs, maskOf(s));
    mu += pi[i] * factor;
    mu2 += pi[i] * factor * factor;
    byFactor[int(factor)] += pi[i];
  }
  if (paid <= 0) return error = "every spin of the long run is free, so no stake is ever taken", std::nullopt;

  // The grid does not depend on the carried state, only the factor does.
  const double stake = double(rs.rules().stake);
  long double w = 0, w2 = 0, hits = 0;
  std::map<uint64_t, double> wins;  // line wins before multipliers, money
  for (int n3 = 0; n3 < kSide; ++n3)
    for (int n4 = 0; n3 + n4 < kSide; ++n4)
      for (int n5 = 0; n3 + n4 + n5 < kSide; ++n5) {
        const uint64_t c = counts.byTriple[tripleOf(n3, n4, n5)];
        if (!c) continue;
        const uint64_t money = n3 * rs.pay(3) + n4 * rs.pay(4) + n5 * rs.pay(5);
        const long double p = (long double)c / total;
        w += p * money;
        w2 += p * (long double)money * money;
        if (money) {
          hits += p;
          wins[money] += double(p);
        }
      }
  const double unit = stake > 0 ? stake : 1.0;
  f.meanMultiplier = mu;
  f.meanWinStakes = double(w) * mu / unit;
  f.sdStakes = std::sqrt(std::max(0.0, double(w2) * mu2 / (unit * unit) - f.meanWinStakes * f.meanWinStakes));
  f.returnRate = stake > 0 ? f.meanWinStakes / paid : 0;
  f.hitRate = double(hits);
  f.freeSpinShare = 1 - paid;
  f.awardsPerPaidSpin = awards / paid;
  std::map<double, double> dist;
  for (auto [money, p] : wins)
    for (auto [factor, weight] : byFactor) {
      const uint64_t paidOut = money * uint64_t(factor);
      if (isBigWin(paidOut, rs.rules().stake)) f.bigWinRate += p * weight;
      dist[double(paidOut) / unit] += p * weight;
    }
  f.winDistribution.assign(dist.begin(), dist.end());
  return f;
}

}  // namespace slotmaths
