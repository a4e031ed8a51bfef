// Random: ranges as the game's rules use them, and repeatable seeds.
#include "platform/random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

using namespace platform;

namespace {

TEST(RandomTest, IntegerRangeExcludesItsUpperBoundAndCoversEveryValue) {
  struct Case {
    int32_t lo, hi;
  };
  const Case cases[] = {{0, 2}, {0, 6}, {1, 101}, {-5, 5}, {1000000, 1000007}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lo) + ".." + std::to_string(c.hi));
    Random r(11);
    std::map<int32_t, int> seen;
    const int draws = 2000 * (c.hi - c.lo);
    for (int i = 0; i < draws; ++i) {
      int32_t v = r.range(c.lo, c.hi);
      ASSERT_GE(v, c.lo);
      ASSERT_LT(v, c.hi);
      ++seen[v];
    }
    ASSERT_EQ(seen.size(), std::size_t(c.hi - c.lo));
    for (auto [v, n] : seen) {
      EXPECT_GT(n, 1700) << v;  // 2000 expected each; far outside chance if skewed
      EXPECT_LT(n, 2300) << v;
    }
  }
}

TEST(RandomTest, EmptyAndHugeIntegerRanges) {
  Random r(3);
  EXPECT_EQ(r.range(7, 7), 7);
  EXPECT_EQ(r.range(7, 3), 7);
  EXPECT_EQ(r.range(-1, 0), -1);
  bool negative = false, positive = false;
  for (int i = 0; i < 1000; ++i) {
    int32_t v = r.range(INT32_MIN, INT32_MAX);
    ASSERT_LT(v, INT32_MAX);
    negative |= v < 0;
    positive |= v > 0;
  }
  EXPECT_TRUE(negative && positive);
}

TEST(RandomTest, FloatRangeStaysWithinBothBoundsAndReachesThem) {
  Random r(5);
  float lowest = 10, highest = -10;
  for (int i = 0; i < 200000; ++i) {
    float v = r.range(-2.0f, 3.0f);
    ASSERT_GE(v, -2.0f);
    ASSERT_LE(v, 3.0f);
    lowest = std::min(lowest, v);
    highest = std::max(highest, v);
  }
  EXPECT_LT(lowest, -1.999f);
  EXPECT_GT(highest, 2.999f);
  // A draw lands on a bound once in 2^24; these seeds are known to start on one.
  EXPECT_EQ(Random(15115159).range(2.0f, 5.0f), 2.0f);
  EXPECT_EQ(Random(8280086).range(2.0f, 5.0f), 5.0f);
  EXPECT_EQ(Random(1).range(4.0f, 4.0f), 4.0f);
}

TEST(RandomTest, SameSeedSameSequenceOnEveryMachine) {
  Random a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 1000; ++i) {
    int32_t x = a.range(0, 1000);
    ASSERT_EQ(x, b.range(0, 1000));
    differs |= x != c.range(0, 1000);
  }
  EXPECT_TRUE(differs);
  a.reseed(42);
  Random fresh(42);
  EXPECT_EQ(a.next(), fresh.next());
  // The generator and the range mapping are our own: the same draws everywhere.
  Random h(2024);
  uint64_t hash = 1469598103934665603ull;
  for (int i = 0; i < 10000; ++i) {
    hash = (hash ^ uint64_t(h.range(0, 37))) * 1099511628211ull;
    hash = (hash ^ uint64_t(h.range(0.0f, 1.0f) * 1e6f)) * 1099511628211ull;
  }
  EXPECT_EQ(hash, 2777446534103502115ull);
}

}  // namespace
