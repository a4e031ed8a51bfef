// Save file benchmarks: one save of the wallet with the atomic replace
// (temporary file, flush to disk, rename) and one load, as the game does them
// several times per spin; plus the coding alone, to tell it from the disk.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "platform/app_services.h"
#include "platform/nrbf.h"
#include "platform/scene.h"
#include "player/player_save_data.h"
#include "player/player_script.h"
#include "player/save_system.h"

namespace {

namespace fs = std::filesystem;

// A data directory of its own beside the other temporary files, removed at the end.
struct BenchDir {
  fs::path path = fs::temp_directory_path() / ("reelside-save-bench-" + std::to_string(::getpid()));
  BenchDir() { fs::create_directories(path); }
  ~BenchDir() { fs::remove_all(path); }
};

// The example wallet: cash 3500, diamonds 7, tickets 2, level 4, a half-full bar.
struct Wallet {
  BenchDir dir;
  std::shared_ptr<platform::AppServices> app = std::make_shared<platform::AppServices>(dir.path.string());
  platform::Scene scene{1, app};
  PlayerScript& player = scene.createObject("Player Data").addComponent<PlayerScript>();
  platform::UIScrollBar& bar = scene.createObject("Exp Bar").addComponent<platform::UIScrollBar>();
  Wallet() {
    app->setLogEcho(false);
    player.cash = 3500;
    player.diamonds = 7;
    player.loteryTickets = 2;
    player.level = 4;
    bar.setSize(0.5f);
    player.exp_bar = &bar;
  }
};

void BM_SavePlayer(benchmark::State& state) {
  Wallet w;
  for (auto _ : state) {
    ++w.player.cash;
    if (!SaveSystem::SavePlayer(w.player)) state.SkipWithError("save failed");
  }
  state.SetLabel(w.dir.path.parent_path().string());
}
BENCHMARK(BM_SavePlayer)->Unit(benchmark::kMicrosecond);

void BM_LoadPlayer(benchmark::State& state) {
  Wallet w;
  SaveSystem::SavePlayer(w.player);
  for (auto _ : state) {
    auto data = SaveSystem::LoadPlayer(*w.app);
    if (!data) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(data);
  }
}
BENCHMARK(BM_LoadPlayer)->Unit(benchmark::kMicrosecond);

void BM_EncodeRecord(benchmark::State& state) {
  Wallet w;
  PlayerSaveData data(w.player);
  for (auto _ : state) benchmark::DoNotOptimize(data.encode());
}
BENCHMARK(BM_EncodeRecord);

void BM_DecodeRecord(benchmark::State& state) {
  Wallet w;
  auto bytes = PlayerSaveData(w.player).encode();
  for (auto _ : state) {
    auto read = platform::nrbf::read(bytes);
    std::optional<PlayerSaveData> out;
    std::string why;
    PlayerSaveData::decode(read.record, out, why);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_DecodeRecord);

}  // namespace
