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
  std::ostringstream log;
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
    std::ostringstream log;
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
    for (auto draws : {slotmaths::FastSimulator::Draws::Auto, slotmaths::FastSimulator::Draws::Portable}) {
      slotmaths::SimTotals together;
      sim.runSeeds(c.seed, r.seeds, r.spins, together, draws);
      expectSameTotals(alone, together);
    }
  }
}
