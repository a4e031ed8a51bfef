// The executable from outside: every way out of a run saves the wallet, a
// second copy on a data directory in use is refused, a spin log that cannot
// be written fails the run, and bad game data or a machine the data lacks
// gets one line.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include <sys/resource.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "platform/app_services.h"
#include "platform/nrbf.h"
#include "player/player_save_data.h"
#include "support/run_game.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::runGame;
using testing_support::TempDir;

std::optional<uint64_t> savedCash(const fs::path& dir) {
  std::ifstream in(dir / "PlayerData.brn", std::ios::binary);
  std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
  auto read = platform::nrbf::read(bytes);
  std::optional<PlayerSaveData> data;
  std::string why;
  if (read.ok()) PlayerSaveData::decode(read.record, data, why);
  if (!data) return std::nullopt;
  return data->cash;
}

// "autoplay: 7 spins played, cash 100002110" -> 100002110
uint64_t cashOf(const std::string& out) {
  auto at = out.rfind("cash ");
  return at == std::string::npos ? 0 : std::stoull(out.substr(at + 5));
}

std::string shippedData() {
  std::ifstream in(std::string(REELSIDE_SOURCE_DIR) + "/data/game.json");
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

int lines(const std::string& s) { return int(std::count(s.begin(), s.end(), '\n')); }

std::string readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

int giftLines(const std::string& log) {
  int n = 0;
  for (std::size_t at = log.find("{\"gift\":"); at != std::string::npos; at = log.find("{\"gift\":", at + 1)) ++n;
  return n;
}

}  // namespace

// A win counts up for a second before its save; the run used to end in
// between and keep the older cash.
TEST(Executable, TheEndOfAutoplaySavesTheLastCredit) {
  TempDir dir;
  auto r = runGame({"--headless", "--data-dir", dir.path().string(), "--machine", "classic", "--autoplay", "7",
                    "--seed", "16", "--cash", "100000000"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_NE(r.out.find("autoplay: 7 spins played, cash "), std::string::npos) << r.out;
  EXPECT_NE(cashOf(r.out), 100000000u) << "this seed wins something";
  EXPECT_EQ(savedCash(dir.path()), cashOf(r.out));
}

// SIGTERM and SIGINT end the run at the end of a frame, saved.
TEST(Executable, ASignalEndsTheRunWithTheWalletSaved) {
  for (int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(sig);
    TempDir dir;
    bool sent = false;
    auto r = runGame({"--headless", "--data-dir", dir.path().string(), "--machine", "miami", "--autoplay", "100000000",
                      "--seed", "5", "--cash", "100000000"},
                     [&](const std::string& line) {
                       // The first save after the start says the run is well under way.
                       if (sent || line.find("PlayerData.brn") == std::string::npos) return 0;
                       sent = true;
                       return sig;
                     });
    ASSERT_TRUE(sent) << r.err;
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(savedCash(dir.path()), cashOf(r.out)) << r.out;
  }
}

TEST(Executable, ASecondCopyOnADataDirectoryInUseIsRefused) {
  TempDir dir;
  platform::AppServices first(dir.path().string());
  ASSERT_EQ(first.lockDataDir(), "");
  auto r = runGame({"--headless", "--data-dir", dir.path().string(), "--frames", "5"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(lines(r.err), 1) << r.err;
  EXPECT_NE(r.err.find("in use by another copy of the game"), std::string::npos) << r.err;
}

// A spin log that cannot be written fails the run: a file larger than the
// system lets the game write (a full disk, as the game sees it) ends in exit 1.
TEST(Executable, ASpinLogThatCannotBeWrittenFailsTheRun) {
  TempDir dir;
  const std::string log = (dir.path() / "spins.jsonl").string();
  auto r = runGame({"--headless", "--autoplay", "50", "--spin-log", log}, {}, [] {
    std::signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead of ending the game
    rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  });
  EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
  EXPECT_NE(r.err.find("--spin-log: cannot write " + log + ": File too large"), std::string::npos) << r.err;
}

// Only a plain file is written: a device, FIFO or link to one named as a
// log is refused in one line before the run starts, and left as it is.
TEST(Executable, ALogThatIsNotAPlainFileIsRefused) {
  TempDir dir;
  const std::string fifo = (dir.path() / "fifo").string(), link = (dir.path() / "link").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_symlink("/dev/full", link);
  struct Case {
    const char* flag;
    std::string file;
    const char* reason;
  };
  const Case cases[] = {{"--spin-log", fifo, "is a FIFO, not a plain file"},
                        {"--spin-log", "/dev/full", "is a device, not a plain file"},
                        {"--record", link, "leads to a device, not a plain file"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.flag) + " " + c.file);
    auto r = runGame({"--headless", "--data-dir", (dir.path() / "data").string(), "--frames", "5", c.flag, c.file});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(lines(r.err), 1) << r.err;
    EXPECT_NE(r.err.find(std::string("reelside: ") + c.flag + ": " + c.file + " " + c.reason), std::string::npos)
        << r.err;
  }
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_FALSE(fs::exists(dir.path() / "data" / "PlayerData.brn")) << "nothing ran";
}

// The end's save failing (the disk full at the end of --autoplay) fails the
// run with its cause; it used to print the summary and exit 0.
TEST(Executable, ARunWhoseLastSaveFailedExitsOneWithTheCause) {
  TempDir dir;
  auto r = runGame({"--headless", "--data-dir", dir.path().string(), "--autoplay", "3", "--cash", "100000"}, {}, [] {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{64, 64};  // smaller than a save file
    ::setrlimit(RLIMIT_FSIZE, &limit);
  });
  EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
  EXPECT_NE(r.err.find("reelside: the game could not be saved: "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("File too large"), std::string::npos) << r.err;
}

// --game-data feeds the game another file with the same checks.
TEST(Executable, OtherGameDataIsCheckedLikeTheShippedFile) {
  TempDir dir;
  struct Case {
    const char* name;
    std::function<std::string(std::string)> edit;
    std::vector<std::string> flags;
    int code;
    const char* message;
  };
  auto replaceFirst = [](std::string s, const std::string& from, const std::string& to) {
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  const Case cases[] = {
      {"number too large for a double",
       [&](std::string s) { return replaceFirst(s, "\"expBarSize\": 0.0", "\"expBarSize\": 1e400"); }, {}, 1,
       "not valid game data"},
      {"no classic machine", [&](std::string s) {
         auto j = nlohmann::json::parse(s);
         j["machines"].erase(0);
         j["menu"]["requiredLv"].erase("classic");
         j["menu"]["unlockLevels"].erase(1);
         return j.dump();
       },
       {"--machine", "classic"}, 2, "the game data has no machine \"classic\""},
      {"far too large", [](std::string s) { return s + std::string(8 << 20, ' '); }, {}, 1,
       "more than a game data file can be"},
      {"good", [](std::string s) { return s; }, {}, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string file = (dir.path() / "game.json").string();
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.edit(shippedData());
    std::vector<std::string> args = {"--headless", "--frames", "3", "--game-data", file};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    auto r = runGame(args);
    EXPECT_EQ(r.exitCode, c.code) << r.err;
    if (c.code != 0) {
      EXPECT_EQ(lines(r.err), 1) << r.err;
      EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
  }
}

// A headless replay's wall clock is simulated: a gift collected, then asked
// for again a minute later, pays once, at the same simulated time on every
// run; the next run on the same directory reads the collection back.
TEST(Executable, AReplayedGiftPaysOnceAndTheSameOnEveryRun) {
  TempDir dir;
  const fs::path replay = dir.path() / "gift.jsonl";
  std::ofstream(replay) << "{\"replay\":1,\"seed\":3,\"flags\":[\"--screen\",\"menu\"]}\n"
                           "{\"frame\":30,\"press\":\"Collect Gift\"}\n"
                           "{\"frame\":3630,\"press\":\"Collect Gift\"}\n"
                           "{\"frame\":3700}\n";
  // The replay on `data`; its spin log.
  auto play = [&](const fs::path& data, const std::string& logName) {
    fs::create_directories(data);
    const fs::path log = data / logName;
    auto r = runGame({"--headless", "--replay", replay.string(), "--data-dir", data.string(), "--spin-log", log.string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return readText(log);
  };
  std::string logs[2];
  for (int run = 0; run < 2; ++run) {
    const fs::path data = dir.path() / ("run" + std::to_string(run));
    logs[run] = play(data, "spins.jsonl");
    EXPECT_EQ(giftLines(logs[run]), 1) << logs[run];
    EXPECT_NE(logs[run].find("{\"gift\":{\"paid\":1000,\"level\":1}"), std::string::npos) << logs[run];
    const std::string kept = readText(data / "gift.json");
    EXPECT_NE(kept.find("\"lastCollected\": 1767225600"), std::string::npos) << kept;
  }
  EXPECT_EQ(logs[0], logs[1]);
  // Again on the first run's directory: the gift waits.
  const std::string again = play(dir.path() / "run0", "again.jsonl");
  EXPECT_EQ(giftLines(again), 0) << again;
}

namespace {

// One line of a spin log, as far as the cash goes.
struct LogLine {
  bool spin = false, free = false, levelUp = false;
  uint64_t stake = 0, cashBefore = 0, cashAfter = 0, reward = 0;
};

std::vector<LogLine> readSpinLog(const fs::path& file, uint64_t* startCash = nullptr) {
  std::ifstream in(file, std::ios::binary);
  std::string text{std::istreambuf_iterator<char>(in), {}};
  text.erase(text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1);  // a line cut short is not a line
  std::vector<LogLine> out;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    auto j = nlohmann::json::parse(line);
    LogLine l;
    if (j.contains("spin")) {
      l.spin = true;
      l.free = j["free"];
      l.stake = j["stake"];
      l.cashBefore = j["cash_before"];
      l.cashAfter = j["cash_after"];
    } else if (j.contains("level_up")) {
      l.levelUp = true;
      l.reward = j["level_up"]["reward"];
    } else if (j.contains("machine") && startCash) {
      *startCash = j["cash"];
    }
    out.push_back(l);
  }
  return out;
}

}  // namespace

// A run killed at any moment leaves a spin log that holds every spin its save
// reflects: the saved cash is one the wallet held at some moment up to the
// log's last spin (its cash_after plus the level rewards credited after it,
// or the next stake taken and saved before that spin ends). The log is one
// flushed line a spin; a buffered log used to end up to thirty spins behind.
TEST(Executable, AfterAKillTheSpinLogHoldsEverySpinTheSaveReflects) {
  const std::vector<std::string> flags = {"--headless", "--machine", "classic", "--seed", "19", "--cash", "100000000"};
  TempDir refDir;
  std::vector<std::string> args = flags;
  for (const char* a : {"--autoplay", "1000", "--spin-log"}) args.push_back(a);
  args.push_back((refDir.path() / "log").string());
  args.push_back("--data-dir");
  args.push_back((refDir.path() / "data").string());
  ASSERT_EQ(runGame(args).exitCode, 0);
  uint64_t startCash = 0;
  const std::vector<LogLine> reference = readSpinLog(refDir.path() / "log", &startCash);
  // Every cash the wallet holds in the run, with the spins a log needs to
  // explain it, in order.
  std::vector<std::pair<uint64_t, int>> states = {{startCash, 0}};
  int spins = 0;
  for (const LogLine& l : reference) {
    if (l.spin) {
      if (!l.free) states.push_back({l.cashBefore - l.stake, spins});
      states.push_back({l.cashAfter, ++spins});
    } else if (l.levelUp) {
      states.push_back({states.back().first + l.reward, spins});
    }
  }
  ASSERT_GT(spins, 900);

  int kills = 0, ahead = 0;
  for (int target : {20, 60, 110, 170, 250, 340, 450, 600}) {
    SCOPED_TRACE("killed at about " + std::to_string(target) + " log lines");
    TempDir dir;
    const fs::path log = dir.path() / "log";
    std::vector<std::string> a = flags;
    for (const char* f : {"--autoplay", "100000000", "--spin-log"}) a.push_back(f);
    a.push_back(log.string());
    a.push_back("--data-dir");
    a.push_back((dir.path() / "data").string());
    pid_t pid = ::fork();
    if (pid == 0) {
      int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 1);
      ::dup2(null, 2);
      std::vector<char*> argv;
      std::string exe = REELSIDE_EXECUTABLE;
      argv.push_back(exe.data());
      for (std::string& s : a) argv.push_back(s.data());
      argv.push_back(nullptr);
      ::execv(exe.c_str(), argv.data());
      ::_exit(127);
    }
    // Watches the log grow and kills the game once it holds the target.
    int status = 0;
    bool ended = false;
    for (std::uintmax_t size = 0;;) {
      std::error_code ec;
      if (std::uintmax_t now = fs::file_size(log, ec); !ec && now != size) {
        size = now;
        std::ifstream in(log, std::ios::binary);
        std::string text{std::istreambuf_iterator<char>(in), {}};
        if (std::count(text.begin(), text.end(), '\n') >= target) break;
      }
      if ((ended = ::waitpid(pid, &status, WNOHANG) == pid)) break;
      ::usleep(500);
    }
    if (!ended) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
    }
    ASSERT_TRUE(WIFSIGNALED(status)) << "the game ended before it was killed";
    ++kills;

    const std::vector<LogLine> killed = readSpinLog(log);
    ASSERT_LE(killed.size(), reference.size());
    int logged = 0;
    for (const LogLine& l : killed) logged += l.spin;
    std::optional<uint64_t> saved = savedCash(dir.path() / "data");
    if (!saved) continue;  // killed before the first save reached the disk: it reflects nothing
    auto at = std::find_if(states.begin(), states.end(), [&](const auto& s) { return s.first == *saved; });
    ASSERT_NE(at, states.end()) << "the save holds cash " << *saved << " the run never had";
    EXPECT_LE(at->second, logged) << "the save reflects " << at->second << " spins, the log holds " << logged;
    ahead += at->second > logged;
  }
  std::printf("spin log after a kill: %d kills, %d saves ahead of their log\n", kills, ahead);
}
