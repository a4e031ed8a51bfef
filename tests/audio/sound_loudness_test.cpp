// The mix: the exported WAV files of every sound and music loop keep the
// loudness docs/sound.md gives them, within 1 LU, and the table keeps the
// mix's order (the cheers loudest, what comes often well under them, the
// music at its default volume under every sound).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "app/game/export_sounds.h"
#include "audio/sound_synth.h"
#include "platform/loudness.h"
#include "platform/wav.h"
#include "player/game_settings.h"
#include "support/source_paths.h"
#include "support/temp_dir.h"

namespace {

// The targets of docs/sound.md's table of the mix: "| name | role | target | ...",
// the table whose head is "| Sound | Role | Target, LUFS |".
std::map<std::string, double> documentedTargets() {
  std::ifstream doc(testing_support::sourceDir() + "/docs/sound.md");
  std::map<std::string, double> targets;
  std::string line;
  while (std::getline(doc, line) && line.rfind("| Sound | Role | Target, LUFS |", 0) != 0) {
  }
  while (std::getline(doc, line) && line.rfind("|", 0) == 0) {
    std::vector<std::string> cells;
    std::stringstream row(line.substr(1));
    for (std::string cell; std::getline(row, cell, '|');) {
      cell.erase(0, cell.find_first_not_of(' '));
      cell.erase(cell.find_last_not_of(' ') + 1);
      cells.push_back(cell);
    }
    if (cells.size() < 3) continue;
    char* end = nullptr;
    const double lufs = std::strtod(cells[2].c_str(), &end);
    if (end != cells[2].c_str() && *end == '\0') targets[cells[0]] = lufs;
  }
  return targets;
}

TEST(SoundLoudness, EveryExportedClipKeepsItsDocumentedLoudness) {
  const std::map<std::string, double> targets = documentedTargets();
  std::vector<std::string> names = gameSoundNames();
  names.insert(names.end(), gameMusicNames().begin(), gameMusicNames().end());
  EXPECT_EQ(targets.size(), names.size()) << "docs/sound.md lists a clip the game does not make";
  testing_support::TempDir dir;
  ASSERT_EQ(exportSounds(dir.path().string()), "");
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    auto it = targets.find(name);
    ASSERT_NE(it, targets.end()) << "docs/sound.md has no target for it";
    platform::AudioClip clip;
    ASSERT_EQ(platform::readWav((dir.path() / (name + ".wav")).string(), clip), "");
    EXPECT_NEAR(platform::integratedLoudness(clip.samples, clip.sampleRate), it->second, 1.0);
    EXPECT_LT(platform::samplePeakDb(clip.samples), -1.0);  // room under full scale
  }
}

TEST(SoundLoudness, TheMixKeepsItsOrder) {
  std::map<std::string, double> t = documentedTargets();
  ASSERT_FALSE(t.empty());
  EXPECT_GT(t["Piano Cheer 3"], t["Piano Cheer 2"]);
  EXPECT_GT(t["Piano Cheer 2"], t["Piano Cheer 1"]);
  double loudestOther = -100, quietestSound = 0;
  for (const std::string& n : gameSoundNames()) {
    if (n.rfind("Piano Cheer", 0) != 0) loudestOther = std::max(loudestOther, t[n]);
    quietestSound = std::min(quietestSound, t[n]);
  }
  EXPECT_GT(t["Piano Cheer 1"], loudestOther);
  // What comes often is well under the top cheer, the clicks the quietest.
  for (const char* frequent : {"Blob", "Bar Up", "Bar Down", "Click"}) EXPECT_LE(t[frequent], t["Piano Cheer 3"] - 10) << frequent;
  EXPECT_EQ(t["Click"], quietestSound);
  const double musicAtFirst = 20 * std::log10(kDefaultMusicVolume);
  for (const std::string& n : gameMusicNames()) EXPECT_LT(t[n] + musicAtFirst, quietestSound) << n;
}

}  // namespace
