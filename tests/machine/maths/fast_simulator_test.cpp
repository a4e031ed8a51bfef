// The fast simulator plays the game's own spins: for a seed and a machine its
// spin log is the headless game's, line by line (less the wallet's cash,
// which the player's levels add to), and its totals agree with the log.
#include "machine/maths/fast_simulator.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "app/game/autoplay.h"
#include "machine/maths/spin_log.h"
#include "support/game_fixture.h"

using testing_support::GameFixture;

namespace {

// The game's log with what only the wallet knows taken out: the cash of the
// run and around each spin, and the level-ups claimed between spins.
std::vector<std::string> gameLines(const std::string& machine, uint64_t seed, int spins) {
  GameFixture f(machine, seed);
  f.frame();
  f.player().cash = 1000000000000ull;
  testing_support::StringLog log;
  Autoplay play(f.game, f.machine(), &log);
  play.writeHeader(seed, *testing_support::shippedGameData().machine(machine));
  EXPECT_EQ(play.run(spins), spins);
  static const std::regex wallet(R"(,"cash(_before|_after)?":[0-9]+)");
  std::vector<std::string> out;
  std::istringstream in(log.str());
  for (std::string line; std::getline(in, line);)
    if (line.find("\"level_up\"") == std::string::npos) out.push_back(std::regex_replace(line, wallet, ""));
  return out;
}

slotmaths::ReelSet reelsOf(const std::string& machine, uint64_t stake) {
  const GameData data = testing_support::shippedGameData();
  return slotmaths::ReelSet(machineRulesOf(*data.machine(machine), stake));
}

std::vector<std::string> simulatorLines(const slotmaths::ReelSet& rs, uint64_t seed, int spins, slotmaths::SimTotals& t) {
  slotmaths::FastSimulator sim(rs);
  std::vector<std::string> out;
  std::string header = slotmaths::spinLogHeader(seed, rs.rules(), std::nullopt);
  out.push_back(header.substr(0, header.size() - 1));
  uint64_t n = 0;
  sim.runSeed(seed, uint64_t(spins), t, [&](const slotmaths::SpinRecord& r) {
    slotmaths::GridNames g;
    for (int reel = 0; reel < 5; ++reel)
      for (int row = 0; row < 3; ++row) g[reel][row] = rs.symbols()[rs.column(r.stops[reel])[row]];
    std::string line = slotmaths::spinLogLine(++n, r, g, std::nullopt);
    out.push_back(line.substr(0, line.size() - 1));
  });
  return out;
}

}  // namespace

struct LogCase {
  const char* machine;
  uint64_t stake, seed;
};

class SameSpinsAsTheGame : public testing::TestWithParam<LogCase> {};

// Level-1 stakes, as the machine starts; two thousand spins reach free spins,
// retriggers and (on "miami") multipliers pending together.
TEST_P(SameSpinsAsTheGame, LineByLine) {
  const LogCase& c = GetParam();
  const int spins = 2000;
  std::vector<std::string> game = gameLines(c.machine, c.seed, spins);
  slotmaths::SimTotals t;
  std::vector<std::string> sim = simulatorLines(reelsOf(c.machine, c.stake), c.seed, spins, t);
  ASSERT_EQ(game.size(), sim.size());
  for (std::size_t i = 0; i < game.size(); ++i) ASSERT_EQ(game[i], sim[i]) << "line " << i;
  EXPECT_GT(t.awards, 0u);
  EXPECT_LT(t.paidSpins, t.spins);
}

INSTANTIATE_TEST_SUITE_P(Machines, SameSpinsAsTheGame,
                         testing::Values(LogCase{"classic", 100, 11}, LogCase{"miami", 1000, 12},
                                         LogCase{"soccer", 10000, 13}),
                         [](const auto& info) { return std::string(info.param.machine); });

TEST(FastSimulator, OtherDrawsOfTheGameDoNotShiftTheReels) {
  // The reels draw from a stream of their own: draws elsewhere in the game
  // (a wheel, the social panel) between spins leave the spins as they were.
  auto play = [](int otherDraws) {
    GameFixture f("classic", 21);
    f.frame();
    f.player().cash = 100000000;
    testing_support::StringLog log;
    Autoplay play(f.game, f.machine(), &log);
    for (int spin = 1; spin <= 30; ++spin) {
      for (int i = 0; i < otherDraws; ++i) f.scene->random().range(0, 1000);
      play.run(spin);
    }
    return log.str();
  };
  EXPECT_EQ(play(0), play(7));
}

// The counting run (no spin seen) takes its own way through a spin; its
// totals must be those of the run that records every spin, to the last bit,
// and the stream must end in the same place. Large stakes carry float pays;
// the long run crosses batch ends, free spins and pending multipliers.
TEST_P(SameSpinsAsTheGame, CountingRunAddsUpAsTheRecordedOne) {
  const LogCase& c = GetParam();
  slotmaths::FastSimulator sim(reelsOf(c.machine, c.stake * 1000003));
  const uint64_t spins = 200000;
  auto run = [&](bool record, slotmaths::SimTotals& t, slotmaths::CarriedValues& state, uint64_t& wins) {
    platform::Random rng(c.seed);
    if (record)
      sim.run(rng, spins, t, state, [&](const slotmaths::SpinRecord& r) { wins += r.win; });
    else
      sim.run(rng, spins, t, state);
    return rng.next();
  };
  slotmaths::SimTotals counted, recorded;
  slotmaths::CarriedValues a, b;
  uint64_t unused = 0, wins = 0;
  EXPECT_EQ(run(false, counted, a, unused), run(true, recorded, b, wins));
  EXPECT_EQ(counted.spins, recorded.spins);
  EXPECT_EQ(counted.paidSpins, recorded.paidSpins);
  EXPECT_EQ(counted.hits, recorded.hits);
  EXPECT_EQ(counted.bigWins, recorded.bigWins);
  EXPECT_EQ(counted.awards, recorded.awards);
  EXPECT_EQ(counted.batches, recorded.batches);
  for (auto [x, y] : {std::pair{counted.winStakes, recorded.winStakes}, {counted.winStakes2, recorded.winStakes2},
                      {counted.bw, recorded.bw}, {counted.bs, recorded.bs}, {counted.bw2, recorded.bw2},
                      {counted.bs2, recorded.bs2}, {counted.bws, recorded.bws}})
    EXPECT_EQ(x, y);
  EXPECT_EQ(a.bonus_count, b.bonus_count);
  EXPECT_EQ(a.freeSpins, b.freeSpins);
  EXPECT_EQ(a.multi, b.multi);
  EXPECT_EQ(a.winmultiplicator, b.winmultiplicator);
  EXPECT_EQ(a.wincounter, b.wincounter);
  EXPECT_GT(counted.hits, 0u);
  EXPECT_GT(wins, 0u);
}

namespace {

void expectSameTotals(const slotmaths::SimTotals& a, const slotmaths::SimTotals& b) {
  EXPECT_EQ(a.spins, b.spins);
  EXPECT_EQ(a.paidSpins, b.paidSpins);
  EXPECT_EQ(a.hits, b.hits);
  EXPECT_EQ(a.bigWins, b.bigWins);
  EXPECT_EQ(a.awards, b.awards);
  EXPECT_EQ(a.batches, b.batches);
  for (auto [x, y] : {std::pair{a.winStakes, b.winStakes}, {a.winStakes2, b.winStakes2}, {a.bw, b.bw}, {a.bs, b.bs},
                      {a.bw2, b.bw2}, {a.bs2, b.bs2}, {a.bws, b.bws}})
    EXPECT_EQ(x, y);
}

constexpr slotmaths::FastSimulator::Draws kBothWays[] = {slotmaths::FastSimulator::Draws::Auto,
                                                         slotmaths::FastSimulator::Draws::Portable};

// What runSeed gives seed by seed, added in seed order.
slotmaths::SimTotals seedBySeed(const slotmaths::FastSimulator& sim, uint64_t first, uint64_t count, uint64_t spins) {
  slotmaths::SimTotals all;
  for (uint64_t s = first; s < first + count; ++s) {
    slotmaths::SimTotals one;
    sim.runSeed(s, spins, one);
    all.add(one);
  }
  return all;
}

}  // namespace

// Seeds played interleaved give each seed's own spins: the totals of
// runSeed seed by seed to the last bit, with the AVX2 draws and without,
// for seed counts that fill the lanes and that leave some over, and runs
// that end inside a batch.
TEST_P(SameSpinsAsTheGame, SeedsPlayedTogetherAddUpAsEachAlone) {
  const LogCase& c = GetParam();
  const uint64_t lanes = slotmaths::FastSimulator::kLanes;
  struct Run {
    uint64_t seeds, spins, stakeTimes;
  };
  for (const Run& r : {Run{2 * lanes + 5, 2500, 1}, Run{lanes, 3000, 1}, Run{4, 1, 1}, Run{lanes + 4, 999, 1000003},
                       Run{3, 1700, 1}, Run{lanes, 0, 1}}) {
    SCOPED_TRACE(testing::Message() << r.seeds << " seeds, " << r.spins << " spins, stake x " << r.stakeTimes);
    slotmaths::FastSimulator sim(reelsOf(c.machine, c.stake * r.stakeTimes));
    const slotmaths::SimTotals alone = seedBySeed(sim, c.seed, r.seeds, r.spins);
    for (auto draws : kBothWays) {
      slotmaths::SimTotals together;
      sim.runSeeds(c.seed, r.seeds, r.spins, together, draws);
      expectSameTotals(alone, together);
    }
  }
}

// `reelside-maths simulate` adds blocks of seeds in seed order: the same
// figures to the last bit on one thread or several, with a last run that is
// shorter than the others.
TEST(FastSimulator, SimulationIsTheSameOnAnyNumberOfThreads) {
  slotmaths::FastSimulator sim(reelsOf("miami", 1000));
  const uint64_t runSpins = 1500, spins = 37 * runSpins + 700;
  const slotmaths::SimTotals one = slotmaths::simulateSeeds(sim, 40, spins, runSpins, 1);
  EXPECT_EQ(one.spins, spins);
  for (int threads : {2, 4, 7}) {
    SCOPED_TRACE(threads);
    expectSameTotals(one, slotmaths::simulateSeeds(sim, 40, spins, runSpins, threads));
  }
}

namespace {

// xoshiro256** by hand, to build streams whose next draws are chosen.
uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
uint64_t inverseOf(uint64_t odd) {
  uint64_t x = odd;
  for (int i = 0; i < 6; ++i) x *= 2 - odd * x;
  return x;
}
// The word s[1] whose draw is `out`: out = rotl(s[1] * 5, 7) * 9.
uint64_t drawnBy(uint64_t out) { return rotl(out * inverseOf(9), 64 - 7) * inverseOf(5); }
// The state one step before `a`.
void stepBack(uint64_t (&a)[4]) {
  const uint64_t s3a = rotl(a[3], 64 - 45), s0 = a[0] ^ s3a, y = a[1] ^ a[2];
  uint64_t s1 = y;
  for (int i = 0; i < 4; ++i) s1 = y ^ (s1 << 17);
  const uint64_t s2 = a[2] ^ (s1 << 17) ^ s0;
  a[0] = s0;
  a[1] = s1;
  a[2] = s2;
  a[3] = s3a ^ s1;
}

// A stream whose draw number `at` (from 1) is `out`, the others as they fall.
platform::Random streamWithDraw(uint64_t at, uint64_t out, uint64_t salt) {
  uint64_t s[4] = {0x9e3779b97f4a7c15ull ^ salt, drawnBy(out), 0xbf58476d1ce4e5b9ull + salt, 0x94d049bb133111ebull};
  for (uint64_t i = 1; i < at; ++i) stepBack(s);
  return platform::Random::fromState(s);
}

}  // namespace

// A draw whose low part falls below Lemire's limit is drawn again, in that
// lane alone. No shipped strip can reject (128 stops divide 2^32), so a strip
// of 100 stops (limit 96) is built from classic's, and streams are made whose
// chosen draw is rejected: each reel's draw of the first spin, two in a row,
// and the advert counter's draw (limit 4) after a first spin that pays.
TEST(FastSimulator, RejectedDrawsAreDrawnAgainInTheirLaneAlone) {
  const GameData data = testing_support::shippedGameData();
  slotmaths::MachineRules rules = machineRulesOf(*data.machine("classic"), 100);
  rules.strip.resize(100);
  const slotmaths::ReelSet rs(rules);
  const slotmaths::FastSimulator sim(rs);
  // 2^32 / 100 rounded up: its product with 100 leaves 4 below 2^32.
  const uint64_t rejectedStop = 42949673ull << 32, rejectedAdvert = 0;
  ASSERT_LT(uint32_t((rejectedStop >> 32) * 100), 96u);
  std::vector<platform::Random> streams;
  for (uint64_t at = 1; at <= 5; ++at) streams.push_back(streamWithDraw(at, rejectedStop, at));
  {  // draws 2 and 3 both rejected
    platform::Random r = streamWithDraw(3, rejectedStop, 77);
    uint64_t s[4];
    r.state(s);
    stepBack(s);
    s[1] = drawnBy(rejectedStop);  // draw 1 of this state; draw 2 is the one above
    platform::Random two = platform::Random::fromState(s);
    streams.push_back(platform::Random::fromState(s));
    EXPECT_EQ(two.next(), rejectedStop);
  }
  // The advert draw comes sixth when the first spin pays and nothing before it is rejected.
  for (uint64_t salt = 100; streams.size() < 12; ++salt) {
    platform::Random r = streamWithDraw(6, rejectedAdvert, salt);
    platform::Random probe = r;
    slotmaths::SimTotals t;
    slotmaths::CarriedValues fresh;
    uint64_t win = 0;
    sim.run(probe, 1, t, fresh, [&](const slotmaths::SpinRecord& spin) { win = spin.win; });
    if (win != 0) streams.push_back(r);
  }
  // Each crafted draw is what it was made to be.
  for (uint64_t at = 1; at <= 5; ++at) {
    platform::Random r = streams[at - 1];
    for (uint64_t i = 1; i < at; ++i) r.next();
    EXPECT_EQ(r.next(), rejectedStop) << "draw " << at;
  }
  {
    platform::Random r = streams[11];
    for (int i = 0; i < 5; ++i) r.next();
    EXPECT_EQ(r.next(), rejectedAdvert);
  }
  // 12 streams: a group of eight lanes and one of four.
  for (uint64_t spins : {1ull, 3ull, 1200ull}) {
    SCOPED_TRACE(spins);
    slotmaths::SimTotals alone;
    std::vector<platform::Random> after;
    for (platform::Random r : streams) {
      slotmaths::SimTotals one;
      slotmaths::CarriedValues fresh;
      sim.run(r, spins, one, fresh);
      alone.add(one);
      after.push_back(r);
    }
    for (auto draws : kBothWays) {
      std::vector<platform::Random> played = streams;
      slotmaths::SimTotals together;
      sim.runStreams(played.data(), played.size(), spins, together, draws);
      expectSameTotals(alone, together);
      for (std::size_t i = 0; i < played.size(); ++i) {
        platform::Random a = after[i];
        EXPECT_EQ(played[i].next(), a.next()) << "stream " << i;
      }
    }
  }
}
