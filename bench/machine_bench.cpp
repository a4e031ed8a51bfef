// The machine's costs: one grid evaluation (the payline walk, as the machine
// runs it on the last reel's stop) and one whole headless spin through the
// real frame loop with every sequence.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/game/autoplay.h"
#include "app/game/game_data.h"
#include "app/game/game_scene.h"
#include "machine/machine_script.h"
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
  for (auto _ : state) {
    ++spins;
    play.run(spins);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["frames_per_spin"] =
      benchmark::Counter(double(g.scene->loop().frameCount()) / double(spins > 0 ? spins : 1));
}
BENCHMARK(BM_HeadlessSpin)->Unit(benchmark::kMicrosecond);

}  // namespace
