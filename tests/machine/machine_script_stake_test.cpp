// The stake ladder: every tier's base, its top and bottom rungs, presses past
// the limits (which still click), stakes off the ladder and the level choice.
#include <gtest/gtest.h>

#include "support/game_fixture.h"
#include "ui/social_script.h"

using testing_support::GameFixture;

TEST(StakeLadder, EveryTierOfEveryMachine) {
  struct Tier {
    const char* machine;
    int level;
    uint64_t base, step, top;
  };
  const Tier tiers[] = {
      {"classic", 1, 100, 100, 500},
      {"classic", 2, 50000, 50000, 250000},
      {"classic", 3, 50000000, 50000000, 250000000},
      {"miami", 1, 1000, 500, 2500},
      {"miami", 2, 500000, 500000, 2500000},
      {"miami", 3, 500000000, 500000000, 2500000000ull},
      {"soccer", 1, 10000, 5000, 25000},
      {"soccer", 2, 5000000, 5000000, 25000000},
      {"soccer", 3, 5000000000ull, 5000000000ull, 25000000000ull},
  };
  GameFixture f;
  f.frames(1);
  for (const Tier& t : tiers) {
    SCOPED_TRACE(testing::Message() << t.machine << " level " << t.level);
    MachineScript& m = *f.game.machine(t.machine);
    ASSERT_TRUE(f.show(t.machine));
    f.frames(1);  // first enabled: it has found the sound player
    m.ustawPoziomMaszyny(t.level);
    EXPECT_EQ(m.getStake(), t.base);
    EXPECT_EQ(m.stake_text->text(), platform::amountText(t.base));
    // Up the ladder rung by rung to the top, and no further.
    uint64_t expected = t.base;
    while (expected < t.top) {
      m.StakeUp();
      expected += t.step;
      EXPECT_EQ(m.getStake(), expected);
    }
    f.scene->audioRecord().clear();
    m.StakeUp();
    EXPECT_EQ(m.getStake(), t.top);
    EXPECT_EQ(f.countPlayed("Click"), 1);  // a press at the limit still clicks
    EXPECT_EQ(m.stake_text->text(), platform::amountText(t.top));
    // Down to the base, and no further.
    while (expected > t.base) {
      m.StakeDown();
      expected -= t.step;
      EXPECT_EQ(m.getStake(), expected);
    }
    m.StakeDown();
    EXPECT_EQ(m.getStake(), t.base);
    // A stake kept from an earlier game comes back only on a rung the
    // buttons reach; anything else changes nothing.
    for (uint64_t rung = t.base; rung <= t.top; rung += t.step) {
      EXPECT_TRUE(m.restoreStake(t.level, rung)) << rung;
      EXPECT_EQ(m.getStake(), rung);
      EXPECT_EQ(m.stake_text->text(), platform::amountText(rung));
    }
    for (uint64_t off : {t.top + t.step, t.base + 1, t.base - t.step, uint64_t(0), UINT64_MAX}) {
      EXPECT_FALSE(m.restoreStake(t.level, off)) << off;
      EXPECT_EQ(m.getStake(), t.top);
    }
    EXPECT_FALSE(m.restoreStake(4, t.base));
    EXPECT_FALSE(m.restoreStake(0, t.base));
    EXPECT_EQ(m.getPoziomMaszyny(), t.level);
  }
}

TEST(StakeLadder, ChoosingALevelClampsAndSetsTheBase) {
  GameFixture f;
  f.frames(1);
  MachineScript& m = *f.game.machine("classic");
  struct Case {
    int poziom, level;
    uint64_t stake;
  };
  for (const Case& c : {Case{0, 1, 100}, Case{-5, 1, 100}, Case{2, 2, 50000}, Case{3, 3, 50000000}, Case{7, 3, 50000000}}) {
    SCOPED_TRACE(c.poziom);
    f.scene->audioRecord().clear();
    m.ustawPoziomMaszyny(c.poziom);
    EXPECT_EQ(m.getPoziomMaszyny(), c.level);
    EXPECT_EQ(m.getStake(), c.stake);
    EXPECT_EQ(f.countPlayed("Click"), 0);  // choosing a level is silent
  }
}

TEST(StakeLadder, StakesOffTheLadderMoveByWholeSteps) {
  GameFixture f;
  f.frames(1);
  struct Case {
    const char* machine;
    uint64_t from;
    bool up;
    uint64_t to;
  };
  const Case cases[] = {
      {"miami", 0, true, 500},      // never given a level: below the level-1 base
      {"soccer", 0, true, 5000},
      {"classic", 0, false, 0},
      {"classic", 150, true, 250},  // tested on the value, not the rung
      {"classic", 499, true, 599},
      {"miami", 1000, false, 1000},
      {"soccer", 20000000000ull, true, 20000000000ull},  // level 1 limits: 20000000000 > 24999
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.machine << " " << c.from);
    MachineScript& m = *f.game.machine(c.machine);
    m.ustawPoziomMaszyny(1);
    m.setStakeForTest(c.from);
    c.up ? m.StakeUp() : m.StakeDown();
    EXPECT_EQ(m.getStake(), c.to);
  }
  // Level 3 of "soccer": eleven digits on the label.
  MachineScript& soccer = *f.game.machine("soccer");
  soccer.ustawPoziomMaszyny(3);
  soccer.setStakeForTest(20000000000ull);
  soccer.StakeUp();
  EXPECT_EQ(soccer.stake_text->text(), "25,000,000,000");
}

TEST(StakeLadder, StakeButtonsCloseTheMessageOptions) {
  GameFixture f;
  f.frames(1);
  SocialScript& social = f.social();
  platform::SceneObject& options = social.object().child(1).child(SocialScript::kOptions);
  social.MessageOptionsShow(1);
  ASSERT_TRUE(options.activeSelf());
  f.machine().StakeUp();
  EXPECT_FALSE(options.activeSelf());
  social.MessageOptionsShow(1);
  f.machine().StakeDown();
  EXPECT_FALSE(options.activeSelf());
}
