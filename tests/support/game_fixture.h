// A whole game scene for tests: the real game data (or a changed copy), a
// fresh data directory, and helpers to play a machine frame by frame.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "app/game/game_data.h"
#include "app/game/game_log.h"
#include "app/game/game_scene.h"
#include "machine/machine_script.h"
#include "platform/scene.h"
#include "player/player_script.h"
#include "support/temp_dir.h"
#include "ui/scene_script.h"
#include "support/source_paths.h"

namespace testing_support {

inline GameData shippedGameData() {
  std::string error;
  auto d = loadGameData(testing_support::sourceDir() + "/data/game.json", error);
  if (!d) ADD_FAILURE() << error;
  return d ? *d : GameData{};
}

// A spin log kept in memory, each line taken at once: what a test hands
// autoplay or a spin-log writer.
class StringLog : public GameLog {
 public:
  StringLog() { setStream(&out_); }
  StringLog(const StringLog&) = delete;
  StringLog& operator=(const StringLog&) = delete;
  std::string str() const { return out_.str(); }

 private:
  std::ostringstream out_;
};

struct GameFixture {
  TempDir dir;
  std::unique_ptr<platform::Scene> scene;
  GameScene game;

  // `machine` names the start screen: a machine, or "menu" and the other screens.
  // `log`, if given, receives the game's own log lines (quests, bonus games).
  explicit GameFixture(const GameData& data, const std::string& machine = "classic", uint64_t seed = 7,
                       GameLog* log = nullptr) {
    auto app = std::make_shared<platform::AppServices>(dir.path().string());
    app->setLogEcho(false);
    scene = std::make_unique<platform::Scene>(seed, app);
    scene->simulateWallClock();
    GameSceneOptions options;
    options.startScreen = machine;
    options.log = log;
    game = buildGameScene(*scene, data, options);
  }
  explicit GameFixture(const std::string& machine = "classic", uint64_t seed = 7)
      : GameFixture(shippedGameData(), machine, seed) {}

  MachineScript& machine() { return *game.current(); }
  // The social panel beside the machine on screen.
  SocialScript& social() {
    for (std::size_t i = 0; i < game.machines.size(); ++i)
      if (game.machines[i] == game.current()) return *game.social.at(i);
    throw std::logic_error("no machine on screen");
  }
  PlayerScript& player() { return *game.player; }
  void frame() { scene->loop().runSimulatedFrame(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  // Runs frames until the condition holds; false if it never did.
  bool runUntil(const std::function<bool()>& cond, int maxFrames = 20000) {
    for (int i = 0; i < maxFrames; ++i) {
      if (cond()) return true;
      frame();
    }
    return cond();
  }
  // Switches to the named screen through the navigation, as its button
  // would, and runs frames until it is shown. False if it never was.
  bool show(const std::string& screen) {
    int32_t n = game.screenNumber(screen);
    if (n < 0) return false;
    if (game.sceneScript->last_scene_number != n) game.sceneScript->OpenScene(n);
    return runUntil([&] { return game.navigation->child(std::size_t(n)).activeSelf(); }, 600);
  }
  int countPlayed(const std::string& name) const { return int(scene->audioRecord().count(name)); }
};

}  // namespace testing_support
