// reelside: reads the command line, builds the scene, picks the window or
// the headless runner and runs until the game quits.
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/game/app_options.h"
#include "app/game/demo_scene.h"
#include "platform/app_runner.h"
#include "platform/scene.h"
#include "platform/sdl/sdl_backend.h"

namespace {

volatile std::sig_atomic_t gStop = 0;
extern "C" void onStopSignal(int) { gStop = 1; }

int run(const AppOptions& options, const std::string& dataDir) {
  auto app = std::make_shared<platform::AppServices>(dataDir);
  uint64_t seed = options.seed ? *options.seed : options.headless ? 1 : platform::Random::systemSeed();
  platform::Scene scene(seed, app);
  buildScene(scene, options);

  platform::RunOptions run;
  run.frames = options.frames.value_or(0);
  run.screenshot = options.screenshot;
  platform::RunResult result;
  if (options.headless) {
    // Ctrl-C ends a headless run at the end of a frame, so it cleans up.
    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);
    run.stopWhen = [] { return gStop != 0; };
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
  std::string temporary, why;
  std::optional<std::string> dataDir = chooseDataDir(cl.options, temporary, why);
  if (!dataDir) {
    std::fprintf(stderr, "reelside: %s\n", why.c_str());
    return 1;
  }
  int code = run(cl.options, *dataDir);
  if (!temporary.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(temporary, ec);
  }
  return code;
}
