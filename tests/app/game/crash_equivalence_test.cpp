// Crash equivalence, as a database proves its commits: a scripted game on
// each machine (a free-spin series, paid spins, a miami multiplier, a
// level-up and its reward, a quest claimed, the gift, a purchase) is played
// once on a simulated disk that keeps, after every file-system call, what a
// restart would find had the power been cut just then (for several disk
// seeds, which decide what part of the unflushed work reached the platter).
// Every one of those disks is started again. The start finishes a spin it
// finds drawn, so the record it leaves must be, byte for byte, the record
// the uninterrupted game wrote at its first settled moment from the one on
// that disk on: never a spin given back, never one paid twice, never a free
// spin, a level reward or a purchase lost. The save file must be the one
// written with that record. Starting once more changes nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "app/game/game_record.h"
#include "app/game/game_data.h"
#include "bonus/product.h"
#include "player/free_gift.h"
#include "quests/quest.h"
#include "quests/quest_manager.h"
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
  // The file whose name ends with `name`, as the running game sees it.
  SimulatedDisk::Bytes visibleFile(const std::string& name) const {
    for (const auto& [path, bytes] : disk_.visible())
      if (path.size() >= name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0) return bytes;
    return {};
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

// The record with what differs between two runs of one history left out:
// the sequence number, the log lines (the test keeps no log) and the screen
// (the starts open on the menu, where nothing plays by itself).
std::string normalised(const std::string& text) {
  std::string error;
  std::optional<RecordValues> v = recordFromText(text, error);
  if (!v) return "unreadable: " + error;
  v->sequence = 0;
  v->log.reset();
  v->screen.clear();
  return recordText(*v);
}

std::string textOf(const SimulatedDisk::Bytes& b) { return std::string(b.begin(), b.end()); }

struct Start {
  std::unique_ptr<platform::Scene> scene;
  GameScene game;
  explicit Start(const fs::path& dir, const std::string& screen) {
    auto app = std::make_shared<platform::AppServices>(dir.string());
    app->setLogEcho(false);
    scene = std::make_unique<platform::Scene>(5, app);
    scene->simulateWallClock();
    GameSceneOptions options;
    options.startScreen = screen;
    game = buildGameScene(*scene, shippedGameData(), options);
    // Free spins wait (they would play on by themselves); the start finishes
    // a spin left drawn on its machine's screen.
    for (MachineScript* m : game.machines) m->setHeld(true);
    scene->loop().runSimulatedFrame();
    for (int i = 0; i < 600 && !game.record->startSettled(); ++i) scene->loop().runSimulatedFrame();
    EXPECT_TRUE(game.record->startSettled());
    scene->app().waitUntilWritten();
  }
};

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// One record the uninterrupted game wrote, and the save written with it.
struct Written {
  std::string record;  // normalised
  std::string save;
  bool settled;  // no spin drawn and unpaid
};

class Game {
 public:
  Game(const std::string& machine, uint64_t seed) : f_(machine, seed), machine_(machine) {}

  GameFixture& f() { return f_; }
  MachineScript& m() { return f_.machine(); }

  bool idle() {
    PlayerScript& p = f_.player();
    MachineScript& mm = m();
    const bool window = p.new_level_window && p.new_level_window->activeInHierarchy();
    if (window) p.ClaimLevelReward();
    const bool bigWin = mm.big_win_window && mm.big_win_window->activeInHierarchy();
    if (bigWin) mm.SkipOnClick();
    return !mm.spinInFlight() && !mm.isSpinning && mm.getFreeSpins() == 0 && !mm.newBigWinToShow && !bigWin &&
           p.gotAllExp && !p.newLevelToShow && !window && mm.spin_button->interactable;
  }
  void settle() { ASSERT_TRUE(f_.runUntil([&] { return idle(); }, 60 * 600)); }
  void spin() {
    m().spin_button->press();
    f_.frames(2);
    settle();
  }
  // The script: each step waits until the machine is idle again.
  void play() {
    PlayerScript& p = f_.player();
    settle();  // the free-spin series set up before
    spin();
    spin();  // the first press levels up: its reward is claimed
    // A quest: its events sent until it is finished, then claimed.
    QuestManager& q = *f_.game.quests;
    Quest* slot = q.slotAt(0);
    ASSERT_TRUE(slot);
    for (int i = 0; i < slot->needed && !slot->questfinished; ++i) q.Send(slot->current_quest);
    f_.frames(2);
    ASSERT_TRUE(slot->questfinished);
    q.ClaimReward(0);
    f_.frames(2);
    // The gift, a chest bought with diamonds, and one more spin.
    ASSERT_GT(f_.game.gift->Collect(), 0u);
    f_.frames(2);
    const GameData data = shippedGameData();
    std::size_t offer = 0;
    while (offer < data.shopOffers.size() && data.shopOffers[offer].kind != "chests") ++offer;
    ASSERT_LT(offer, data.shopOffers.size());
    platform::SceneObject* buy = f_.scene->find("Shop Buy " + std::to_string(offer));
    ASSERT_TRUE(buy);
    Product* chest = buy->parent() ? buy->parent()->getComponent<Product>() : nullptr;
    ASSERT_TRUE(chest);
    const int32_t boxes = p.boxes;
    chest->Kup();
    f_.frames(2);
    ASSERT_EQ(p.boxes, boxes + data.shopOffers[offer].quantity);
    spin();
    settle();
  }

 private:
  GameFixture f_;
  std::string machine_;
};

struct Outcome {
  int points = 0, restarts = 0, completed = 0, wrong = 0;
};

void crashEverywhere(const std::string& machine, uint64_t gameSeed, int diskSeeds, Outcome& out) {
  Game g(machine, gameSeed);
  GameFixture& f = g.f();
  CrashPointDisk disk(diskSeeds);
  // Every record the game writes, in order, as it hands it to the disk.
  std::vector<Written> history;
  struct Tap final : platform::FileSystemCalls {
    CrashPointDisk& inner;
    std::vector<Written>& history;
    std::map<int, std::pair<std::string, std::string>> open;  // fd: (path, bytes)
    std::string pendingRecord;
    Tap(CrashPointDisk& d, std::vector<Written>& h) : inner(d), history(h) {}
    int createNew(const std::string& path) override {
      int fd = inner.createNew(path);
      if (fd >= 0) open[fd] = {path, {}};
      return fd;
    }
    ssize_t write(int fd, const void* data, std::size_t n) override {
      ssize_t r = inner.write(fd, data, n);
      if (r > 0) open[fd].second.append(static_cast<const char*>(data), std::size_t(r));
      return r;
    }
    int fsync(int fd) override { return inner.fsync(fd); }
    int close(int fd) override {
      auto it = open.find(fd);
      if (it != open.end()) {
        const std::string& path = it->second.first;
        if (path.find("progress.rec") != std::string::npos) pendingRecord = it->second.second;
        if (path.find("PlayerData.brn") != std::string::npos && !pendingRecord.empty()) {
          const std::string n = normalised(pendingRecord);
          history.push_back({n, it->second.second, n.find("\nspin ") == std::string::npos});
          pendingRecord.clear();
        }
        open.erase(it);
      }
      return inner.close(fd);
    }
    int rename(const std::string& a, const std::string& b) override { return inner.rename(a, b); }
    int unlink(const std::string& p) override { return inner.unlink(p); }
    int openDirectory(const std::string& p) override { return inner.openDirectory(p); }
  } tap(disk, history);
  f.scene->app().setFileSystem(&tap);
  f.frames(2);
  PlayerScript& p = f.player();
  MachineScript& m = f.machine();
  {
    // What the script starts from: plenty of cash and diamonds, a bar one
    // spin from the next level, two free spins waiting, and on miami a x3
    // collected for the next spin.
    PlayerScript::SaveHold hold(&p);
    p.cash = 1000000;
    p.diamonds = 100;
    p.setBarFill(0.99f);
    CarriedState c = m.carriedState();
    c.freeSpins = 2;
    if (machine == "miami") c.pendingFactors = {3};
    m.restoreCarried(c);
    p.CashUpdate();
  }
  f.scene->app().waitUntilWritten();
  history.clear();
  history.push_back({normalised(textOf(disk.visibleFile("progress.rec"))), textOf(disk.visibleFile("PlayerData.brn")), true});
  disk.record(true);
  g.play();
  if (::testing::Test::HasFatalFailure()) return;
  f.scene->app().waitUntilWritten();
  disk.record(false);
  f.scene->app().setFileSystem(nullptr);

  for (std::size_t point = 0; point < disk.crashPoints().size(); ++point) {
    ++out.points;
    for (int s = 0; s < diskSeeds; ++s) {
      SCOPED_TRACE(machine + ", game seed " + std::to_string(gameSeed) + ", power cut after " + std::to_string(point) +
                   " calls, disk seed " + std::to_string(s));
      const Files& files = disk.crashPoints()[point][std::size_t(s)];
      // The record on this disk, as the uninterrupted game wrote it.
      std::size_t durable = 0;
      bool found = false;
      for (const auto& [name, bytes] : files)
        if (name.find("progress.rec") != std::string::npos && name.find(".tmp") == std::string::npos) {
          const std::string n = normalised(textOf(bytes));
          for (std::size_t k = history.size(); k-- > 0;)
            if (history[k].record == n) {
              durable = k;
              found = true;
              break;
            }
          if (!found) ADD_FAILURE() << "a record the game never wrote is on the disk:\n" << textOf(bytes);
        }
      if (!found) durable = 0;
      // Where the start must bring it: the first settled record from there.
      std::size_t want = durable;
      while (want < history.size() && !history[want].settled) ++want;
      ASSERT_LT(want, history.size());
      TempDir dir;
      for (const auto& [name, bytes] : files) {
        std::ofstream o(dir.path() / fs::path(name).filename(), std::ios::binary);
        o.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
      }
      std::string record, save;
      {
        Start next(dir.path(), "menu");
        ++out.restarts;
        EXPECT_FALSE(next.game.machine(machine)->spinInFlight());
        record = normalised(readFile(dir.path() / "progress.rec"));
        save = readFile(dir.path() / "PlayerData.brn");
      }
      out.completed += durable != want;
      if (record != history[want].record || save != history[want].save) {
        ++out.wrong;
        ADD_FAILURE() << "after the start:\n" << record << "the game had written:\n" << history[want].record;
      }
      if (s == 0) {
        Start again(dir.path(), "menu");
        EXPECT_EQ(normalised(readFile(dir.path() / "progress.rec")), record) << "a second start changed the record";
        EXPECT_EQ(readFile(dir.path() / "PlayerData.brn"), save);
      }
    }
  }
}

struct CrashCase {
  std::string machine;
  uint64_t gameSeed;
};

class CrashEquivalence : public ::testing::TestWithParam<CrashCase> {};

TEST_P(CrashEquivalence, EveryCutStartsAgainOnTheUninterruptedGame) {
  const int diskSeeds = 3;
  Outcome o;
  crashEverywhere(GetParam().machine, GetParam().gameSeed, diskSeeds, o);
  EXPECT_EQ(o.wrong, 0);
  EXPECT_GT(o.completed, 0) << "some cuts leave a spin drawn for the start to finish";
  std::printf("crash equivalence: %s, game seed %llu: %d cut points x %d disk seeds, %d starts, %d finished a spin, %d differences\n",
              GetParam().machine.c_str(), static_cast<unsigned long long>(GetParam().gameSeed), o.points, diskSeeds,
              o.restarts, o.completed, o.wrong);
}

INSTANTIATE_TEST_SUITE_P(Games, CrashEquivalence,
                         ::testing::Values(CrashCase{"classic", 3}, CrashCase{"classic", 19}, CrashCase{"miami", 3},
                                           CrashCase{"miami", 38}, CrashCase{"soccer", 3}, CrashCase{"soccer", 57}),
                         [](const auto& info) {
                           return info.param.machine + "_seed" + std::to_string(info.param.gameSeed);
                         });

}  // namespace
