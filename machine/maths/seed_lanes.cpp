#include "machine/maths/seed_lanes.h"

#include <type_traits>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace slotmaths {

namespace {

constexpr uint64_t kBatch = FastSimulator::kBatchSpins;

// One lane's counts between batches.
struct LaneCounts {
  uint64_t paid = 0, hits = 0, bigWins = 0, awards = 0;
};

// A batch of one lane ends: its sums go into the totals. `counts` packs the
// batch's hits, big wins, awards and paid spins in 16 bits each. A last,
// short batch counts in the totals but not in the interval.
inline void endBatch(SimTotals& t, LaneCounts& c, double bw, double bw2, uint64_t counts, bool full) {
  c.hits += counts & 0xffff;
  c.bigWins += counts >> 16 & 0xffff;
  c.awards += counts >> 32 & 0xffff;
  const uint64_t paid = counts >> 48;
  c.paid += paid;
  const double stakes = double(paid);
  t.winStakes += bw;
  t.winStakes2 += bw2;
  if (full) {
    ++t.batches;
    t.bw += bw;
    t.bs += stakes;
    t.bw2 += (long double)bw * bw;
    t.bs2 += (long double)stakes * stakes;
    t.bws += (long double)bw * stakes;
  }
}

inline void endRun(SimTotals& t, const LaneCounts& c, uint64_t spins) {
  t.spins += spins;
  t.paidSpins += c.paid;
  t.hits += c.hits;
  t.bigWins += c.bigWins;
  t.awards += c.awards;
}

// ---- plain code ----

inline int countLines(uint32_t x) {
  x = x - ((x >> 1) & 0x55555555u);
  x = (x & 0x33333333u) + ((x >> 2) & 0x33333333u);
  x = (x + (x >> 4)) & 0x0f0f0f0fu;
  return int((x * 0x01010101u) >> 24);
}

template <int L>
void playScalar(const LaneTables& tb, platform::Random* rngs, uint64_t spins, SimTotals* totals) {
  // Carried per lane: bonus count, free spins left, and the multipliers
  // collected the spin before (bit m), due at the end of this one. From a
  // fresh machine nothing else can be carried: a collected multiplier is
  // counted once at the end of its spin and applied at the end of the next.
  int32_t bonus[L] = {}, freeSpins[L] = {};
  uint32_t pending[L] = {};
  double batchWin[L] = {}, batchWin2[L] = {};
  uint64_t counts[L] = {};
  LaneCounts lane[L];
  const int32_t n = int32_t(tb.stops);
  for (uint64_t done = 0; done < spins;) {
    const uint64_t chunk = spins - done < kBatch ? spins - done : kBatch;
    for (uint64_t i = 0; i < chunk; ++i)
      for (int l = 0; l < L; ++l) {
        platform::Random& rng = rngs[l];
        // Reel 0 first: the order of the game's draws.
        const std::size_t from = std::size_t(rng.range(0, n)) * std::size_t(n);
        const uint32_t e1 = tb.same[0][from + std::size_t(rng.range(0, n))];
        const uint32_t e2 = tb.same[1][from + std::size_t(rng.range(0, n))];
        const uint32_t e3 = tb.same[2][from + std::size_t(rng.range(0, n))];
        const uint32_t e4 = tb.same[3][from + std::size_t(rng.range(0, n))];
        // The spin starts; bonus symbols count with no free spins left, and
        // the fifth awards them and empties the count.
        int32_t left = freeSpins[l];
        const bool free = left != 0;
        left -= free ? 1 : 0;
        const int32_t shown =
            int32_t((e1 >> kBonusShift) + (e2 >> kBonusShift) + (e3 >> kBonusShift) + (e4 >> kBonusShift));
        const int32_t counted = bonus[l] + (left == 0 ? shown : 0);
        const bool awarded = counted >= kBonusSymbolsForFreeSpins;
        bonus[l] = awarded ? 0 : counted;
        freeSpins[l] = awarded ? kFreeSpinsAwarded : left;
        // The line win: a line of three pays pay(3), one of four pay(3) +
        // (pay(4) - pay(3)), one of five that and (pay(5) - pay(4)), all
        // modulo 2^64 as the game's sum of the lines' pays.
        const uint32_t three = e1 & e2 & kLineBits, four = three & e3, five = four & e4;
        uint64_t win = tb.pay3 * uint64_t(countLines(three)) + tb.pay4Step * uint64_t(countLines(four)) +
                       tb.pay5Step * uint64_t(countLines(five));
        // The multipliers collected the spin before apply now; those shown
        // and not pending are collected for the next spin.
        const uint32_t due = pending[l];
        win *= tb.factor[due];
        pending[l] = ((e1 | e2 | e3 | e4) >> kMultiplierShift & 7u) & ~due;
        const bool pays = win != 0;
        const bool big = pays && win >= tb.bigFrom;
        counts[l] += uint64_t(pays) | uint64_t(big) << 16 | uint64_t(awarded) << 32 | uint64_t(!free) << 48;
        // A spin that pays nothing adds +0.0: the sums stay as they were.
        const double w = double(win) * tb.perStake;
        batchWin[l] += w;
        batchWin2[l] += w * w;
        // The advert counter's draw: the game makes it after every spin that pays.
        if (pays) rng.range(13, 25);
      }
    done += chunk;
    for (int l = 0; l < L; ++l) {
      endBatch(totals[l], lane[l], batchWin[l], batchWin2[l], counts[l], chunk == kBatch);
      batchWin[l] = batchWin2[l] = 0;
      counts[l] = 0;
    }
  }
  for (int l = 0; l < L; ++l) endRun(totals[l], lane[l], spins);
}

// ---- AVX2: four lanes to a register, one 64-bit word each ----
#if defined(__x86_64__)
#define AVX2 __attribute__((target("avx2")))
#define AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline

AVX2_INLINE __m256i rotl(__m256i x, int k) {
  return _mm256_or_si256(_mm256_slli_epi64(x, k), _mm256_srli_epi64(x, 64 - k));
}

// xoshiro256** on four streams, one to a 64-bit lane: no 64-bit multiply is
// needed, x * 5 = 4x + x and x * 9 = 8x + x, the doublings by adds (this
// processor has more units that add than shift, and the rotations and the
// stops' shifts keep the shifting ones busy).
struct Streams {
  __m256i s0, s1, s2, s3;
};

AVX2_INLINE __m256i next(Streams& s) {
  const __m256i s1 = s.s1;
  const __m256i twice = _mm256_add_epi64(s1, s1);
  const __m256i times5 = _mm256_add_epi64(_mm256_add_epi64(twice, twice), s1);
  const __m256i r = rotl(times5, 7);
  const __m256i r2 = _mm256_add_epi64(r, r), r4 = _mm256_add_epi64(r2, r2);
  const __m256i result = _mm256_add_epi64(_mm256_add_epi64(r4, r4), r);
  const __m256i t = _mm256_slli_epi64(s1, 17);
  s.s2 = _mm256_xor_si256(s.s2, s.s0);
  s.s3 = _mm256_xor_si256(s.s3, s.s1);
  s.s1 = _mm256_xor_si256(s.s1, s.s2);
  s.s0 = _mm256_xor_si256(s.s0, s.s3);
  s.s2 = _mm256_xor_si256(s.s2, t);
  s.s3 = rotl(s.s3, 45);
  return result;
}

// The lanes of `on` from b, the others from a.
AVX2_INLINE Streams blend(const Streams& a, const Streams& b, __m256i on) {
  return {_mm256_blendv_epi8(a.s0, b.s0, on), _mm256_blendv_epi8(a.s1, b.s1, on), _mm256_blendv_epi8(a.s2, b.s2, on),
          _mm256_blendv_epi8(a.s3, b.s3, on)};
}

// All ones in the lanes whose bit is set in `bits` (bit l for lane l).
AVX2_INLINE __m256i laneMask(int bits) {
  const __m256i bit = _mm256_set_epi64x(8, 4, 2, 1);
  return _mm256_cmpeq_epi64(_mm256_and_si256(_mm256_set1_epi64x(bits), bit), bit);
}

// Lemire's product of the draw's high word and the span: the stop in the
// high half, the part that decides rejection in the low half. (The high
// word is moved down by a shuffle, which leaves the shift unit to xoshiro.)
AVX2_INLINE __m256i lemire(__m256i draw, __m256i span) {
  return _mm256_mul_epu32(_mm256_shuffle_epi32(draw, 0xf5), span);
}

// The lanes (bits) whose low half is below the limit: those draws are rejected.
AVX2_INLINE int rejected(__m256i m, __m256i limit) {
  const __m256i low = _mm256_and_si256(m, _mm256_set1_epi64x(0xffffffffll));
  return _mm256_movemask_pd(_mm256_castsi256_pd(_mm256_cmpgt_epi64(limit, low)));
}

// Draws again on the lanes of `bad` only, until none is rejected; the other
// lanes stay where they are.
AVX2_INLINE void redraw(Streams& s, __m256i& m, int bad, __m256i span, __m256i limit) {
  while (bad) {
    Streams t = s;
    const __m256i again = lemire(next(t), span);
    const __m256i on = laneMask(bad);
    s = blend(s, t, on);
    m = _mm256_blendv_epi8(m, again, on);
    bad &= rejected(again, limit);
  }
}

// range(0, span) on four streams, rejections and all: the stops, one to a
// lane (moved down from the product's high half by a byte shuffle).
AVX2_INLINE __m256i drawStops(Streams& s, __m256i span, __m256i limit) {
  __m256i m = lemire(next(s), span);
  const int bad = rejected(m, limit);
  if (__builtin_expect(bad != 0, 0)) redraw(s, m, bad, span, limit);
  const __m256i highHalf = _mm256_setr_epi8(4, 5, 6, 7, -1, -1, -1, -1, 12, 13, 14, 15, -1, -1, -1, -1, 4, 5, 6, 7, -1,
                                            -1, -1, -1, 12, 13, 14, 15, -1, -1, -1, -1);
  return _mm256_shuffle_epi8(m, highHalf);
}

// The same for a span of 2^bits, which never rejects: Lemire's stop is then
// the draw's top bits, (high word * 2^bits) >> 32 = draw >> (64 - bits).
AVX2_INLINE __m256i drawStopsOfPowerOfTwo(Streams& s, __m128i topShift) { return _mm256_srl_epi64(next(s), topShift); }

template <bool kCanReject>
AVX2_INLINE __m256i drawStop(Streams& s, __m256i span, __m256i limit, __m128i topShift) {
  if constexpr (kCanReject)
    return drawStops(s, span, limit);
  else
    return drawStopsOfPowerOfTwo(s, topShift);
}

// The advert counter's draw, range(13, 25), on the lanes of `on` only.
AVX2_INLINE void drawAdvert(Streams& s, __m256i on, __m256i span, __m256i limit) {
  Streams t = s;
  __m256i m = lemire(next(t), span);
  s = blend(s, t, on);
  const int bad = rejected(m, limit) & _mm256_movemask_pd(_mm256_castsi256_pd(on));
  if (__builtin_expect(bad != 0, 0)) redraw(s, m, bad, span, limit);
}

// The set bits of each 64-bit lane, through a table of the nibbles' counts.
AVX2_INLINE __m256i countBits(__m256i x) {
  const __m256i nibbles = _mm256_setr_epi8(0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4, 0, 1, 1, 2, 1, 2, 2, 3, 1,
                                           2, 2, 3, 2, 3, 3, 4);
  const __m256i low = _mm256_set1_epi8(0x0f);
  const __m256i c = _mm256_add_epi8(_mm256_shuffle_epi8(nibbles, _mm256_and_si256(x, low)),
                                    _mm256_shuffle_epi8(nibbles, _mm256_and_si256(_mm256_srli_epi16(x, 4), low)));
  return _mm256_sad_epu8(c, _mm256_setzero_si256());
}

// x * y modulo 2^64 for y below 2^32.
AVX2_INLINE __m256i mulSmall(__m256i x, __m256i y) {
  return _mm256_add_epi64(_mm256_mul_epu32(x, y), _mm256_slli_epi64(_mm256_mul_epu32(_mm256_srli_epi64(x, 32), y), 32));
}

// x * y modulo 2^64 for x below 2^32.
AVX2_INLINE __m256i mulBySmall(__m256i x, __m256i y) { return mulSmall(y, x); }

// The table's words at four places, one to a 64-bit lane. Four loads beat a
// gather here.
AVX2_INLINE __m256i lookUp(const uint32_t* table, __m256i at) {
  const __m128i a = _mm256_castsi256_si128(at), b = _mm256_extracti128_si256(at, 1);
  const uint64_t i0 = uint64_t(_mm_cvtsi128_si64(a)), i1 = uint64_t(_mm_extract_epi64(a, 1));
  const uint64_t i2 = uint64_t(_mm_cvtsi128_si64(b)), i3 = uint64_t(_mm_extract_epi64(b, 1));
  const __m128i lo = _mm_insert_epi32(_mm_cvtsi32_si128(int(table[i0])), int(table[i1]), 2);
  const __m128i hi = _mm_insert_epi32(_mm_cvtsi32_si128(int(table[i2])), int(table[i3]), 2);
  return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
}

// kWidePays: some pay (or step between pays) needs more than 32 bits.
// kStopsCanReject: the strip's length is not a power of two (it does not
// divide 2^32), so a stop's draw can be rejected (no shipped strip: they
// have 128 stops).
template <int G, bool kWithMultipliers, bool kWidePays, bool kStopsCanReject>
AVX2 void playVector(const LaneTables& tb, platform::Random* rngs, uint64_t spins, SimTotals* totals) {
  constexpr int L = 4 * G;
  Streams s[G];
  for (int g = 0; g < G; ++g) {
    alignas(32) uint64_t w[4][4];
    for (int l = 0; l < 4; ++l) {
      uint64_t one[4];
      rngs[4 * g + l].state(one);
      for (int k = 0; k < 4; ++k) w[k][l] = one[k];
    }
    s[g] = {_mm256_load_si256(reinterpret_cast<const __m256i*>(w[0])), _mm256_load_si256(reinterpret_cast<const __m256i*>(w[1])),
            _mm256_load_si256(reinterpret_cast<const __m256i*>(w[2])), _mm256_load_si256(reinterpret_cast<const __m256i*>(w[3]))};
  }
  const __m256i stops = _mm256_set1_epi64x(tb.stops), stopLimit = _mm256_set1_epi64x(tb.stopLimit);
  int bits = 0;
  while ((uint64_t(1) << bits) < tb.stops) ++bits;
  const __m128i topShift = _mm_cvtsi32_si128(64 - bits);
  const __m256i advertSpan = _mm256_set1_epi64x(tb.advertSpan), advertLimit = _mm256_set1_epi64x(tb.advertLimit);
  const uint32_t* const same0 = tb.same[0];
  const uint32_t* const same1 = tb.same[1];
  const uint32_t* const same2 = tb.same[2];
  const uint32_t* const same3 = tb.same[3];
  const __m256i zero = _mm256_setzero_si256(), ones = _mm256_set1_epi64x(-1);
  const __m256i lineBits = _mm256_set1_epi64x(kLineBits), bonusBits = _mm256_set1_epi64x(0xfll << kBonusShift);
  const __m256i bonusMax = _mm256_set1_epi64x(int64_t(kBonusSymbolsForFreeSpins - 1) << kBonusShift);
  const __m256i awardedSpins = _mm256_set1_epi64x(kFreeSpinsAwarded);
  const __m256i pay3lo = _mm256_set1_epi64x(int64_t(tb.pay3 & 0xffffffffu)),
                pay3hi = _mm256_set1_epi64x(int64_t(tb.pay3 >> 32));
  const __m256i pay4lo = _mm256_set1_epi64x(int64_t(tb.pay4Step & 0xffffffffu)),
                pay4hi = _mm256_set1_epi64x(int64_t(tb.pay4Step >> 32));
  const __m256i pay5lo = _mm256_set1_epi64x(int64_t(tb.pay5Step & 0xffffffffu)),
                pay5hi = _mm256_set1_epi64x(int64_t(tb.pay5Step >> 32));
  const __m256i sign = _mm256_set1_epi64x(int64_t(1ull << 63));
  const __m256i bigBelow = _mm256_xor_si256(_mm256_set1_epi64x(int64_t(tb.bigFrom)), sign);
  const __m256i factors = _mm256_setr_epi32(int(tb.factor[0]), int(tb.factor[1]), int(tb.factor[2]), int(tb.factor[3]),
                                            int(tb.factor[4]), int(tb.factor[5]), int(tb.factor[6]), int(tb.factor[7]));
  const __m256i multiplierBits = _mm256_set1_epi64x(7);
  // 2^52 as a double's bits: a whole number below 2^52 ORed into its
  // mantissa, less 2^52, is that number as a double, exactly.
  const __m256i twoTo52 = _mm256_set1_epi64x(0x4330000000000000ll);
  const __m256d twoTo52d = _mm256_castsi256_pd(twoTo52);
  const __m256d perStake = _mm256_set1_pd(tb.perStake);

  __m256i bonus[G], freeSpins[G], pending[G], counts[G];  // bonus from bit kBonusShift up
  __m256d batchWin[G], batchWin2[G];
  for (int g = 0; g < G; ++g) {
    bonus[g] = freeSpins[g] = pending[g] = counts[g] = zero;
    batchWin[g] = batchWin2[g] = _mm256_setzero_pd();
  }
  LaneCounts lane[L];

  for (uint64_t done = 0; done < spins;) {
    const uint64_t chunk = spins - done < kBatch ? spins - done : kBatch;
    for (uint64_t i = 0; i < chunk; ++i) {
      // The groups' work in steps, each step for all groups, so that one
      // group's draws are under way while another waits for its words.
      __m256i at[G][kReels - 1];
#pragma GCC unroll 4
      for (int g = 0; g < G; ++g) {
        // Reel 0 first: the order of the game's draws.
        const __m256i from = _mm256_mul_epu32(drawStop<kStopsCanReject>(s[g], stops, stopLimit, topShift), stops);
#pragma GCC unroll 4
        for (int r = 0; r < kReels - 1; ++r)
          at[g][r] = _mm256_add_epi64(from, drawStop<kStopsCanReject>(s[g], stops, stopLimit, topShift));
      }
      __m256i e[G][kReels - 1];
#pragma GCC unroll 4
      for (int g = 0; g < G; ++g) {
        e[g][0] = lookUp(same0, at[g][0]);
        e[g][1] = lookUp(same1, at[g][1]);
        e[g][2] = lookUp(same2, at[g][2]);
        e[g][3] = lookUp(same3, at[g][3]);
      }
      __m256i pays[G];
#pragma GCC unroll 4
      for (int g = 0; g < G; ++g) {
        const __m256i e1 = e[g][0], e2 = e[g][1], e3 = e[g][2], e4 = e[g][3];
        // The spin starts; bonus symbols count with no free spins left, and
        // the fifth awards them and empties the count.
        const __m256i paidSpin = _mm256_cmpeq_epi64(freeSpins[g], zero);
        const __m256i left = _mm256_add_epi64(freeSpins[g], _mm256_xor_si256(paidSpin, ones));
        // Counted where the words hold them, from bit kBonusShift up: no shifts.
        const __m256i shown =
            _mm256_add_epi64(_mm256_add_epi64(_mm256_and_si256(e1, bonusBits), _mm256_and_si256(e2, bonusBits)),
                             _mm256_add_epi64(_mm256_and_si256(e3, bonusBits), _mm256_and_si256(e4, bonusBits)));
        const __m256i counted =
            _mm256_add_epi64(bonus[g], _mm256_and_si256(shown, _mm256_cmpeq_epi64(left, zero)));
        const __m256i awarded = _mm256_cmpgt_epi64(counted, bonusMax);
        bonus[g] = _mm256_andnot_si256(awarded, counted);
        freeSpins[g] = _mm256_blendv_epi8(left, awardedSpins, awarded);
        // The line win: a line of three pays pay(3), one of four pay(3) +
        // (pay(4) - pay(3)), one of five that and (pay(5) - pay(4)), all
        // modulo 2^64 as the game's sum of the lines' pays.
        const __m256i three = _mm256_and_si256(_mm256_and_si256(e1, e2), lineBits);
        const __m256i four = _mm256_and_si256(three, e3), five = _mm256_and_si256(four, e4);
        const __m256i c3 = countBits(three), c4 = countBits(four), c5 = countBits(five);
        __m256i win = _mm256_add_epi64(_mm256_add_epi64(_mm256_mul_epu32(c3, pay3lo), _mm256_mul_epu32(c4, pay4lo)),
                                       _mm256_mul_epu32(c5, pay5lo));
        if constexpr (kWidePays)
          win = _mm256_add_epi64(
              win, _mm256_slli_epi64(
                       _mm256_add_epi64(_mm256_add_epi64(_mm256_mul_epu32(c3, pay3hi), _mm256_mul_epu32(c4, pay4hi)),
                                        _mm256_mul_epu32(c5, pay5hi)),
                       32));
        if constexpr (kWithMultipliers) {
          // The multipliers collected the spin before apply now; those shown
          // and not pending are collected for the next spin.
          const __m256i due = pending[g];
          win = mulBySmall(_mm256_and_si256(_mm256_permutevar8x32_epi32(factors, due), _mm256_set1_epi64x(0xffffffffll)),
                           win);
          const __m256i shownMultipliers = _mm256_and_si256(
              _mm256_srli_epi64(_mm256_or_si256(_mm256_or_si256(e1, e2), _mm256_or_si256(e3, e4)), kMultiplierShift),
              multiplierBits);
          pending[g] = _mm256_andnot_si256(due, shownMultipliers);
        }
        pays[g] = _mm256_xor_si256(_mm256_cmpeq_epi64(win, zero), ones);
        // win >= 8 stakes, unsigned: not (8 stakes > win).
        const __m256i big =
            _mm256_andnot_si256(_mm256_cmpgt_epi64(bigBelow, _mm256_xor_si256(win, sign)), pays[g]);
        // The four counts in the 16-bit words of each lane: less all ones is plus one.
        const __m256i flags = _mm256_blend_epi16(_mm256_blend_epi16(pays[g], big, 0x22),
                                                 _mm256_blend_epi16(awarded, paidSpin, 0x88), 0xcc);
        counts[g] = _mm256_sub_epi16(counts[g], flags);
        // double(win): exact below 2^52 by the mantissa; a larger win (none
        // at the shipped stakes) is converted lane by lane. With pays below
        // 2^32 a win is below 20 lines * 3 * 2^32 * 30, far below 2^52.
        __m256d asDouble;
        if (kWidePays && __builtin_expect(!_mm256_testz_si256(win, _mm256_set1_epi64x(int64_t(~0ull << 52))), 0)) {
          alignas(32) uint64_t w[4];
          alignas(32) double d[4];
          _mm256_store_si256(reinterpret_cast<__m256i*>(w), win);
          for (int l = 0; l < 4; ++l) d[l] = double(w[l]);
          asDouble = _mm256_load_pd(d);
        } else {
          asDouble = _mm256_sub_pd(_mm256_castsi256_pd(_mm256_or_si256(win, twoTo52)), twoTo52d);
        }
        // A spin that pays nothing adds +0.0: the sums stay as they were.
        const __m256d w = _mm256_mul_pd(asDouble, perStake);
        batchWin[g] = _mm256_add_pd(batchWin[g], w);
        batchWin2[g] = _mm256_add_pd(batchWin2[g], _mm256_mul_pd(w, w));
      }
      // The advert counter's draw: the game makes it after every spin that pays.
#pragma GCC unroll 4
      for (int g = 0; g < G; ++g) drawAdvert(s[g], pays[g], advertSpan, advertLimit);
    }
    done += chunk;
    for (int g = 0; g < G; ++g) {
      alignas(32) double bw[4], bw2[4];
      alignas(32) uint64_t c[4];
      _mm256_store_pd(bw, batchWin[g]);
      _mm256_store_pd(bw2, batchWin2[g]);
      _mm256_store_si256(reinterpret_cast<__m256i*>(c), counts[g]);
      for (int l = 0; l < 4; ++l) endBatch(totals[4 * g + l], lane[4 * g + l], bw[l], bw2[l], c[l], chunk == kBatch);
      batchWin[g] = batchWin2[g] = _mm256_setzero_pd();
      counts[g] = zero;
    }
  }
  for (int l = 0; l < L; ++l) endRun(totals[l], lane[l], spins);
  for (int g = 0; g < G; ++g) {
    alignas(32) uint64_t w[4][4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(w[0]), s[g].s0);
    _mm256_store_si256(reinterpret_cast<__m256i*>(w[1]), s[g].s1);
    _mm256_store_si256(reinterpret_cast<__m256i*>(w[2]), s[g].s2);
    _mm256_store_si256(reinterpret_cast<__m256i*>(w[3]), s[g].s3);
    for (int l = 0; l < 4; ++l) {
      const uint64_t state[4] = {w[0][l], w[1][l], w[2][l], w[3][l]};
      rngs[4 * g + l] = platform::Random::fromState(state);
    }
  }
}
#endif

}  // namespace

bool hasVectorLanes() {
#if defined(__x86_64__)
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

void playLanes(const LaneTables& tb, int lanes, bool vector, platform::Random* rngs, uint64_t spins, SimTotals* totals) {
#if defined(__x86_64__)
  if (vector && hasVectorLanes()) {
    const bool wide = (tb.pay3 | tb.pay4Step | tb.pay5Step) >> 32 != 0;
    auto play = [&](auto groups, auto multipliers, auto widePays) {
      constexpr int G = decltype(groups)::value;
      constexpr bool kMultipliers = decltype(multipliers)::value, kWide = decltype(widePays)::value;
      if (tb.stopLimit != 0)
        playVector<G, kMultipliers, kWide, true>(tb, rngs, spins, totals);
      else
        playVector<G, kMultipliers, kWide, false>(tb, rngs, spins, totals);
    };
    auto withPays = [&](auto groups, auto multipliers) {
      wide ? play(groups, multipliers, std::true_type{}) : play(groups, multipliers, std::false_type{});
    };
    auto withMultipliers = [&](auto groups) {
      tb.multipliers ? withPays(groups, std::true_type{}) : withPays(groups, std::false_type{});
    };
    lanes == 8 ? withMultipliers(std::integral_constant<int, 2>{}) : withMultipliers(std::integral_constant<int, 1>{});
    return;
  }
#else
  (void)vector;
#endif
  if (lanes == 8)
    playScalar<8>(tb, rngs, spins, totals);
  else
    playScalar<4>(tb, rngs, spins, totals);
}

}  // namespace slotmaths
