// GameSettings: the settings file's round trip, its defaults, a damaged file
// kept aside, the choices applied to the sound, the music and the window, and
// a muted run that leaves the file alone.
#include "player/game_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "audio/audio_manager.h"
#include "audio/music_player.h"
#include "support/game_fixture.h"

using testing_support::GameFixture;

namespace {

// Follows the player's choices between a settings file, the values in memory and the running game.
// Some tests go only through the two JSON functions. Others load a file through GameSettings, or
// build a whole game scene and see each setter reach the sound, window, reels or decorations and
// then the disk. A second scene over the same data directory stands for the next run. The final
// test plays the same game twice to show that reduced motion leaves the results unchanged.
std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The stream is a temporary, so the file is flushed and closed at the end of this statement,
// before the next line reads it.
void writeFile(const std::filesystem::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

}  // namespace

TEST(Settings, RoundTripKeepsEveryChoice) {
  SettingsValues changed;
  changed.sound = false;
  changed.volume = 0.3f;
  changed.musicVolume = 0.0f;
  changed.fullscreen = true;
  changed.skipAnimations = false;
  changed.quickSpin = true;
  changed.reducedMotion = true;
  changed.lineNumbers = true;
  changed.window = WindowPlace{-40, 60, 1600, 900};
  changed.language = "pl";
  for (const SettingsValues& v : {SettingsValues{}, changed}) {
    std::string error;
    auto back = settingsFromJson(settingsToJson(v), SettingsValues{}, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(*back, v);
  }
}

TEST(Settings, DefaultsAndMissingFieldsKeepTheDefaults) {
  SettingsValues d;
  EXPECT_TRUE(d.sound);
  EXPECT_EQ(d.volume, 1.0f);
  EXPECT_EQ(d.musicVolume, 0.5f);  // on, under the sounds
  EXPECT_FALSE(d.fullscreen);
  EXPECT_TRUE(d.skipAnimations);
  EXPECT_FALSE(d.quickSpin);
  EXPECT_FALSE(d.reducedMotion);
  EXPECT_FALSE(d.lineNumbers);
  EXPECT_FALSE(d.window);
  d.volume = 0.8f;  // the game data's default volume
  std::string error;
  auto v = settingsFromJson(R"({"quickSpin": true})", d, error);
  ASSERT_TRUE(v) << error;
  EXPECT_TRUE(v->quickSpin);
  EXPECT_EQ(v->volume, 0.8f);
  EXPECT_TRUE(v->skipAnimations);
  // A file written before reduced motion and the line numbers existed.
  v = settingsFromJson(R"({"sound": false, "reducedMotion": true})", d, error);
  ASSERT_TRUE(v) << error;
  EXPECT_TRUE(v->reducedMotion);
  EXPECT_FALSE(v->lineNumbers);
  // ... and before the language: it follows the system, and a file that
  // does so is written as before, without the field.
  EXPECT_EQ(v->language, "");
  EXPECT_EQ(settingsToJson(SettingsValues{}).find("language"), std::string::npos);
  // A file written before the music: it plays at the default volume.
  v = settingsFromJson(R"({"sound": true, "volume": 0.4})", d, error);
  ASSERT_TRUE(v) << error;
  EXPECT_EQ(v->musicVolume, kDefaultMusicVolume);
}

TEST(Settings, ADamagedFileIsLoggedKeptAsideAndReplacedByTheDefaults) {
  struct Case {
    const char* what;
    std::string text;
    const char* reason;
  };
  const Case cases[] = {
      {"not JSON", "{\"sound\": tru", "not valid JSON"},
      {"not an object", "[true]", "must be a JSON object"},
      {"wrong type", R"({"sound": "yes"})", "sound: must be true or false"},
      {"reduced motion not a flag", R"({"reducedMotion": 1})", "reducedMotion: must be true or false"},
      {"line numbers not a flag", R"({"lineNumbers": "on"})", "lineNumbers: must be true or false"},
      {"volume too loud", R"({"volume": 3})", "volume: must be a number from 0 to 1"},
      {"language not a code", R"({"language": "Polish"})", "language: must be a language code such as \"en\" or \"pl\""},
      {"language not text", R"({"language": 1})", "language: must be a language code such as \"en\" or \"pl\""},
      {"window with no size", R"({"window": {"x": 0, "y": 0, "w": 0, "h": 0}})", "window: needs a width"},
      {"window part missing", R"({"window": {"x": 0, "y": 0, "w": 800}})", "window.h: is missing"},
      // One range rule for every number, whichever way it is written: a
      // whole number past the signed range is out of range, not wrapped to -100.
      {"window far right", R"({"window": {"x": 100001, "y": 0, "w": 800, "h": 600}})",
       "window.x: must be a whole number of pixels"},
      {"window past the signed range", R"({"window": {"x": 18446744073709551516, "y": 0, "w": 800, "h": 600}})",
       "window.x: must be a whole number of pixels"},
      {"height past the signed range", R"({"window": {"x": 0, "y": 0, "w": 800, "h": 18446744073709551615}})",
       "window.h: must be a whole number of pixels"},
      {"volume past the signed range", R"({"volume": 18446744073709551615})", "volume: must be a number from 0 to 1"},
      {"volume below silence", R"({"volume": -1})", "volume: must be a number from 0 to 1"},
      {"music too loud", R"({"musicVolume": 1.5})", "musicVolume: must be a number from 0 to 1"},
      {"music not a number", R"({"musicVolume": "loud"})", "musicVolume: must be a number from 0 to 1"},
      {"far too large", std::string(100000, ' ') + "{}", "larger than"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TempDir dir;
    platform::AppServices app(dir.path().string());
    app.setLogEcho(false);
    const auto file = dir.path() / "settings.json";
    writeFile(file, c.text);
    SettingsValues v = GameSettings::Load(app, SettingsValues{});
    EXPECT_EQ(v, SettingsValues{});
    ASSERT_EQ(app.logLines().size(), 1u);
    EXPECT_NE(app.logLines()[0].find(c.reason), std::string::npos) << app.logLines()[0];
    EXPECT_EQ(readFile(file), settingsToJson(SettingsValues{}));
    EXPECT_EQ(readFile(dir.path() / "settings.json.damaged-1"), c.text);  // nothing lost
  }
}

TEST(Settings, ChoicesApplyAtOnceAndAreSavedBesideTheSave) {
  GameFixture f;
  f.frame();
  GameSettings& s = *f.game.settings;
  const auto file = f.dir.path() / "settings.json";
  EXPECT_FALSE(std::filesystem::exists(file));  // nothing chosen yet
  EXPECT_EQ(f.game.audio->master(), 1.0f);

  EXPECT_EQ(f.game.music->volume(), kDefaultMusicVolume);
  s.setVolume(0.5f);
  EXPECT_EQ(f.game.audio->master(), 0.5f);
  s.setMusicVolume(0.25f);
  EXPECT_EQ(f.game.music->volume(), 0.25f);
  s.setSound(false);  // the sounds go off, the music plays on
  EXPECT_EQ(f.game.audio->master(), 0.0f);
  EXPECT_EQ(f.game.music->volume(), 0.25f);
  s.setFullscreen(true);
  EXPECT_TRUE(f.scene->app().fullscreen());
  s.setQuickSpin(true);
  EXPECT_LT(f.machine().firstStopSeconds, 1.0f);
  s.setReducedMotion(true);
  EXPECT_TRUE(f.scene->reducedMotion);
  ASSERT_FALSE(f.game.lineNumbers.empty());
  EXPECT_FALSE(f.game.lineNumbers[0]->activeSelf());
  s.setLineNumbers(true);
  for (platform::SceneObject* n : f.game.lineNumbers) EXPECT_TRUE(n->activeSelf());
  s.setVolume(7);
  EXPECT_EQ(s.values().volume, 1.0f);
  s.setWindow({10, 20, 0, 600});  // a window with no size is not a place to come back to
  EXPECT_FALSE(s.values().window);
  s.setWindow({10, 20, 800, 600});
  EXPECT_EQ(s.values().window, (WindowPlace{10, 20, 800, 600}));

  std::string error;
  auto onDisk = settingsFromJson(readFile(file), SettingsValues{}, error);
  ASSERT_TRUE(onDisk) << error;
  EXPECT_EQ(*onDisk, s.values());
  EXPECT_FALSE(std::filesystem::exists(f.dir.path() / "settings.json.tmp"));

  // A new run in the same data directory starts with those choices.
  auto app = std::make_shared<platform::AppServices>(f.dir.path().string());
  platform::Scene again(1, app);
  GameScene g = buildGameScene(again, testing_support::shippedGameData());
  EXPECT_EQ(g.settings->values(), s.values());
  EXPECT_EQ(g.audio->master(), 0.0f);
  EXPECT_EQ(g.music->volume(), 0.25f);
  EXPECT_EQ(g.machines[0]->firstStopSeconds, 0.5f);
  EXPECT_TRUE(again.reducedMotion);
  EXPECT_TRUE(g.lineNumbers.back()->activeSelf());
}

TEST(Settings, AMutedRunPlaysNothingAndLeavesTheFileAlone) {
  testing_support::TempDir dir;
  writeFile(dir.path() / "settings.json", settingsToJson(SettingsValues{}));
  const std::string before = readFile(dir.path() / "settings.json");
  auto app = std::make_shared<platform::AppServices>(dir.path().string());
  platform::Scene scene(1, app);
  GameSceneOptions options;
  options.mute = true;
  GameScene g = buildGameScene(scene, testing_support::shippedGameData(), options);
  EXPECT_TRUE(g.settings->values().sound);
  EXPECT_FALSE(g.settings->soundPlaying());
  EXPECT_EQ(g.audio->master(), 0.0f);
  EXPECT_EQ(g.music->volume(), 0.0f);
  for (int i = 0; i < 3; ++i) scene.loop().runSimulatedFrame();
  EXPECT_EQ(readFile(dir.path() / "settings.json"), before);
}

TEST(Settings, ReducedMotionStillsTheDecorationsButTheReelsSpinAndPayAlike) {
  // The same seed played with and without it: the same spins, the same pays.
  auto play = [](bool reduced) {
    // A new game for each call, so both runs start from the same seed, wallet and level.
    GameFixture f;
    f.frames(2);
    f.game.settings->setReducedMotion(reduced);
    MachineScript& m = f.machine();
    platform::SceneObject& coin = *f.scene->find("Coin");
    bool coinMoved = false;
    for (int s = 0; s < 4; ++s) {
      EXPECT_TRUE(m.spin_button->press());
      // Waiting for the start comes first: just after the press the reels may not be turning yet,
      // and the wait for the stop could then succeed at once.
      EXPECT_TRUE(f.runUntil([&] { return m.roller_spinning[0]; }, 600)) << "the reels never spun";
      EXPECT_TRUE(f.runUntil([&] {
        // Sampled on every check, as the scale may be back at 1 by the time the reels stop.
        coinMoved = coinMoved || coin.localScale().x != 1.0f;
        // A new level's window waits for its claim; the big win counts up by itself.
        if (f.player().new_level_window->activeSelf()) f.player().ClaimLevelReward();
        // All four must hold before the next press, or the spin button could refuse it and the two
        // runs would drift apart.
        return !m.slots_go_up && !m.isSpinning && m.spin_button->interactable && m.backToMenu->interactable;
      }, 3000)) << "the reels never stopped";
    }
    // Checked both ways: the coin has to stay still with reduced motion and has to move without
    // it.
    EXPECT_EQ(coinMoved, !reduced);
    return std::to_string(f.player().cash);
  };
  // Equal cash after four spins, including claimed level rewards, shows that the choice does not
  // touch the outcome.
  EXPECT_EQ(play(true), play(false));
}
