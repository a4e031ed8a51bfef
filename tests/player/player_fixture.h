// A headless scene with the wallet on "Player Data" (labels, experience bar,
// coin pulse, new-level window with its claim button) and a sound player that
// knows "Blob", saving into a fresh temporary data directory of its own.
// Shared by the player tests.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "audio/audio_manager.h"
#include "effects/rotate_pulse_ui.h"
#include "platform/nrbf.h"
#include "platform/scene.h"
#include "platform/scene_driver.h"
#include "platform/ui.h"
#include "player/player_save_data.h"
#include "player/player_script.h"
#include "player/save_system.h"
#include "support/temp_dir.h"

namespace player_test {

namespace fs = std::filesystem;

using testing_support::TempDir;

inline std::vector<unsigned char> readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const fs::path& p, const std::vector<unsigned char>& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// L: the length of the library's short name, a build setting.
inline std::size_t libraryShortNameLength() { return std::string(REELSIDE_LIBRARY_NAME).size(); }

class PlayerFixture : public ::testing::Test {
 public:
  PlayerFixture() {
    app->setLogEcho(false);
    player.level = 1;  // levels count from 1, as the game data starts every player
    player.cash_text = &label(data, "Cash");
    player.diamonds_text = &label(data, "Diamonds");
    player.level_text = &label(data, "Level");
    player.exp_bar = &data.addChild("Exp Bar").addComponent<platform::UIScrollBar>();
    platform::SceneObject& coin = data.addChild("Coin");
    pulse = &coin.addComponent<RotatePulseUI>();
    pulse->setEnabled(false);
    player.coin_pulse = pulse;
    window = &data.addChild("New Level Window");
    player.new_level_window = window;
    player.new_level_text = &label(*window, "Title");
    // The wallet hands the level up; the title is the game's words for it.
    player.levelTitle = [](uint32_t level) { return "LEVEL " + platform::amountText(level); };
    player.new_level_reward = &label(*window, "Reward");
    window->addChild("Claim").addComponent<platform::UIButton>().onClick = [this] {
      player.ClaimLevelReward();
    };
    window->setActive(false);

    AudioManager& audio = scene.createObject("Audio Manager").addComponent<AudioManager>();
    auto blob = std::make_shared<platform::AudioClip>();
    blob->name = "Blob";
    blob->samples.assign(480, 0.0f);
    audio.sounds.push_back({"Blob", blob});
    player.audiomanager = &audio;
  }

  // Runs the first frame: the wallet loads the save (if any) and fills its labels.
  void start() { scene.loop().runSimulatedFrame(); }
  void frame() { scene.loop().runSimulatedFrame(); }
  double now() const { return scene.loop().frameTime(); }

  fs::path savePath() const { return dir.path() / "PlayerData.brn"; }
  bool saved() const { return fs::exists(savePath()); }
  // The record in the save file as it stands, if it decodes.
  std::optional<PlayerSaveData> savedRecord() const {
    auto read = platform::nrbf::read(readBytes(savePath()));
    std::optional<PlayerSaveData> out;
    std::string why;
    if (read.ok()) PlayerSaveData::decode(read.record, out, why);
    return out;
  }
  std::vector<std::string> soundsPlayed() {
    std::vector<std::string> names;
    for (const auto& p : scene.audioRecord().played()) names.push_back(p.clip);
    return names;
  }

  TempDir dir;
  std::shared_ptr<platform::AppServices> app = std::make_shared<platform::AppServices>(dir.path().string());
  platform::Scene scene{1, app};
  platform::SceneDriver driver{scene};
  platform::SceneObject& data = scene.createObject("Player Data");
  PlayerScript& player = data.addComponent<PlayerScript>();
  // The object that starts the wallet's sequences, as a machine does.
  platform::SceneObject& machine = scene.createObject("Machine");
  RotatePulseUI* pulse = nullptr;
  platform::SceneObject* window = nullptr;

 private:
  static platform::UIText& label(platform::SceneObject& parent, const std::string& name) {
    return parent.addChild(name).addComponent<platform::UIText>();
  }
};

}  // namespace player_test
