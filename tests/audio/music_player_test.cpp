// MusicPlayer: plays nothing until it may make tracks; then loops the track
// named at the volume set, cuts to another when the name changes, stops at
// volume 0, and glides under a duck and back without restarting the track.
#include "audio/music_player.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/scene.h"
#include "platform/scene_driver.h"

using namespace platform;

namespace {

class MusicPlayerTest : public ::testing::Test {
 protected:
  MusicPlayerTest() {
    music.track = [this] { return track; };
    music.ducked = [this] { return ducked; };
  }
  // Lets the player make tracks: each a short clip named after it, counted.
  void allowTracks() {
    music.makeTrack = [this](const std::string& name) -> AudioClipPtr {
      ++made[name];
      if (name == "Missing") return nullptr;
      auto c = std::make_shared<AudioClip>();
      c->name = name;
      c->samples.assign(4800, 0.1f);
      return c;
    };
  }
  RecordingAudioOutput& out() { return scene.audioRecord(); }
  // The voice of the music's source (its only plays).
  float heardVolume() { return out().volumeOf(out().played().back().voice); }

  Scene scene;
  SceneDriver driver{scene};
  SceneObject& obj = scene.createObject("Music");
  MusicPlayer& music = obj.addComponent<MusicPlayer>();
  std::string track = "Music Menu";
  bool ducked = false;
  std::map<std::string, int> made;
};

TEST_F(MusicPlayerTest, NothingIsMadeOrPlayedUntilTracksMayBeMade) {
  driver.runFrames(30);
  EXPECT_EQ(out().total(), 0u);
  EXPECT_EQ(music.playing(), "");
  allowTracks();
  driver.runFrames(1);
  ASSERT_EQ(out().total(), 1u);
  EXPECT_EQ(out().played()[0].clip, "Music Menu");
  EXPECT_TRUE(out().played()[0].looped);
  EXPECT_EQ(music.playing(), "Music Menu");
  driver.runFrames(100);
  EXPECT_EQ(out().total(), 1u);  // a loop is started once, not replayed
  EXPECT_EQ(made["Music Menu"], 1);
}

TEST_F(MusicPlayerTest, ANewTrackCutsInAndAnUnknownOneStopsTheMusic) {
  allowTracks();
  music.setVolume(0.5f);
  driver.runFrames(2);
  track = "Music classic";
  driver.runFrames(2);
  ASSERT_EQ(out().total(), 2u);
  EXPECT_EQ(out().played()[1].clip, "Music classic");
  EXPECT_EQ(out().played()[0].voice, out().played()[1].voice);  // one voice: the old track is cut
  EXPECT_FLOAT_EQ(heardVolume(), 0.5f);
  track = "Missing";
  driver.runFrames(2);
  EXPECT_EQ(music.playing(), "");
  EXPECT_FLOAT_EQ(heardVolume(), 0.0f);
  track = "";
  driver.runFrames(2);
  EXPECT_EQ(out().total(), 2u);
}

TEST_F(MusicPlayerTest, VolumeZeroStopsTheMusicAndMakesNothing) {
  allowTracks();
  music.setVolume(0.0f);
  driver.runFrames(10);
  EXPECT_EQ(out().total(), 0u);
  EXPECT_TRUE(made.empty());
  music.setVolume(0.8f);
  driver.runFrames(1);
  ASSERT_EQ(out().total(), 1u);
  EXPECT_FLOAT_EQ(heardVolume(), 0.8f);
  music.setVolume(0.0f);
  driver.runFrames(1);
  EXPECT_FLOAT_EQ(heardVolume(), 0.0f);
  EXPECT_EQ(music.playing(), "");
  music.setVolume(NAN);  // kept as it was
  EXPECT_EQ(music.volume(), 0.0f);
  music.setVolume(3.0f);
  EXPECT_EQ(music.volume(), 1.0f);
}

TEST_F(MusicPlayerTest, ADuckGlidesDownAndBackWithoutRestartingTheTrack) {
  allowTracks();
  music.setVolume(1.0f);
  driver.runFrames(5);
  ducked = true;
  driver.runFrames(3);  // 50 ms: on its way down
  EXPECT_LT(heardVolume(), 0.9f);
  EXPECT_GT(heardVolume(), MusicPlayer::kDuckedGain);
  driver.runSeconds(1);
  EXPECT_FLOAT_EQ(heardVolume(), MusicPlayer::kDuckedGain);
  ducked = false;
  driver.runSeconds(0.5);
  EXPECT_GT(heardVolume(), MusicPlayer::kDuckedGain);
  EXPECT_LT(heardVolume(), 1.0f);
  driver.runSeconds(3);
  EXPECT_FLOAT_EQ(heardVolume(), 1.0f);
  EXPECT_EQ(out().total(), 1u);
}

}  // namespace
