// The game's record: its text reads back as it was written and names what is
// wrong with a damaged one; a start finishes a spin it finds drawn (a losing
// spin stays lost, a free spin that won nothing stays played), keeps a level
// reward waiting, takes over the files of an older game, leaves what is not
// a plain file alone and writes the save file again when it disagrees.
#include "app/game/game_record.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

#include "app/game/game_scene.h"
#include "support/game_fixture.h"
#include "support/spin_log_cash.h"

namespace {

namespace fs = std::filesystem;
using testing_support::shippedGameData;
using testing_support::TempDir;

std::string readText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

RecordValues someRecord() {
  RecordValues v;
  v.sequence = 12;
  v.cash = 4900;
  v.diamonds = 7;
  v.tickets = 2;
  v.level = 3;
  v.bar = 0.3f;
  v.chests = 1;
  v.levelReward = 3000;
  v.giftCollected = 1800000000;
  v.screen = "classic";
  v.machines["classic"] = {{1, 2, {}}, 1, 100};
  v.machines["miami"] = {{0, 0, {2, 5}}, 2, 4000};
  v.spin = SpinRecord{"classic", DrawnSpin{0, true, {1, 2, 3, 4, 5}}, 4900};
  v.log = LogRecord{"/tmp/a log\nwith a newline", 120, "{\"spin\":1}\n{\"spin\":2}\n"};
  return v;
}

TEST(RecordText, ReadsBackWhatItWrites) {
  for (const RecordValues& v : {RecordValues{}, someRecord()}) {
    std::string error;
    const std::optional<RecordValues> back = recordFromText(recordText(v), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(*back, v);
  }
}

// Each damage is refused with one line naming the line and the field.
TEST(RecordText, RefusesDamageWithALineNamingIt) {
  const std::string good = recordText(someRecord());
  auto replace = [&](const std::string& from, const std::string& to) {
    std::string t = good;
    t.replace(t.find(from), from.size(), to);
    return t;
  };
  struct Case {
    const char* what;
    std::string text;
    const char* error;
  };
  const Case cases[] = {
      {"empty", "", "line 1"},
      {"another file", "{\"cash\": 5}\n", "is not \"reelside-record 1\""},
      {"a changed byte", replace("cash 4900", "cash 4901"), "the hash does not match"},
      {"cut short", good.substr(0, good.size() / 2), "line"},
      {"a level of 0", replace("level 3\n", "level 0\n"), "level: must be a whole number from 1"},
      {"a bar past full", replace("bar 3e99999a", "bar 3f99999a"), "bar: must be a fill from 0 to 1"},
      {"a bar that is no number", replace("bar 3e99999a", "bar 7fc00000"), "bar: must be a fill from 0 to 1"},
      {"free spins past the award", replace("free 1 meter", "free 9 meter"), "free: must be"},
      {"a factor of 1", replace("multipliers 2,5", "multipliers 2,1"), "multipliers: must be a whole number from 2 to 100"},
      {"a factor twice", replace("multipliers 2,5", "multipliers 5,5"), "multipliers: a factor stands twice"},
      {"a free spin with a stake", replace("stake 0 free 1", "stake 100 free 1"), "a free spin takes no stake"},
      {"a spin of no machine", replace("spin classic", "spin soccer"), "has no line of its own"},
      {"text after the end", good + "more\n", "text follows the end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_FALSE(recordFromText(c.text, error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
}

// A game started on a data directory, as the next run would; a spin left
// drawn is finished once the start is over.
struct Start {
  std::unique_ptr<platform::Scene> scene;
  GameScene game;
  Start(const fs::path& dir, const std::string& screen, uint64_t seed = 5) {
    auto app = std::make_shared<platform::AppServices>(dir.string());
    app->setLogEcho(false);
    scene = std::make_unique<platform::Scene>(seed, app);
    scene->simulateWallClock();
    GameSceneOptions options;
    options.startScreen = screen;
    game = buildGameScene(*scene, shippedGameData(), options);
    frames(1);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) scene->loop().runSimulatedFrame();
  }
  void settle() {
    for (MachineScript* m : game.machines) m->setHeld(true);
    for (int i = 0; i < 600 && !game.record->startSettled(); ++i) frames(1);
    scene->app().waitUntilWritten();
  }
  RecordValues onTheDisk() const {
    std::string error;
    auto v = recordFromText(readText(scene->app().persistentDataPath() + GameRecord::kFileName), error);
    EXPECT_TRUE(v) << error;
    return v.value_or(RecordValues{});
  }
};

// Plays one spin on `machine` until its press is on the disk, then leaves
// without the way out, as a kill would: what the disk holds is what the
// next start finds.
RecordValues pressAndKill(const fs::path& dir, const std::string& machine, bool free, uint64_t seed) {
  Start s(dir, machine, seed);
  MachineScript& m = *s.game.machine(machine);
  s.game.player->cash = 5000;
  if (free) {
    CarriedState c = m.carriedState();
    c.freeSpins = 1;
    m.restoreCarried(c);
  }
  s.game.player->CashUpdate();
  s.frames(2);
  if (!free) m.spin_button->press();
  s.frames(3);
  EXPECT_TRUE(m.spinInFlight());
  s.scene->app().waitUntilWritten();
  RecordValues v = s.onTheDisk();
  EXPECT_TRUE(v.spin) << "the press is on the disk before the reels stop";
  return v;
}

// A kill after the press of a spin that loses: the next start finishes it,
// and the stake stays lost; a free spin that wins nothing stays played.
TEST(GameRecordStart, ASpinLeftDrawnIsFinishedNeverGivenBack) {
  for (bool free : {false, true}) {
    SCOPED_TRACE(free ? "free spin" : "paid spin");
    bool lost = false;
    // A seed whose spin wins nothing.
    for (uint64_t seed = 1; seed < 40 && !lost; ++seed) {
      TempDir dir;
      const RecordValues pressed = pressAndKill(dir.path(), "classic", free, seed);
      Start next(dir.path(), "menu");
      next.settle();
      const RecordValues after = next.onTheDisk();
      EXPECT_FALSE(after.spin);
      EXPECT_EQ(after.machines.at("classic").carried.freeSpins, 0) << "the free spin stays played";
      if (after.cash != pressed.cash) continue;  // it won: try another seed for the loss
      EXPECT_EQ(after.cash, free ? 5000u : 4900u) << "the stake stays taken";
      const auto& lines = next.scene->app().logLines();
      EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                             [](const std::string& l) { return l.find("was drawn and not settled") != std::string::npos; }),
                lines.end());
      // Starting again changes nothing.
      Start again(dir.path(), "menu");
      again.settle();
      EXPECT_EQ(again.onTheDisk().cash, after.cash);
      lost = true;
    }
    EXPECT_TRUE(lost) << "no seed gave a losing spin";
  }
}

// A spin finished at the start leaves its machine able to play on: the
// next spin starts and settles.
TEST(GameRecordStart, AfterASpinFinishedAtTheStartTheNextSpinSettles) {
  TempDir dir;
  pressAndKill(dir.path(), "classic", false, 3);
  Start next(dir.path(), "classic");
  next.settle();
  MachineScript& m = *next.game.machine("classic");
  m.setHeld(false);
  for (int k = 0; k < 300 && !m.spinInFlight(); ++k) {
    m.spin_button->press();
    next.frames(1);
  }
  ASSERT_TRUE(m.spinInFlight());
  next.frames(600);
  EXPECT_FALSE(m.spinInFlight()) << "the next spin settles";
}

// A spin drawn on a machine the game data no longer has can never be
// finished: its stake goes back, once, with a line that says so.
TEST(GameRecordStart, ASpinOfAMachineNoLongerInTheDataGivesItsStakeBackOnce) {
  TempDir dir;
  {
    RecordValues v;
    v.cash = 4000;
    v.machines["vanished"] = {};
    v.spin = SpinRecord{"vanished", DrawnSpin{1000, false, {1, 2, 3, 4, 5}}, 5000};
    std::ofstream(dir.path() / "progress.rec", std::ios::binary) << recordText(v);
  }
  for (int start = 0; start < 2; ++start) {
    Start s(dir.path(), "menu");
    s.settle();
    EXPECT_EQ(s.onTheDisk().cash, 5000u);
    EXPECT_FALSE(s.onTheDisk().spin);
    EXPECT_TRUE(s.onTheDisk().machines.count("vanished")) << "its entry is kept";
  }
}

// A level reached and not claimed when the game was killed: the next start
// keeps the reward waiting, its window comes back on the machine, and CLAIM
// pays it once.
TEST(GameRecordStart, ALevelRewardWaitingIsKeptAndItsWindowComesBack) {
  TempDir dir;
  {
    RecordValues v;
    v.cash = 5000;
    v.level = 4;
    v.levelReward = 4000;
    v.screen = "classic";
    std::ofstream(dir.path() / "progress.rec", std::ios::binary) << recordText(v);
  }
  Start s(dir.path(), "classic");
  PlayerScript& p = *s.game.player;
  EXPECT_TRUE(p.levelRewardWaiting);
  ASSERT_TRUE([&] {
    for (int i = 0; i < 600; ++i, s.frames(1))
      if (p.new_level_window->activeInHierarchy()) return true;
    return false;
  }()) << "the window comes back";
  p.ClaimLevelReward();
  s.frames(2);
  s.scene->app().waitUntilWritten();
  EXPECT_EQ(s.onTheDisk().cash, 9000u);
  EXPECT_EQ(s.onTheDisk().levelReward, 0u);
}

// A player from before the record: the save, session.json and gift.json
// become one record; a free spin whose paid cash reached the save is
// counted off, as the old start did.
TEST(GameRecordStart, TheFilesOfAnOlderGameBecomeTheRecord) {
  TempDir dir;
  {
    testing_support::GameFixture old("menu");
    old.frame();
    old.player().cash = 7000;
    old.player().level = 2;
    old.player().CashUpdate();
    old.scene->app().waitUntilWritten();
    fs::copy_file(old.dir.path() / "PlayerData.brn", dir.path() / "PlayerData.brn");
  }
  std::ofstream(dir.path() / "session.json")
      << R"({"screen":"miami","machines":{"miami":{"freeSpins":3,"bonusMeter":2,"multipliers":[5],"level":1,)"
         R"("stake":1000}},"spinUnderWay":{"machine":"miami","stake":0,"free":true,"cash":6000}})";
  std::ofstream(dir.path() / "gift.json") << "{\"lastCollected\": 1800000000}\n";
  Start s(dir.path(), "menu");
  s.scene->app().waitUntilWritten();
  const RecordValues v = s.onTheDisk();
  EXPECT_EQ(v.cash, 7000u);
  EXPECT_EQ(v.level, 2u);
  EXPECT_EQ(v.machines.at("miami").carried.freeSpins, 2) << "paid before the old game ended";
  EXPECT_EQ(v.machines.at("miami").carried.bonusCount, 2);
  EXPECT_EQ(v.machines.at("miami").carried.pendingFactors, (std::array<int32_t, 3>{5, 0, 0}));
  EXPECT_EQ(v.giftCollected, std::optional<int64_t>(1800000000));
}

// The record is the truth: a save file that disagrees (a kill between the
// two, or one restored by hand) is written again from it.
TEST(GameRecordStart, ASaveFileThatDisagreesIsWrittenAgainFromTheRecord) {
  TempDir dir;
  {
    RecordValues v;
    v.cash = 123456;
    v.diamonds = 3;
    v.level = 5;
    std::ofstream(dir.path() / "progress.rec", std::ios::binary) << recordText(v);
  }
  { Start s(dir.path(), "menu"); s.scene->app().waitUntilWritten(); }
  EXPECT_EQ(testing_support::savedCashIn((dir.path() / "PlayerData.brn").string()), std::optional<uint64_t>(123456));
}

// What stands at the record's name and is not a plain file is left as it
// is, as the save file's is: a directory, a FIFO, a link to nothing, a loop.
TEST(GameRecordStart, WhatIsNotAPlainFileIsLeftAlone) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
    fs::file_type type;
  };
  const Case cases[] = {
      {"a directory", [](const fs::path& p) { fs::create_directory(p); }, fs::file_type::directory},
      {"a FIFO", [](const fs::path& p) { ::mkfifo(p.c_str(), 0600); }, fs::file_type::fifo},
      {"a link to nothing", [](const fs::path& p) { fs::create_symlink(p.string() + ".gone", p); },
       fs::file_type::symlink},
      {"a loop of links", [](const fs::path& p) { fs::create_symlink(p, p); }, fs::file_type::symlink},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const fs::path record = dir.path() / "progress.rec";
    c.make(record);
    {
      Start s(dir.path(), "menu");
      s.game.player->cash = 9999;
      s.game.player->CashUpdate();
      s.frames(2);
      s.scene->app().waitUntilWritten();
      EXPECT_TRUE(s.game.player->lastSaveFailed());
    }
    std::error_code ec;
    EXPECT_EQ(fs::symlink_status(record, ec).type(), c.type);
    bool asideOrTemporary = false;
    for (const auto& e : fs::directory_iterator(dir.path()))
      asideOrTemporary |= e.path().filename().string().rfind("progress.rec.", 0) == 0;
    EXPECT_FALSE(asideOrTemporary);
  }
}

}  // namespace

// A waiting multiplier is kept by its factor: one the machine has waits on
// its own multiplier, one it lacks (a record of other game data) is dropped.
TEST(GameRecordStart, AWaitingMultiplierIsKeptByItsFactor) {
  testing_support::GameFixture f("menu");
  f.frame();
  MachineScript& miami = *f.game.machine("miami");
  miami.restoreCarried({0, 0, {5, 4}});
  EXPECT_EQ(miami.carriedState(), (CarriedState{0, 0, {5}}));
  EXPECT_EQ(miami.getWinmultiplicator(), (std::array<int32_t, 3>{1, 1, 5}));
  MachineScript& classic = *f.game.machine("classic");
  classic.restoreCarried({0, 0, {2}});
  EXPECT_EQ(classic.carriedState(), CarriedState{});
}
