// The machine's costs: one grid evaluation (the payline walk, as the machine
// runs it on the last reel's stop), one whole headless spin through the real
// frame loop with every sequence, an idle frame, and a headless start from
// the game data file to the end of the first frame; with the heap
// allocations of each.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include <sys/stat.h>

#include "alloc_count.h"
#include "app/game/autoplay.h"
#include "app/game/game_data.h"
#include "app/game/game_scene.h"
#include "machine/machine_script.h"
#include "platform/file_writer.h"
#include "platform/scene.h"
#include "player/player_script.h"

namespace {

GameData data() {
  std::string error;
  auto d = loadGameData(defaultGameDataPath(), error);
  if (!d) throw std::runtime_error(error);
  return *d;
}

struct Game {
  std::shared_ptr<platform::AppServices> app;
  std::unique_ptr<platform::Scene> scene;
  GameScene game;
  explicit Game(const std::string& machine) {
    // The saves go to memory (tmpfs where there is one): the figure is the
    // game's work, not the disk's flush.
    app = std::make_shared<platform::AppServices>(std::filesystem::exists("/dev/shm") ? "/dev/shm/reelside-bench"
                                                                                       : "/tmp/reelside-bench");
    app->setLogEcho(false);
    scene = std::make_unique<platform::Scene>(7, app);
    GameSceneOptions o;
    o.startScreen = machine;
    o.playsSound = false;  // headless, as a headless run builds it
    game = buildGameScene(*scene, data(), o);
    scene->loop().runSimulatedFrame();
  }
};

void BM_GridEvaluation(benchmark::State& state) {
  Game g("classic");
  MachineScript& m = *g.game.current();
  // A grid with two winning lines, drawn from the real strip.
  const auto& strip = m.sprite_element;
  platform::Random rng(3);
  for (int r = 0; r < 5; ++r)
    for (int row = 0; row < 3; ++row) m.setCell(r, row, &strip[rng.range(0, int(strip.size()))].name());
  for (int r = 0; r < 3; ++r) m.setCell(r, 1, &strip[0].name());
  const MachineScript::Grid& grid = m.result;
  int32_t lines[MachineScript::kLines][MachineScript::kReels];
  for (int p = 0; p < MachineScript::kLines; ++p)
    for (int r = 0; r < MachineScript::kReels; ++r) lines[p][r] = m.lineRow(p, r);
  std::vector<MachineScript::Win> wins;
  wins.reserve(MachineScript::kLines);
  for (auto _ : state) {
    wins.clear();
    MachineScript::FindLineWins(grid, lines, wins);
    benchmark::DoNotOptimize(wins.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GridEvaluation);

void BM_HeadlessSpin(benchmark::State& state) {
  Game g("miami");
  MachineScript& m = *g.game.current();
  g.game.player->cash = UINT64_MAX / 2;
  Autoplay play(g.game, m, nullptr);
  int spins = 0;
  uint64_t allocations = allocationCount();
  for (auto _ : state) {
    ++spins;
    play.run(spins);
  }
  allocations = allocationCount() - allocations;
  state.SetItemsProcessed(state.iterations());
  state.counters["allocs_per_spin"] = benchmark::Counter(double(allocations) / double(spins > 0 ? spins : 1));
  state.counters["frames_per_spin"] =
      benchmark::Counter(double(g.scene->loop().frameCount()) / double(spins > 0 ? spins : 1));
}
BENCHMARK(BM_HeadlessSpin)->Unit(benchmark::kMicrosecond);

// The same with every write a headless run makes, on the thread the game
// writes on: the record of each press and settle and the save made from it,
// on tmpfs. Measured in the CPU time of the whole process, the writer's
// thread included; items per second are spins per CPU-second.
void BM_HeadlessSpinWithItsWrites(benchmark::State& state) {
  Game g("classic");
  g.app->setFileWriter(platform::makeBackgroundFileWriter());
  MachineScript& m = *g.game.current();
  g.game.player->cash = UINT64_MAX / 2;
  Autoplay play(g.game, m, nullptr);
  int spins = 0;
  for (auto _ : state) {
    ++spins;
    play.run(spins);
  }
  g.app->waitUntilWritten();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HeadlessSpinWithItsWrites)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

// The same spins frame by frame, counting only the allocations of frames
// that wrote no save (a save replaces the file, so its inode changes).
void BM_SpinAllocationsOutsideSaving(benchmark::State& state) {
  Game g("miami");
  MachineScript& m = *g.game.current();
  g.game.player->cash = UINT64_MAX / 2;
  Autoplay play(g.game, m, nullptr);
  const std::string save = g.app->persistentDataPath() + "/PlayerData.brn";
  auto inode = [&] {
    struct stat st {};
    return ::stat(save.c_str(), &st) == 0 ? uint64_t(st.st_ino) : 0;
  };
  int spins = 0;
  uint64_t outside = 0, savingFrames = 0;
  for (auto _ : state) {
    play.setTarget(++spins);
    for (bool done = false; !done;) {
      done = play.beforeFrame();
      if (done) break;
      uint64_t before = allocationCount(), file = inode();
      g.scene->loop().runSimulatedFrame();
      if (inode() != file)
        ++savingFrames;
      else
        outside += allocationCount() - before;
    }
  }
  state.counters["allocs_per_spin"] = benchmark::Counter(double(outside) / double(spins > 0 ? spins : 1));
  state.counters["saving_frames_per_spin"] = benchmark::Counter(double(savingFrames) / double(spins > 0 ? spins : 1));
}
BENCHMARK(BM_SpinAllocationsOutsideSaving)->Unit(benchmark::kMicrosecond)->Iterations(300);

// A frame of the machine screen with nothing going on. The start's first
// minute is left out: its first social bubble, first sound and first
// hand-outs size the scene's tables once for the whole run.
void BM_IdleFrame(benchmark::State& state) {
  Game g("classic");
  for (int i = 0; i < 60 * 60; ++i) g.scene->loop().runSimulatedFrame();
  uint64_t frames = 0, allocations = allocationCount();
  for (auto _ : state) {
    g.scene->loop().runSimulatedFrame();
    ++frames;
  }
  allocations = allocationCount() - allocations;
  state.counters["allocs_per_frame"] = benchmark::Counter(double(allocations) / double(frames ? frames : 1));
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMicrosecond);

// A headless start: the game data file read and checked, the scene built (no
// sound synthesised, as a headless run does) and its first frame run, which
// loads the save.
void BM_HeadlessStartToFirstFrame(benchmark::State& state) {
  auto app = std::make_shared<platform::AppServices>(std::filesystem::exists("/dev/shm") ? "/dev/shm/reelside-bench-start"
                                                                                         : "/tmp/reelside-bench-start");
  app->setLogEcho(false);
  for (auto _ : state) {
    std::string error;
    auto d = loadGameData(defaultGameDataPath(), error);
    if (!d) throw std::runtime_error(error);
    platform::Scene scene(1, app);
    GameSceneOptions o;
    o.playsSound = false;
    GameScene game = buildGameScene(scene, *d, o);
    scene.loop().runSimulatedFrame();
    benchmark::DoNotOptimize(game.player);
  }
}
BENCHMARK(BM_HeadlessStartToFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
