// reelside: reads the command line, loads the game data, builds the scene,
// picks the window or the headless runner and runs until the game quits.
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/game/app_options.h"
#include "app/game/autoplay.h"
#include "app/game/export_sounds.h"
#include "app/game/game_data.h"
#include "app/game/game_scene.h"
#include "machine/machine_script.h"
#include "platform/app_runner.h"
#include "platform/scene.h"
#include "platform/sdl/sdl_backend.h"
#include "player/player_script.h"

namespace {

volatile std::sig_atomic_t gStop = 0;
extern "C" void onStopSignal(int) { gStop = 1; }

int run(const AppOptions& options, const std::string& dataDir, const GameData& data) {
  auto app = std::make_shared<platform::AppServices>(dataDir);
  uint64_t seed = options.seed ? *options.seed : options.headless ? 1 : platform::Random::systemSeed();
  platform::Scene scene(seed, app);
  GameSceneOptions sceneOptions;
  // The game opens on the menu; autoplay plays "classic" unless told otherwise.
  sceneOptions.startScreen = !options.screen.empty()    ? options.screen
                             : !options.machine.empty() ? options.machine
                             : options.autoplay         ? "classic"
                                                        : "menu";
  GameLog gameLog;
  sceneOptions.log = &gameLog;
  GameScene game = buildGameScene(scene, data, sceneOptions);
  MachineScript* machine = game.current();

  // The first frame loads the save; --cash then sets this run's cash.
  scene.loop().runSimulatedFrame();
  if (options.cash) {
    game.player->cash = *options.cash;
    game.player->CashUpdate();
  }

  std::ofstream spinLog;
  if (!options.spinLog.empty()) {
    spinLog.open(options.spinLog, std::ios::binary | std::ios::trunc);
    if (!spinLog) {
      std::fprintf(stderr, "reelside: --spin-log: cannot write %s\n", options.spinLog.c_str());
      return 1;
    }
    gameLog.setStream(&spinLog);
  }
  std::unique_ptr<Autoplay> autoplay;
  if (options.autoplay && machine) {
    autoplay = std::make_unique<Autoplay>(game, *machine, spinLog.is_open() ? &spinLog : nullptr);
    autoplay->setTarget(int(std::min<uint64_t>(*options.autoplay, INT32_MAX)));
    autoplay->writeHeader(seed, *data.machine(machine->machine_name));
  }

  platform::RunOptions run;
  run.frames = options.frames.value_or(0);
  run.screenshot = options.screenshot;
  bool autoplayDone = false;
  // Autoplay acts before each frame as a player would; the check after a
  // frame is the same call, made once per frame.
  run.stopWhen = [&] {
    if (gStop) return true;
    if (autoplay && autoplay->beforeFrame()) autoplayDone = true;
    return autoplayDone;
  };
  platform::RunResult result;
  if (options.headless) {
    // Ctrl-C ends a headless run at the end of a frame, so it cleans up.
    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);
    result = platform::runHeadless(scene, run);
  } else {
    platform::SdlBackend backend(!options.mute);
    if (std::string why = backend.open("Reelside", 1280, 720); !why.empty()) {
      std::fprintf(stderr, "reelside: %s\n", why.c_str());
      return 1;
    }
    result = platform::runWindowed(scene, backend, run);
    backend.close();
  }
  if (!result.error.empty()) {
    std::fprintf(stderr, "reelside: %s\n", result.error.c_str());
    return 1;
  }
  if (autoplay) {
    if (autoplay->outOfCash())
      std::printf("autoplay: no spin can start any more: cash %llu is below the stake %llu after %d spins\n",
                  static_cast<unsigned long long>(game.player->cash),
                  static_cast<unsigned long long>(machine->getStake()), autoplay->evaluated());
    else
      std::printf("autoplay: %d spins played\n", autoplay->evaluated());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  ParsedCommandLine cl = parseCommandLine(argc, argv);
  if (!cl.run) {
    if (!cl.out.empty()) std::fputs(cl.out.c_str(), stdout);
    if (!cl.error.empty()) std::fprintf(stderr, "%s\n", cl.error.c_str());
    return cl.exitCode;
  }
  if (!cl.options.exportSounds.empty()) {
    if (std::string why = exportSounds(cl.options.exportSounds); !why.empty()) {
      std::fprintf(stderr, "reelside: --export-sounds: %s\n", why.c_str());
      return 1;
    }
    return 0;
  }
  std::string dataError;
  std::optional<GameData> data = loadGameData(defaultGameDataPath(), dataError);
  if (!data) {
    std::fprintf(stderr, "reelside: game data: %s\n", dataError.c_str());
    return 1;
  }
  std::string temporary, why;
  std::optional<std::string> dataDir = chooseDataDir(cl.options, temporary, why);
  if (!dataDir) {
    std::fprintf(stderr, "reelside: %s\n", why.c_str());
    return 1;
  }
  int code = run(cl.options, *dataDir, *data);
  if (!temporary.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(temporary, ec);
  }
  return code;
}
