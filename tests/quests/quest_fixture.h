// A headless scene with the wallet, a sound player that knows "Blob" and the
// game's own quest panel built from the shipped game data, its quest events
// written to a log in memory. No machines: the tests send the quest keys
// themselves. Shared by the quest tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/game/game_log.h"
#include "app/game/game_scene.h"
#include "app/game/screens/quest_panel.h"
#include "audio/audio_manager.h"
#include "platform/scene.h"
#include "platform/scene_driver.h"
#include "player/player_script.h"
#include "quests/quest_manager.h"
#include "support/game_fixture.h"

namespace quest_test {

class QuestFixture {
 public:
  explicit QuestFixture(uint32_t level = 1, uint64_t seed = 7) : scene(seed, app) {
    app->setLogEcho(false);
    AudioManager& audio = scene.createObject("Audio").addComponent<AudioManager>();
    auto blob = std::make_shared<platform::AudioClip>();
    blob->name = "Blob";
    blob->samples.assign(480, 0.0f);
    audio.sounds.push_back({"Blob", blob});
    PlayerScript& ps = scene.createObject("Player Data").addComponent<PlayerScript>();
    ps.level = level;
    ps.cash = 1000;
    game.scene = &scene;
    game.audio = &audio;
    game.player = &ps;
    log.setStream(&logText);
    game.log = &log;
    buildQuestPanel(scene, data, game);
  }

  QuestManager& qm() { return *game.quests; }
  Quest& slot(int i) { return *game.quests->quest[std::size_t(i)]; }
  PlayerScript& player() { return *game.player; }
  std::string label(const std::string& name) const { return driver.labelText(name); }

  void frame() { scene.loop().runSimulatedFrame(); }
  // Frames of `step` seconds (long stretches of play without thousands of
  // frames) until slot `i`'s timer has reached `seconds`.
  void runSlotTo(int i, float seconds, double step = 0.25) {
    while (slot(i).timer < seconds) scene.loop().runFrame(step);
  }
  int played(const std::string& name) { return int(scene.audioRecord().count(name)); }
  // The quest lines of the log, of one kind ("handed_out", "claimed", ...) or all.
  std::vector<nlohmann::json> logLines(const std::string& kind = "") const {
    std::vector<nlohmann::json> out;
    std::istringstream in(logText.str());
    for (std::string line; std::getline(in, line);) {
      auto j = nlohmann::json::parse(line);
      if (kind.empty() || j["quest"] == kind) out.push_back(j);
    }
    return out;
  }

  testing_support::TempDir dir;
  std::shared_ptr<platform::AppServices> app = std::make_shared<platform::AppServices>(dir.path().string());
  platform::Scene scene;
  platform::SceneDriver driver{scene};
  GameData data = testing_support::shippedGameData();
  std::ostringstream logText;
  GameLog log;
  GameScene game;
};

}  // namespace quest_test
