// The game's music: the menu's loop on the menu, a machine's on its screen,
// the bonus screens keeping the loop they opened over, the music under the
// big-win window and back after it, and the same spins and spin log with
// music as without.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/game/autoplay.h"
#include "audio/music_player.h"
#include "audio/sound_synth.h"
#include "machine/machine_script.h"
#include "support/game_fixture.h"

using testing_support::GameFixture;

namespace {

const std::string& symbol(const std::string& s) {
  static std::map<std::string, std::string> pool;
  return pool.try_emplace(s, s).first->second;
}

// Lets the game's music play: stand-in tracks (a second of quiet tone,
// named as asked), so that the test does not wait for the synthesis.
void playMusic(GameFixture& f) {
  f.game.music->makeTrack = [](const std::string& name) -> platform::AudioClipPtr {
    auto c = std::make_shared<platform::AudioClip>();
    c->name = name;
    c->samples.assign(48000, 0.01f);
    return c;
  };
}

TEST(GameMusic, EachScreenHasItsLoop) {
  GameFixture f("menu");
  f.frame();
  EXPECT_EQ(f.game.music->playing(), "");  // nothing until the run may make music
  playMusic(f);
  f.frame();
  EXPECT_EQ(f.game.music->playing(), "Music Menu");
  const std::pair<const char*, const char*> route[] = {
      {"classic", "Music classic"}, {"lottery", "Music classic"}, {"options", "Music classic"},
      {"miami", "Music miami"},     {"shop", "Music miami"},      {"menu", "Music Menu"},
      {"wheel", "Music Menu"},      {"soccer", "Music soccer"}};
  for (const auto& [screen, track] : route) {
    SCOPED_TRACE(screen);
    f.player().level = 100;  // every machine open
    ASSERT_TRUE(f.show(screen));
    f.frame();
    EXPECT_EQ(f.game.music->playing(), track);
  }
}

TEST(GameMusic, TheMusicGoesUnderABigWinAndComesBack) {
  GameData d = testing_support::shippedGameData();
  for (auto& m : d.machines) m.trojka = 20;  // a line of three pays twenty stakes
  GameFixture f(d);
  playMusic(f);
  f.frames(2);
  EXPECT_EQ(f.game.music->duckGain(), 1.0f);
  MachineScript& m = f.machine();
  for (int r = 0; r < 5; ++r)
    for (int row = 0; row < 3; ++row) m.setCell(r, row, &symbol(r % 2 ? "cherry" : "plum"));
  for (int r = 0; r < 3; ++r) m.setCell(r, m.lineRow(1, r), &symbol("seven"));
  m.setStakeForTest(100);
  m.BonusScan();
  m.EvaluateAndPay();
  ASSERT_TRUE(f.runUntil([&] { return m.bigWinShowing(); }, 60));
  f.frames(30);
  EXPECT_NEAR(f.game.music->duckGain(), MusicPlayer::kDuckedGain, 0.01f);
  ASSERT_TRUE(f.runUntil([&] { return !m.bigWinShowing(); }, 20000));
  f.frames(int(MusicPlayer::kReturnSeconds * 60) + 2);  // back within its time

  EXPECT_EQ(f.game.music->duckGain(), 1.0f);
}

std::string spinLog(bool music) {
  GameFixture f("classic", 11);
  if (music) playMusic(f);
  f.frame();
  f.player().cash = 1000000;
  testing_support::StringLog log;
  Autoplay play(f.game, f.machine(), &log);
  play.run(30);
  return log.str();
}

TEST(GameMusic, MusicChangesNoSpin) {
  const std::string without = spinLog(false);
  EXPECT_FALSE(without.empty());
  EXPECT_EQ(spinLog(true), without);
}

}  // namespace
