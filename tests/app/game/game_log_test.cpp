// The spin log set with the wallet keeps step with the save file: at every
// file-system call of a long run the log's last cash is the saved cash, but
// in the one span between a save's lines and its rename; and it holds the
// same bytes as a log that takes its lines at once, with either writer.
#include "app/game/game_log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include <functional>
#include <optional>
#include <sstream>

#include "app/game/autoplay.h"
#include "app/game/game_record.h"
#include "platform/app_services.h"
#include "platform/log_file.h"
#include "player/save_system.h"
#include "support/game_fixture.h"
#include "support/spin_log_cash.h"

namespace {

using testing_support::GameFixture;

// The machine's own calls, with a look at the disk before each one: a game
// killed there would leave what the look finds. A kill does not undo what
// reached the system, so the fsyncs (slow on a busy disk) are left out.
class WatchedDisk final : public platform::FileSystemCalls {
 public:
  // Told the call's name and, for a rename, the file it puts in place.
  std::function<void(const char* call, const std::string& from)> look;

  int createNew(const std::string& p) override { return at("createNew", sys().createNew(p)); }
  ssize_t write(int fd, const void* d, std::size_t n) override { return at("write", sys().write(fd, d, n)); }
  int fsync(int) override { return at("fsync", 0); }
  int close(int fd) override { return at("close", sys().close(fd)); }
  int rename(const std::string& a, const std::string& b) override {
    if (look) look("rename", a);
    return sys().rename(a, b);
  }
  int unlink(const std::string& p) override { return at("unlink", sys().unlink(p)); }
  int openDirectory(const std::string& p) override { return at("openDirectory", sys().openDirectory(p)); }

 private:
  template <typename T>
  T at(const char* call, T result) {
    const int saved = errno;
    if (look) look(call, {});
    errno = saved;
    return result;
  }
  static platform::FileSystemCalls& sys() { return platform::systemFileSystem(); }
};

constexpr const char* kMachine = "classic";
constexpr uint64_t kSeed = 19, kCash = 100000000;
constexpr int kSpins = 60;

// The last cash a growing log names, read a line once.
class LastCash {
 public:
  uint64_t of(const std::string& text) {
    const std::size_t end = text.rfind('\n');
    if (end == std::string::npos || end + 1 <= read_) return last_;
    last_ = testing_support::walletCashIn(text.substr(read_, end + 1 - read_), last_).back();
    read_ = end + 1;
    return last_;
  }

 private:
  std::size_t read_ = 0;
  uint64_t last_ = 0;
};

// Plays the run every case shares, started as the game starts one: the
// first frame's lines (the first quests) wait for the run's line, and what
// the start sets is saved once with them. Quests are claimed as they finish,
// so claims and level-ups come between the spins. `attach` gives the log its
// place once the first frame has run.
void play(GameFixture& f, GameLog& log, const std::function<void()>& attach) {
  std::ostringstream firstFrame;
  log.setStream(&firstFrame);
  f.frame();
  attach();
  Autoplay autoplay(f.game, f.machine(), &log);
  {
    PlayerScript::SaveHold start(&f.player());
    f.player().cash = kCash;
    f.player().CashUpdate();
    autoplay.setClaimQuests(true);
    autoplay.setTarget(kSpins);
    autoplay.writeHeader(kSeed, *testing_support::shippedGameData().machine(kMachine));
    log.writeLines(firstFrame.str());
  }
  while (!autoplay.beforeFrame()) f.frame();
  EXPECT_EQ(autoplay.evaluated(), kSpins);
  f.player().SaveIfChanged();  // the way out's save
  f.scene->app().waitUntilWritten();
}

std::string logTakenAtOnce() {
  std::ostringstream out;
  GameLog log;
  GameFixture f(testing_support::shippedGameData(), kMachine, kSeed, &log);
  play(f, log, [&] { log.setStream(&out); });
  return out.str();
}

// The cash of the game's record on the disk, if there is one.
std::optional<uint64_t> recordCashIn(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  std::string error;
  std::optional<RecordValues> v = recordFromText(ss.str(), error);
  if (!v) return std::nullopt;
  return v->cash;
}

// The log never runs ahead of the record: at every call the log ends on
// the cash of a record that is already on the disk (it may be behind: a
// spin drawn and not settled has no line yet, and in the span between a
// record's rename and its lines' append the record is ahead by those lines,
// which a start adds from the record).
TEST(GameLog, AtEveryCallOfTheRunTheLogNeverRunsAheadOfTheRecord) {
  std::ostringstream out;
  platform::LogStream stream(out);
  GameLog log;
  GameFixture f(testing_support::shippedGameData(), kMachine, kSeed, &log);
  WatchedDisk disk;
  const std::string record = f.scene->app().persistentDataPath() + GameRecord::kFileName;
  int looks = 0, behind = 0;
  LastCash logged;
  std::set<uint64_t> onTheDisk;  // the cash of every record that has been on the disk
  disk.look = [&](const char* call, const std::string& from) {
    const std::optional<uint64_t> now = recordCashIn(record);
    if (now) onTheDisk.insert(*now);
    if (!now || out.str().empty()) return;  // nothing the log and the record share yet
    ++looks;
    const uint64_t l = logged.of(out.str());
    behind += l != *now;
    EXPECT_TRUE(onTheDisk.count(l)) << "the log tells of cash " << l << " that no record on the disk holds; at "
                                    << call << " " << from;
  };
  f.scene->app().setFileSystem(&disk);
  play(f, log, [&] { log.setFile(&stream, &f.player()); });
  f.scene->app().setFileSystem(nullptr);
  EXPECT_GT(looks, kSpins);
  EXPECT_GT(behind, 0) << "the span between a record and its lines is looked at";
  EXPECT_EQ(recordCashIn(record), testing_support::walletCashIn(out.str()).back());
  EXPECT_EQ(testing_support::savedCashIn(SaveSystem::SavePath(f.scene->app())),
            testing_support::walletCashIn(out.str()).back());
  EXPECT_EQ(out.str(), logTakenAtOnce());
}

// The background writer appends the same lines in the same order, and the
// log and the save it leaves agree.
TEST(GameLog, TheBackgroundWriterWritesTheSameLog) {
  std::ostringstream out;
  platform::LogStream stream(out);
  GameLog log;
  GameFixture f(testing_support::shippedGameData(), kMachine, kSeed, &log);
  f.scene->app().setFileWriter(platform::makeBackgroundFileWriter());
  play(f, log, [&] { log.setFile(&stream, &f.player()); });
  EXPECT_EQ(out.str(), logTakenAtOnce());
  EXPECT_EQ(testing_support::savedCashIn(SaveSystem::SavePath(f.scene->app())),
            testing_support::walletCashIn(out.str()).back());
}

}  // namespace
