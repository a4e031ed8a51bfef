// Sound export: the eleven sounds and the music loops land as WAV files named
// after them and read back as the clips the game plays; a directory that cannot be made is reported.
#include "app/game/export_sounds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "audio/sound_synth.h"
#include "platform/wav.h"

namespace fs = std::filesystem;

namespace {

// A directory of this test and process alone, so parallel test runs never meet.
fs::path scratch(const std::string& what) {
  return fs::path(::testing::TempDir()) / ("reelside_export_" + what + "_" + std::to_string(getpid()));
}

TEST(ExportSounds, WritesEveryGameSoundAsAWavThatReadsBackAsItsClip) {
  const fs::path dir = scratch("sounds") / "sounds";
  fs::remove_all(dir.parent_path());
  ASSERT_EQ(exportSounds(dir.string()), "");
  EXPECT_TRUE(fs::exists(dir / "Piano Cheer 1.wav"));
  for (const std::string& name : gameSoundNames()) {
    SCOPED_TRACE(name);
    platform::AudioClip back;
    ASSERT_EQ(platform::readWav((dir / (name + ".wav")).string(), back), "");
    platform::AudioClipPtr made = synthesiseSound(name);
    EXPECT_EQ(back.sampleRate, made->sampleRate);
    ASSERT_EQ(back.samples.size(), made->samples.size());
    for (std::size_t i = 0; i < back.samples.size(); ++i)
      ASSERT_NEAR(back.samples[i], made->samples[i], 1.0 / 32767);
  }
  std::size_t files = 0;
  for (const auto& e : fs::directory_iterator(dir)) files += e.path().extension() == ".wav";
  EXPECT_EQ(files, gameSoundNames().size() + gameMusicNames().size());
  for (const std::string& name : gameMusicNames()) {
    SCOPED_TRACE(name);
    platform::AudioClip back;
    ASSERT_EQ(platform::readWav((dir / (name + ".wav")).string(), back), "");
    EXPECT_EQ(back.samples.size(), synthesiseMusic(name)->samples.size());
  }
  fs::remove_all(dir.parent_path());
}

TEST(ExportSounds, ADirectoryThatCannotBeMadeIsReported) {
  const fs::path base = scratch("blocked");
  fs::remove_all(base);
  fs::create_directories(base);
  std::ofstream(base / "file") << "x";
  std::string err = exportSounds((base / "file" / "sounds").string());
  EXPECT_NE(err.find("cannot create the directory"), std::string::npos) << err;
  fs::remove_all(base);
}

}  // namespace
