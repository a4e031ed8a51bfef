// The line pay in single precision: a pay factor whose float lies below its
// decimal (4.45f is 4.44999980) can pay a coin short, and one above it (0.3f
// is 0.30000001) a coin over; the shipped pays must pay every rung of every
// stake ladder exactly.
#include "machine/maths/spin_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "machine/maths/stake_tiers.h"
#include "support/game_fixture.h"

using namespace slotmaths;

TEST(LinePay, TruncatesTheSinglePrecisionProduct) {
  struct Case {
    uint64_t stake;
    float factor;
    uint64_t pay;
  };
  for (const Case& c : {
           Case{100, 0.2f, 20},                      // 0.2f lies above 0.2
           Case{100, 4.45f, 444},                    // 4.45f lies below 4.45: one short
           Case{300, 0.21f, 62},                     // 0.21f likewise, 63 in decimals
           Case{50000000, 0.3f, 15000001},           // 0.3f lies above 0.3: one over
           Case{2500000000ull, 20, 49999998976ull},  // beyond 2^24 the pay is the float's
           Case{0, 50, 0},
       }) {
    SCOPED_TRACE(testing::Message() << c.stake << " x " << c.factor);
    EXPECT_EQ(linePay(c.stake, c.factor), c.pay);
  }
}

namespace {

// The rungs the stake buttons reach from a level's base.
std::vector<uint64_t> rungs(const StakeTier& t) {
  std::vector<uint64_t> out;
  for (uint64_t s = t.base;; s += t.step) {
    out.push_back(s);
    if (s > t.raiseWhileAtMost) break;
  }
  return out;
}

bool singlePrecisionHolds(uint64_t v) { return uint64_t(double(float(double(v)))) == v; }

}  // namespace

// At every rung a line pays the stake times its factor to the coin, wherever a
// single-precision float can hold both the stake and that pay at all. On the
// top rungs of miami and soccer some lie above 2^24 where no float does:
// there a pay carries float precision, within one part in 2^23.
TEST(ShippedPays, EveryRungPaysTheStakeTimesThePay) {
  const GameData d = testing_support::shippedGameData();
  ASSERT_FALSE(d.machines.empty());
  for (const MachineData& m : d.machines) {
    for (float f : {m.trojka, m.czworka, m.piatka}) {
      // The pay as the designer wrote it, in thousandths of the stake.
      const auto thousandths = uint64_t(std::llround(double(f) * 1000));
      ASSERT_EQ(float(double(thousandths) / 1000), f) << m.machine_name << " pays " << f;
      for (int level = 1; level <= 3; ++level) {
        const StakeTier* tier = stakeTier(m.stakes, level);
        ASSERT_NE(tier, nullptr) << m.machine_name;
        for (uint64_t stake : rungs(*tier)) {
          SCOPED_TRACE(testing::Message() << m.machine_name << " stake " << stake << " x " << f);
          const uint64_t exact = stake * thousandths / 1000;
          const uint64_t pay = linePay(stake, f);
          if (singlePrecisionHolds(stake) && singlePrecisionHolds(exact))
            EXPECT_EQ(pay, exact);
          else
            EXPECT_LE(std::abs(double(pay) - double(exact)), double(exact) / (1 << 23));
        }
      }
    }
  }
}
