// The maths' costs: simulated spins a second on one core and on all cores,
// and one whole exact enumeration per machine.
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <thread>
#include <vector>

#include "app/game/game_data.h"
#include "machine/maths/exact_model.h"
#include "machine/maths/fast_simulator.h"
#include "machine/maths/stake_tiers.h"

namespace {

slotmaths::ReelSet reels(const std::string& machine) {
  std::string error;
  auto d = loadGameData(defaultGameDataPath(), error);
  if (!d) throw std::runtime_error(error);
  return slotmaths::ReelSet(machineRulesOf(*d->machine(machine), d->machine(machine)->stakes[0].base));
}

const char* const kMachines[] = {"classic", "miami", "soccer"};

// One thread plays a block of seeds as `reelside-maths simulate` does: the
// seeds interleaved, FastSimulator::kLanes at a time.
constexpr uint64_t kSeedsPerBlock = 2 * slotmaths::FastSimulator::kLanes;
constexpr uint64_t kSpinsPerSeed = 1 << 17;

void BM_SimulatedSpinsOneCore(benchmark::State& state) {
  slotmaths::FastSimulator sim(reels(kMachines[state.range(0)]));
  uint64_t seed = 1;
  for (auto _ : state) {
    slotmaths::SimTotals t;
    sim.runSeeds(seed, kSeedsPerBlock, kSpinsPerSeed, t);
    seed += kSeedsPerBlock;
    benchmark::DoNotOptimize(t.winStakes);
  }
  state.SetItemsProcessed(int64_t(state.iterations() * kSeedsPerBlock * kSpinsPerSeed));
  state.SetLabel(kMachines[state.range(0)]);
}
BENCHMARK(BM_SimulatedSpinsOneCore)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Each thread plays its own block of seeds, as `reelside-maths simulate` does.
void BM_SimulatedSpinsAllCores(benchmark::State& state) {
  slotmaths::FastSimulator sim(reels("miami"));
  const int threads = int(state.range(0));
  uint64_t seed = 1;
  for (auto _ : state) {
    std::vector<std::thread> pool;
    std::vector<slotmaths::SimTotals> parts(threads);
    for (int t = 0; t < threads; ++t)
      pool.emplace_back([&, t, s = seed + uint64_t(t) * kSeedsPerBlock] {
        sim.runSeeds(s, kSeedsPerBlock, 2 * kSpinsPerSeed, parts[t]);
      });
    for (auto& th : pool) th.join();
    seed += uint64_t(threads) * kSeedsPerBlock;
    benchmark::DoNotOptimize(parts.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations() * kSeedsPerBlock * 2 * kSpinsPerSeed * threads));
}
BENCHMARK(BM_SimulatedSpinsAllCores)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(int(std::max(1u, std::thread::hardware_concurrency())))
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_ExactFigures(benchmark::State& state) {
  slotmaths::ReelSet rs = reels(kMachines[state.range(0)]);
  for (auto _ : state) {
    std::string why;
    auto f = slotmaths::exactFigures(rs, why);
    benchmark::DoNotOptimize(f);
  }
  state.SetLabel(kMachines[state.range(0)]);
}
BENCHMARK(BM_ExactFigures)->DenseRange(0, 2)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
