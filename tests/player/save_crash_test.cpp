// The save proven at every crash point: each save is cut off by a power loss
// after each of its file-system calls, over many seeds (which decide the
// values saved and what part of the unflushed work reached the disk). After
// every cut the file must be the old save or the new one, whole; the next
// start must load it and leave nothing that blocks the next save. An error
// at any call must cost nothing either: one log line, the old file whole,
// no temporary left.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <algorithm>
#include <random>

#include "player_fixture.h"
#include "platform/file_writer.h"
#include "support/simulated_disk.h"

namespace player_test {
namespace {

using testing_support::SimulatedDisk;
using Bytes = std::vector<unsigned char>;

class SaveCrash : public PlayerFixture {
 public:
  // A record of random values, as the wallet may hold at any save.
  Bytes randomSave(std::mt19937_64& rng) {
    player.cash = rng();
    player.diamonds = rng() % 100000;
    player.loteryTickets = rng() % 1000;
    player.level = 1 + uint32_t(rng() % 500);
    player.setBarFill(float(rng() % 1001) / 1000.0f);
    return PlayerSaveData(player).encode();
  }
  std::string path() const { return savePath().string(); }
  void proveEveryCrashPoint(bool background);
  // Calls made by one save that nothing interrupts.
  std::vector<std::string> callsOfOneSave() {
    SimulatedDisk disk;
    disk.put(path(), Bytes{1});
    app->setFileSystem(&disk);
    EXPECT_TRUE(SaveSystem::SavePlayer(*app, PlayerSaveData(player)));
    app->setFileSystem(nullptr);
    return disk.callNames();
  }
};

std::string show(const std::vector<std::string>& calls) {
  std::string s;
  for (const auto& c : calls) s += (s.empty() ? "" : ", ") + c;
  return s;
}

// Cuts the power at every point of one save, made through the inline
// writer or the background one (whose thread catches the cut as a failed write).
void SaveCrash::proveEveryCrashPoint(bool background) {
  const std::vector<std::string> calls = callsOfOneSave();
  if (background) app->setFileWriter(platform::makeBackgroundFileWriter());
  // create, write, fsync, close, rename, open directory, fsync directory, close
  ASSERT_EQ(calls.size(), 8u) << show(calls);
  const int points = int(calls.size()) + 1;  // before the first call .. after the last
  const int seeds = 200;
  int oldFound = 0, newFound = 0, lost = 0, halfApplied = 0;
  for (int seed = 0; seed < seeds; ++seed) {
    std::mt19937_64 rng{uint64_t(seed)};
    const Bytes before = randomSave(rng);
    const Bytes after = randomSave(rng);
    for (int point = 0; point < points; ++point) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ", power cut after " + std::to_string(point) + " calls");
      SimulatedDisk disk;
      disk.put(path(), before);
      disk.cutPowerAfter(point);
      app->setFileSystem(&disk);
      bool returned = false;
      try {
        SaveSystem::SavePlayer(*app, PlayerSaveData(player), nullptr, [&](bool saved) { returned = saved; });
        app->waitUntilWritten();
      } catch (const SimulatedDisk::PowerCut&) {
      }
      app->setFileSystem(nullptr);
      std::map<std::string, Bytes> files = disk.afterPowerCut(uint64_t(seed) * 64 + uint64_t(point));

      auto it = files.find(path());
      if (it == files.end()) {
        ++lost;
        ADD_FAILURE() << "the save file is gone";
        continue;
      }
      if (it->second == before) {
        ++oldFound;
        EXPECT_FALSE(returned) << "a save that said it was done was undone by the power cut";
      } else if (it->second == after) {
        ++newFound;
      } else {
        ++halfApplied;
        ADD_FAILURE() << "the save file is neither the old nor the new one (" << it->second.size() << " bytes)";
        continue;
      }

      // The next start, on the disk as the power cut left it.
      TempDir restart;
      for (const auto& [name, bytes] : files)
        writeBytes(restart.path() / fs::path(name).filename(), bytes);
      platform::AppServices next(restart.path().string());
      next.setLogEcho(false);
      std::optional<PlayerSaveData> loaded = SaveSystem::LoadPlayer(next);
      ASSERT_TRUE(loaded);
      EXPECT_EQ(loaded->encode(), it->second);
      // Nothing left behind blocks or clutters the next save.
      ASSERT_TRUE(SaveSystem::SavePlayer(next, *loaded));
      std::vector<std::string> left;
      for (const auto& e : fs::directory_iterator(restart.path())) left.push_back(e.path().filename().string());
      EXPECT_EQ(left, std::vector<std::string>{"PlayerData.brn"});
    }
  }
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(halfApplied, 0);
  // Both outcomes happen, so the cuts really fall on both sides of the rename.
  EXPECT_GT(oldFound, 0);
  EXPECT_GT(newFound, 0);
  std::printf("save crash points (%s writer): %d calls, %d crash points x %d seeds: %d old, %d new, %d lost, %d half-applied\n",
              background ? "background" : "inline", int(calls.size()), points, seeds, oldFound, newFound, lost,
              halfApplied);
  app->setFileWriter(nullptr);
}

TEST_F(SaveCrash, EveryCrashPointLeavesTheOldOrTheNewSaveWhole) { proveEveryCrashPoint(false); }
TEST_F(SaveCrash, EveryCrashPointLeavesTheOldOrTheNewSaveWholeOffTheFrameLoop) { proveEveryCrashPoint(true); }

// Two files handed over one after the other (a spin's record, then a save
// that reflects its stake) reach the disk in that order at every crash
// point: after a cut, the second is never new while the first is old.
TEST_F(SaveCrash, WritesOfTwoFilesReachTheDiskInTheOrderHandedOver) {
  app->setFileWriter(platform::makeBackgroundFileWriter());
  const std::string first = path() + ".first", second = path();
  const Bytes oldFirst{1}, newFirst{2}, oldSecond{3}, newSecond{4};
  int cuts = 0, bothNew = 0;
  for (int point = 0; point <= 16; ++point) {
    for (uint64_t seed = 0; seed < 20; ++seed) {
      SCOPED_TRACE("power cut after " + std::to_string(point) + " calls, seed " + std::to_string(seed));
      SimulatedDisk disk;
      disk.put(first, oldFirst);
      disk.put(second, oldSecond);
      disk.cutPowerAfter(point);
      app->setFileSystem(&disk);
      app->writeFileAtomic(first, newFirst, [](const std::string&) {});
      app->writeFileAtomic(second, newSecond, [](const std::string&) {});
      app->waitUntilWritten();
      app->setFileSystem(nullptr);
      std::map<std::string, Bytes> files = disk.afterPowerCut(seed);
      ASSERT_TRUE(files.count(first) && files.count(second));
      EXPECT_TRUE(files[first] == oldFirst || files[first] == newFirst);
      EXPECT_TRUE(files[second] == oldSecond || files[second] == newSecond);
      EXPECT_FALSE(files[second] == newSecond && files[first] == oldFirst) << "the later write overtook the earlier";
      ++cuts;
      bothNew += files[first] == newFirst && files[second] == newSecond;
    }
  }
  EXPECT_GT(bothNew, 0);
  std::printf("two files in order: %d crash points and seeds, %d with both new, 0 out of order\n", cuts, bothNew);
  app->setFileWriter(nullptr);
}

// An I/O error at any one call: before the new file is in place the save
// fails with one log line, the old file stays whole and no temporary is
// left; once it is in place (the directory flush after the rename) the save
// stands.
TEST_F(SaveCrash, AnErrorAtEveryCallCostsNothing) {
  const std::vector<std::string> calls = callsOfOneSave();
  const auto renameAt = std::find(calls.begin(), calls.end(), "rename") - calls.begin();
  std::mt19937_64 rng(3);
  const Bytes before = randomSave(rng);
  const Bytes after = randomSave(rng);
  for (int err : {EIO, ENOSPC, EDQUOT}) {
    for (int call = 0; call < int(calls.size()); ++call) {
      SCOPED_TRACE(std::string(std::strerror(err)) + " at " + calls[std::size_t(call)]);
      SimulatedDisk disk;
      disk.put(path(), before);
      disk.failCall(call, err);
      app->setFileSystem(&disk);
      std::size_t lines = app->logLines().size();
      std::string last;  // a fresh wallet: nothing logged before
      bool ok = SaveSystem::SavePlayer(*app, PlayerSaveData(player), &last);
      app->setFileSystem(nullptr);
      std::map<std::string, Bytes> files = disk.visible();
      ASSERT_EQ(files.size(), 1u) << "a temporary was left behind";
      if (call <= renameAt) {
        EXPECT_FALSE(ok);
        ASSERT_EQ(app->logLines().size(), lines + 1);
        EXPECT_NE(app->logLines().back().find(std::strerror(err)), std::string::npos) << app->logLines().back();
        EXPECT_EQ(files.at(path()), before);
      } else {
        EXPECT_TRUE(ok);
        EXPECT_EQ(app->logLines().size(), lines);
        EXPECT_EQ(files.at(path()), after);
      }
    }
  }
}

}  // namespace
}  // namespace player_test
