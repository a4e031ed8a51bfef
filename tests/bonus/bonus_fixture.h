// A small headless scene for the bonus games: the wallet on "Player Data"
// with its labels, a sound player that knows the game's sound names (silent
// clips), a chest counter, and a fresh data directory for the save file.
// Tests add the one game they look at and drive the real frame loop.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio/audio_manager.h"
#include "bonus/loot_boxes.h"
#include "bonus/nagrody.h"
#include "platform/scene.h"
#include "platform/scene_driver.h"
#include "platform/ui.h"
#include "player/player_script.h"
#include "player/save_system.h"
#include "support/temp_dir.h"

namespace bonus_test {

// Prizes with no pictures, from (kind, amount, weight) rows.
struct Row {
  RodzajNagrody kind;
  int32_t amount;
  int32_t weight;
};
inline std::vector<Nagrody> table(const std::vector<Row>& rows) {
  std::vector<Nagrody> out;
  for (const Row& r : rows) out.push_back({r.kind, r.amount, r.weight, platform::Picture(std::to_string(r.amount), {})});
  return out;
}

// Pearson's chi-square of observed counts against expected probabilities.
inline double chiSquare(const std::vector<int>& observed, const std::vector<double>& p) {
  double n = 0, x = 0;
  for (int o : observed) n += o;
  for (std::size_t i = 0; i < observed.size(); ++i) {
    double e = n * p[i];
    x += (observed[i] - e) * (observed[i] - e) / e;
  }
  return x;
}
// Chi-square values that a fair draw exceeds with probability 0.001, by degrees of freedom.
inline double chiSquareBound(int degreesOfFreedom) {
  static const double k[] = {0, 10.83, 13.82, 16.27, 18.47, 20.52, 22.46, 24.32, 26.12};
  return k[degreesOfFreedom];
}

class BonusFixture : public ::testing::Test {
 public:
  BonusFixture() {
    app->setLogEcho(false);
    player.cash_text = &label(data, "Cash");
    player.diamonds_text = &label(data, "Diamonds");
    player.level_text = &label(data, "Level");
    player.level = 1;
    AudioManager& a = scene.createObject("Audio").addComponent<AudioManager>();
    for (const char* name : {"Click", "Spinning", "Win Coins", "Piano Cheer 1", "Piano Cheer 3", "Blob"}) {
      auto clip = std::make_shared<platform::AudioClip>();
      clip->name = name;
      clip->samples.assign(48, 0.0f);
      a.sounds.push_back({name, clip});
    }
    audio = &a;
    player.audiomanager = audio;

    platform::SceneObject& c = scene.createObject("Chest Counter");
    counter = &c.addComponent<LootBoxes>();
    counter->playerscript = &player;
    counter->ChestIcon = &c.addChild("Chest Icon").addComponent<platform::UIImage>();
    counter->BackgroundOfNumber = &c.addChild("Count Back").addComponent<platform::UIImage>();
    counter->NumberOfBoxesDisplayer = &label(counter->BackgroundOfNumber->object(), "Count");
    player.lootBoxes = counter;
  }

  void frame() { scene.loop().runSimulatedFrame(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  double now() const { return scene.loop().frameTime(); }
  // Runs frames until the condition holds; false if it never did.
  bool runUntil(const std::function<bool()>& cond, int maxFrames = 20000) { return driver.runUntil(cond, maxFrames); }

  std::vector<std::string> soundsPlayed() {
    std::vector<std::string> names;
    for (const auto& p : scene.audioRecord().played()) names.push_back(p.clip);
    return names;
  }
  bool saved() const { return std::filesystem::exists(dir.path() / "PlayerData.brn"); }
  std::optional<PlayerSaveData> savedRecord() const { return SaveSystem::LoadPlayer(*app); }

  static platform::UIText& label(platform::SceneObject& parent, const std::string& name) {
    return parent.addChild(name).addComponent<platform::UIText>();
  }
  static platform::UIButton& button(platform::SceneObject& parent, const std::string& name) {
    return parent.addChild(name).addComponent<platform::UIButton>();
  }

  testing_support::TempDir dir;
  std::shared_ptr<platform::AppServices> app = std::make_shared<platform::AppServices>(dir.path().string());
  platform::Scene scene{5, app};
  platform::SceneDriver driver{scene};
  platform::SceneObject& data = scene.createObject("Player Data");
  PlayerScript& player = data.addComponent<PlayerScript>();
  AudioManager* audio = nullptr;
  LootBoxes* counter = nullptr;
};

}  // namespace bonus_test
