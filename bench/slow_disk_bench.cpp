// A frame's worst time while the game plays on a slow disk: headless
// autoplay on "classic", frame by frame on the simulated clock, with every
// fsync taking 200 ms (an SD card, a busy laptop drive). The figure is the
// wall time of the slowest frame of the run (counter "worst_frame_ms"), and
// the median frame beside it. The saves still reach the disk: the run ends
// only once the last one is written.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "app/game/autoplay.h"
#include "app/game/game_data.h"
#include "app/game/game_scene.h"
#include "machine/machine_script.h"
#include "platform/app_services.h"
#include "platform/scene.h"
#include "player/player_script.h"

namespace {

namespace fs = std::filesystem;

// The machine's own calls, with every fsync (of a file or of a directory)
// taking 200 ms.
class SlowFsyncDisk final : public platform::FileSystemCalls {
 public:
  int createNew(const std::string& p) override { return sys().createNew(p); }
  ssize_t write(int fd, const void* d, std::size_t n) override { return sys().write(fd, d, n); }
  int fsync(int fd) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return sys().fsync(fd);
  }
  int close(int fd) override { return sys().close(fd); }
  int rename(const std::string& a, const std::string& b) override { return sys().rename(a, b); }
  int unlink(const std::string& p) override { return sys().unlink(p); }
  int openDirectory(const std::string& p) override { return sys().openDirectory(p); }

 private:
  static platform::FileSystemCalls& sys() { return platform::systemFileSystem(); }
};

void BM_AutoplayFrameOnASlowDisk(benchmark::State& state) {
  std::string error;
  std::optional<GameData> data = loadGameData(defaultGameDataPath(), error);
  if (!data) {
    state.SkipWithError(error.c_str());
    return;
  }
  const fs::path dir = fs::temp_directory_path() / ("reelside-slow-disk-bench-" + std::to_string(::getpid()));
  const int spins = int(state.range(0));
  double worst = 0, median = 0;
  for (auto _ : state) {
    fs::remove_all(dir);
    SlowFsyncDisk disk;
    auto app = std::make_shared<platform::AppServices>(dir.string());
    app->setLogEcho(false);
    app->setFileSystem(&disk);
    app->setFileWriter(platform::makeBackgroundFileWriter());  // as the game writes
    std::vector<double> frameMs;
    {
      platform::Scene scene(7, app);
      GameSceneOptions o;
      o.startScreen = "classic";
      o.playsSound = false;
      GameScene game = buildGameScene(scene, *data, o);
      scene.loop().runSimulatedFrame();
      game.player->cash = 100000000;
      Autoplay autoplay(game, *game.current(), nullptr);
      autoplay.setTarget(spins);
      while (!autoplay.beforeFrame()) {
        auto start = std::chrono::steady_clock::now();
        scene.loop().runSimulatedFrame();
        frameMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      }
      game.player->SaveIfChanged();
      app->waitUntilWritten();
    }
    std::sort(frameMs.begin(), frameMs.end());
    worst = frameMs.empty() ? 0 : frameMs.back();
    median = frameMs.empty() ? 0 : frameMs[frameMs.size() / 2];
    state.counters["frames"] = double(frameMs.size());
  }
  fs::remove_all(dir);
  state.counters["worst_frame_ms"] = worst;
  state.counters["median_frame_ms"] = median;
}
BENCHMARK(BM_AutoplayFrameOnASlowDisk)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
