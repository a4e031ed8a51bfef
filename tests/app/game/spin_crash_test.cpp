// A spin proven at every crash point: the power is cut after each file-system
// call the game makes from the press of spin until the spin is paid, its
// count-up saved and the game left, over many game seeds (which decide the spin) and disk
// seeds (which decide what part of the unflushed work reached the disk).
// The next start must have the cash from before the spin (the stake given
// back) or the cash of the paid spin, never a stake lost and never the stake
// back with the win kept; a free spin is given back exactly when its win is
// not in the cash. Starting once more changes nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "app/game/game_session.h"
#include "support/game_fixture.h"
#include "support/simulated_disk.h"

namespace {

namespace fs = std::filesystem;
using testing_support::GameFixture;
using testing_support::shippedGameData;
using testing_support::SimulatedDisk;
using testing_support::TempDir;
using Files = std::map<std::string, SimulatedDisk::Bytes>;

// A simulated disk that, while recording, keeps after every call what a
// restart would find had the power been cut just then.
class CrashPointDisk final : public platform::FileSystemCalls {
 public:
  explicit CrashPointDisk(int diskSeeds) : diskSeeds_(diskSeeds) {}
  void record(bool on) {
    recording_ = on;
    if (on) snap();  // a cut before the first call
  }
  // Per crash point, per disk seed.
  const std::vector<std::vector<Files>>& crashPoints() const { return points_; }

  int createNew(const std::string& path) override { return after(disk_.createNew(path)); }
  ssize_t write(int fd, const void* data, std::size_t n) override { return after(disk_.write(fd, data, n)); }
  int fsync(int fd) override { return after(disk_.fsync(fd)); }
  int close(int fd) override { return after(disk_.close(fd)); }
  int rename(const std::string& from, const std::string& to) override {
    return after(disk_.rename(from, to));
  }
  int unlink(const std::string& path) override { return after(disk_.unlink(path)); }
  int openDirectory(const std::string& path) override { return after(disk_.openDirectory(path)); }

 private:
  template <typename T>
  T after(T result) {
    const int saved = errno;
    if (recording_) snap();
    errno = saved;
    return result;
  }
  void snap() {
    std::vector<Files> point;
    for (int s = 0; s < diskSeeds_; ++s)
      point.push_back(disk_.afterPowerCut(uint64_t(points_.size()) * 131 + uint64_t(s)));
    points_.push_back(std::move(point));
  }
  SimulatedDisk disk_;
  int diskSeeds_;
  bool recording_ = false;
  std::vector<std::vector<Files>> points_;
};

struct Start {
  std::unique_ptr<platform::Scene> scene;
  GameScene game;
  explicit Start(const fs::path& dir) {
    auto app = std::make_shared<platform::AppServices>(dir.string());
    app->setLogEcho(false);
    scene = std::make_unique<platform::Scene>(5, app);
    GameSceneOptions options;
    options.startScreen = "classic";
    game = buildGameScene(*scene, shippedGameData(), options);
    scene->loop().runSimulatedFrame();
  }
  uint64_t cash() const { return game.player->cash; }
  int freeSpins() const { return game.machine("classic")->getFreeSpins(); }
};

struct Outcome {
  int points = 0, restarts = 0, givenBack = 0, paid = 0, lost = 0, doubled = 0;
};

// One spin on the disk, then a start at every crash point of it.
void crashEverywhere(uint64_t gameSeed, bool freeSpin, int diskSeeds, Outcome& out) {
  GameFixture f("classic", gameSeed);
  CrashPointDisk disk(diskSeeds);
  f.scene->app().setFileSystem(&disk);
  f.frames(2);
  PlayerScript& p = f.player();
  MachineScript& m = f.machine();
  p.cash = 1000000;
  p.CashUpdate();  // outside a frame: saved at once
  if (freeSpin) m.setFreeSpinsForTest(1);
  f.game.session->Save();
  const uint64_t before = p.cash;
  const uint64_t stake = m.getStake();
  disk.record(true);
  if (!freeSpin) m.spin_button->press();
  // The spin, its count-up and its experience, and their saves, then the
  // way out (a spin without a win is saved paid there at the latest).
  f.frames(10 * 60);
  const uint64_t paidSpinCash = p.cash;
  finishBeforeQuit(f.game);  // may pay a level or quest reward on top
  disk.record(false);
  f.scene->app().setFileSystem(nullptr);
  ASSERT_FALSE(m.spinInFlight());
  const uint64_t paidCash = p.cash;

  for (std::size_t point = 0; point < disk.crashPoints().size(); ++point) {
    ++out.points;
    for (int s = 0; s < diskSeeds; ++s) {
      SCOPED_TRACE("game seed " + std::to_string(gameSeed) + (freeSpin ? ", free spin" : ", paid spin") +
                   ", power cut after " + std::to_string(point) + " calls, disk seed " + std::to_string(s));
      TempDir dir;
      for (const auto& [name, bytes] : disk.crashPoints()[point][std::size_t(s)]) {
        std::ofstream o(dir.path() / fs::path(name).filename(), std::ios::binary);
        o.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
      }
      uint64_t cash = 0;
      int free = 0;
      {
        Start next(dir.path());
        ++out.restarts;
        cash = next.cash();
        free = next.freeSpins();
        EXPECT_EQ(next.game.session->values().spin, std::nullopt)
            << "the spin is still named after the start";
        EXPECT_FALSE(next.game.machine("classic")->spinInFlight());
      }
      if (cash == before && (!freeSpin || free == 1)) {
        ++out.givenBack;
      } else if ((cash == paidSpinCash || cash == paidCash) && (!freeSpin || free == 0)) {
        ++out.paid;
      } else if (cash + stake == before) {
        ++out.lost;
        ADD_FAILURE() << "the stake is lost: cash " << cash;
      } else {
        ++out.doubled;
        ADD_FAILURE() << "cash " << cash << " with " << free << " free spins; before the spin " << before
                      << ", paid " << paidCash;
      }
      // Starting again settles nothing twice (once a crash point is enough).
      if (s == 0) {
        Start again(dir.path());
        EXPECT_EQ(again.cash(), cash);
        EXPECT_EQ(again.freeSpins(), free);
      }
    }
  }
}

// One spin a case, so that the cases run side by side.
struct SpinCase {
  uint64_t gameSeed;
  bool free;
};

class SpinCrash : public ::testing::TestWithParam<SpinCase> {};

TEST_P(SpinCrash, NoCrashPointLosesTheStakeOrPaysTwice) {
  const int diskSeeds = 3;
  Outcome o;
  crashEverywhere(GetParam().gameSeed, GetParam().free, diskSeeds, o);
  EXPECT_EQ(o.lost, 0);
  EXPECT_EQ(o.doubled, 0);
  // The cuts fall on both sides of the spin's payment.
  EXPECT_GT(o.givenBack, 0);
  EXPECT_GT(o.paid, 0);
  std::printf(
      "spin crash points: game seed %llu, %s spin: %d crash points x %d disk seeds, %d restarts: %d given "
      "back, %d paid, %d stakes lost, %d paid twice\n",
      static_cast<unsigned long long>(GetParam().gameSeed), GetParam().free ? "free" : "paid", o.points,
      diskSeeds, o.restarts, o.givenBack, o.paid, o.lost, o.doubled);
}

INSTANTIATE_TEST_SUITE_P(Spins, SpinCrash,
                         ::testing::Values(SpinCase{3, false}, SpinCase{3, true}, SpinCase{19, false},
                                           SpinCase{19, true}, SpinCase{38, false}, SpinCase{38, true},
                                           SpinCase{57, false}, SpinCase{57, true}),
                         [](const auto& info) {
                           return "seed" + std::to_string(info.param.gameSeed) +
                                  (info.param.free ? "_free" : "_paid");
                         });

}  // namespace
