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
#include <random>
#include <sstream>

#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app/game/game_record.h"
#include "platform/app_services.h"
#include "support/game_json.h"
#include "support/run_game.h"
#include "support/spin_log_cash.h"
#include "support/temp_dir.h"
#include "support/source_paths.h"

namespace {

namespace fs = std::filesystem;
using testing_support::runGame;
using testing_support::TempDir;

std::optional<uint64_t> savedCash(const fs::path& dir) {
  return testing_support::savedCashIn((dir / "PlayerData.brn").string());
}

// "autoplay: 7 spins played, cash 100002110" -> 100002110
uint64_t cashOf(const std::string& out) {
  auto at = out.rfind("cash ");
  return at == std::string::npos ? 0 : std::stoull(out.substr(at + 5));
}

std::string shippedData() {
  std::ifstream in(testing_support::sourceDir() + "/data/game.json");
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
                     [&](const std::string&) {
                       // The first save says the run is well under way.
                       if (sent || !fs::exists(dir.path() / "PlayerData.brn")) return 0;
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

namespace {

// Every name under `dir` with its kind, size and permissions: what a run
// that must write nothing leaves as it was.
std::string treeOf(const fs::path& dir) {
  std::string out;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    struct stat st {};
    ::lstat(it->path().c_str(), &st);
    out += it->path().string() + " " + std::to_string(st.st_mode) + " " + std::to_string(st.st_size) + "\n";
  }
  return out;
}

// Runs in a test's child: gives up root for an ordinary user, so that a
// directory's permissions apply to the game.
void asAnOrdinaryUser() {
  if (::geteuid() != 0) return;
  if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(126);
}

}  // namespace

// A data directory the game cannot use ends the start in one line and exit 2,
// before anything is read or written: it used to end in "terminate called
// after throwing an instance of 'std::filesystem::filesystem_error'" (exit 134)
// for a name too long, a loop of links or a directory it may not enter, and
// for a file or a FIFO in its place to run a whole game that saved nothing.
TEST(Executable, ADataDirectoryTheGameCannotUseIsOneLineAtTheStart) {
  TempDir dir;
  const fs::path base = dir.path();
  fs::permissions(base, fs::perms::all & ~fs::perms::others_write & ~fs::perms::group_write);
  const std::string longPart(300, 'n');
  fs::create_symlink("loop-b", base / "loop-a");
  fs::create_symlink("loop-a", base / "loop-b");
  { std::ofstream(base / "file") << "a player's file"; }
  ASSERT_EQ(::mkfifo((base / "fifo").c_str(), 0600), 0);
  fs::create_symlink("nowhere", base / "dangling");
  struct Case {
    const char* what;
    std::string dataDir;
    std::string reason;
    std::optional<fs::perms> mode = {};  // a directory of an ordinary user's, with these permissions
  };
  const std::string p = base.string() + "/";
  // Every part short enough, the whole too long for the names of its files.
  std::string deep = p + "deep";
  while (deep.size() < 4090) deep += "/" + std::string(200, 'd');
  deep.resize(4090);
  const Case cases[] = {
      {"a part longer than 255 bytes", p + longPart + "/data",
       "cannot create the data directory " + p + longPart + "/data: name too long"},
      {"a path too long for its files", deep, "cannot create the data directory " + deep + ": name too long"},
      {"a loop of links", p + "loop-a",
       "cannot create the data directory " + p + "loop-a: a loop of symbolic links"},
      {"a loop of links above it", p + "loop-a/data", ": a loop of symbolic links"},
      {"a plain file", p + "file",
       "cannot create the data directory " + p + "file: it is a plain file, not a directory"},
      {"a plain file above it", p + "file/data",
       "data directory " + p + "file/data: " + p + "file is a plain file, not a directory"},
      {"a FIFO", p + "fifo", "cannot create the data directory " + p + "fifo: it is a FIFO, not a directory"},
      {"a link to nothing", p + "dangling",
       "cannot create the data directory " + p + "dangling: it is a symbolic link to nothing"},
      {"a device", "/dev/null",
       "cannot create the data directory /dev/null: it is a device, not a directory"},
      {"no read permission", p + "unlisted",
       "cannot use the data directory " + p + "unlisted: permission denied (the game may not list it)",
       fs::perms::owner_write | fs::perms::owner_exec},
      {"no write permission", p + "unwritable",
       "cannot use the data directory " + p +
           "unwritable: permission denied (the game may not write into it)",
       fs::perms::owner_read | fs::perms::owner_exec},
      {"no execute permission", p + "closed",
       "cannot use the data directory " + p + "closed: permission denied (the game may not enter it)",
       fs::perms::owner_read | fs::perms::owner_write},
      {"no permission at all", p + "locked",
       "permission denied (the game may not list, write into or enter it)", fs::perms::none},
  };
  for (const Case& c : cases) {
    if (!c.mode) continue;
    fs::create_directory(c.dataDir);
    if (::geteuid() == 0) {
      ASSERT_EQ(::chown(c.dataDir.c_str(), 65534, 65534), 0);
    }
    fs::permissions(c.dataDir, *c.mode);
  }
  // An ordinary user must reach the game and its data for the permission cases.
  const fs::path usable = base / "usable";
  fs::create_directory(usable);
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(usable.c_str(), 65534, 65534), 0);
  }
  const bool ordinaryUserRuns =
      runGame({"--headless", "--frames", "1", "--data-dir", usable.string()}, {}, asAnOrdinaryUser)
          .exitCode == 0;
  fs::remove_all(usable);
  const std::string before = treeOf(base);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.mode && !ordinaryUserRuns) continue;  // the build is out of an ordinary user's reach
    auto r = runGame({"--headless", "--frames", "5", "--data-dir", c.dataDir}, {},
                     c.mode ? asAnOrdinaryUser : std::function<void()>());
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_EQ(lines(r.err), 1) << r.err;
    EXPECT_EQ(r.err.rfind("reelside: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(treeOf(base), before) << "nothing is written anywhere";
  }
  for (const Case& c : cases)
    if (c.mode) fs::permissions(c.dataDir, fs::perms::owner_all);
  if (!ordinaryUserRuns)
    std::printf("the permission cases were left out: an ordinary user cannot run this build\n");
}

// The running copy's data directory is renamed and a fresh one made at its
// path, where a second copy may start: the first copy never writes into the
// new one. Its next write is refused; it ends with exit 1 and says why. It
// used to go on saving into the new directory, over the second copy's game.
TEST(Executable, ADataDirectoryMovedWhileTheGameRunsEndsItAndTheNewOneStaysUntouched) {
  TempDir dir;
  const fs::path data = dir.path() / "data", gone = dir.path() / "data.gone";
  bool moved = false;
  // Far more spins than the run lasts once it is told to end (seconds of
  // play: it must still be running when the directory moves); one that went
  // on saving ends anyway, and fails below.
  auto r = runGame({"--headless", "--data-dir", data.string(), "--machine", "classic", "--autoplay", "5000",
                    "--seed", "3", "--cash", "100000000"},
                   [&](const std::string&) {
                     // The first save is written once the directory is locked and the game runs.
                     if (moved || !fs::exists(data / "PlayerData.brn")) return 0;
                     moved = true;
                     fs::rename(data, gone);
                     fs::create_directory(data);
                     return 0;
                   });
  ASSERT_TRUE(moved) << r.err;
  EXPECT_EQ(r.exitCode, 1) << r.err;
  const std::string reason =
      "the data directory " + data.string() + " was moved or replaced while the game ran";
  EXPECT_NE(r.err.find(reason + "; nothing more is saved, and the game ends\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.rfind("reelside: "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(reason, r.err.rfind("reelside: ")), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "") << "the run did not pass for a good one";
  EXPECT_TRUE(fs::is_empty(data)) << treeOf(data);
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
         testing_support::dropQuestsOfMissingMachines(j);
         return j.dump();
       },
       {"--machine", "classic"}, 2, "unknown machine 'classic' (the game data has miami|soccer)"},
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
    EXPECT_FALSE(fs::exists(data / "progress.rec")) << "a replay keeps no record";
  }
  EXPECT_EQ(logs[0], logs[1]);
  // Again on the first run's directory: a replay keeps no gift, so it pays
  // its gift again, once.
  EXPECT_EQ(giftLines(play(dir.path() / "run0", "again.jsonl")), 1);
}

namespace {

// The spin log's lines as JSON objects.
std::vector<nlohmann::json> spinLogLines(const fs::path& file) {
  std::ifstream in(file);
  std::vector<nlohmann::json> out;
  for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
  return out;
}

// The cash a log ends with: the last spin's cash after it, plus the level
// rewards paid after that spin.
uint64_t cashAtTheEndOf(const std::vector<nlohmann::json>& log, int* spins = nullptr) {
  uint64_t cash = 0, rewards = 0;
  int n = 0;
  for (const auto& j : log) {
    if (j.contains("spin")) {
      cash = j["cash_after"].get<uint64_t>();
      rewards = 0;
      ++n;
    }
    if (j.contains("level_up")) rewards += j["level_up"]["reward"].get<uint64_t>();
  }
  if (spins) *spins = n;
  return cash + rewards;
}

}  // namespace

// A level reward the player claims with CLAIM is a spin-log line, as one
// autoplay claims is: the log then adds up to the saved cash.
TEST(Executable, ALevelRewardThePlayerClaimsIsLogged) {
  TempDir dir;
  const fs::path replay = dir.path() / "claim.jsonl";
  std::ofstream(replay) << "{\"replay\":1,\"seed\":7,\"flags\":[\"--screen\",\"classic\"],"
                           "\"wallet\":{\"cash\":5000,\"diamonds\":10,\"loteryTickets\":1,\"level\":2,"
                           "\"expBarSize\":0.999}}\n"
                           "{\"frame\":30,\"press\":\"Spin\"}\n"
                           "{\"frame\":420,\"press\":\"Claim\"}\n"
                           "{\"frame\":480}\n";
  const fs::path log = dir.path() / "spins.jsonl";
  auto r = runGame({"--headless", "--replay", replay.string(), "--data-dir", dir.path().string(), "--spin-log",
                    log.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto lines = spinLogLines(log);
  int claims = 0;
  for (const auto& j : lines)
    if (j.contains("level_up")) {
      ++claims;
      EXPECT_EQ(j["level_up"]["level"], 3) << j.dump();
      EXPECT_EQ(j["level_up"]["reward"], 3 * 1000) << j.dump();
      EXPECT_EQ(j["after_spin"], 1) << j.dump();
    }
  EXPECT_EQ(claims, 1) << readText(log);
  EXPECT_EQ(testing_support::savedCashIn((dir.path() / "PlayerData.brn").string()), cashAtTheEndOf(lines));
}

// A level-up claimed after the last spin used to be followed by one more
// press of spin: its stake taken, never evaluated.
TEST(Executable, AutoplayNeverStartsASpinAfterItsTarget) {
  TempDir dir;
  const fs::path log = dir.path() / "L";
  auto r = runGame({"--headless", "--data-dir", dir.path().string(), "--machine", "classic", "--autoplay", "30",
                    "--seed", "19", "--cash", "100000000", "--spin-log", log.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  int spins = 0;
  const uint64_t logged = cashAtTheEndOf(spinLogLines(log), &spins);
  EXPECT_EQ(spins, 30);
  EXPECT_EQ(savedCash(dir.path()), logged);
  EXPECT_EQ(cashOf(r.out), logged);
}

// The end of --frames in the middle of a spin, at any moment of it: the spin
// is finished, logged and paid, and the save holds what the log says.
TEST(Executable, TheEndOfFramesInTheMiddleOfASpinFinishesIt) {
  for (const char* frames : {"40", "100", "190", "260", "333"}) {
    SCOPED_TRACE(frames);
    TempDir dir;
    const fs::path log = dir.path() / "L";
    auto r = runGame({"--headless", "--data-dir", dir.path().string(), "--machine", "miami", "--autoplay", "1000",
                      "--frames", frames, "--seed", "4", "--cash", "100000000", "--spin-log", log.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    int spins = 0;
    const uint64_t logged = cashAtTheEndOf(spinLogLines(log), &spins);
    EXPECT_GE(spins, 1);
    EXPECT_EQ(savedCash(dir.path()), logged);
    EXPECT_EQ(cashOf(r.out), logged);
    EXPECT_EQ(readText(dir.path() / "progress.rec").find("\nspin "), std::string::npos)
        << readText(dir.path() / "progress.rec");
  }
}

// A replay plays what was recorded, whatever the game's record holds now,
// and leaves the record to the player's next game.
TEST(Executable, AReplayNeitherReadsNorWritesTheRecord) {
  TempDir dir;
  RecordValues held;
  held.cash = 5000;
  held.screen = "miami";
  held.machines["miami"].carried.freeSpins = 3;
  held.machines["miami"].carried.bonusCount = 2;
  held.machines["miami"].carried.pendingFactors[0] = 5;
  held.machines["miami"].stake = 1000;
  const std::string session = recordText(held);
  { std::ofstream(dir.path() / "progress.rec") << session; }
  auto play = [&](const fs::path& data) {
    const fs::path log = data / "L";
    auto r = runGame({"--headless", "--data-dir", data.string(), "--replay",
                      testing_support::sourceDir() + "/tests/app/replays/miami_five_spins.jsonl", "--spin-log",
                      log.string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::ifstream in(log);
    return std::string{std::istreambuf_iterator<char>(in), {}};
  };
  TempDir fresh;
  const std::string withFile = play(dir.path()), without = play(fresh.path());
  EXPECT_FALSE(withFile.empty());
  EXPECT_EQ(withFile, without);
  std::ifstream in(dir.path() / "progress.rec");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), session);
  EXPECT_FALSE(fs::exists(fresh.path() / "progress.rec"));
}

std::vector<uint64_t> walletCashIn(const fs::path& file, uint64_t cash = 0) {
  return testing_support::walletCashIn(readText(file), cash);
}

// The game's record in `dir`, if it is readable.
std::optional<RecordValues> recordIn(const fs::path& dir) {
  std::string error;
  return recordFromText(readText(dir / "progress.rec"), error);
}

// Kills a headless autoplay at random moments, on tmpfs and on the disk, and
// starts the game again on what the kill left. Everything is held against
// the spin log: the killed run's log (with what the start adds to it from
// the record) and the start's own log together tell every settled spin and
// reward once, each line starting from the cash the line before it left,
// and they end on the cash of the record and the save. So no spin is played
// twice or given back once drawn, no level reward or free spin is lost, and
// the killed run's log never tells of anything its record does not hold.
struct KillCase {
  const char* machine;
  const char* disk;  // "shm": the tests' tmpfs; "disk": a real disk
  int part;          // which of the case's sets of seeds
};

class KillTest : public ::testing::TestWithParam<KillCase> {};

TEST_P(KillTest, AKilledRunNeverLosesNorRepeatsWhatItSettled) {
  const KillCase c = GetParam();
  // Tests keep their folders on tmpfs; "disk" plays on a real disk.
  const fs::path root = std::string(c.disk) == "shm" ? fs::temp_directory_path() : fs::path("/var/tmp");
  std::mt19937 rng(std::hash<std::string>{}(std::string(c.machine) + c.disk + std::to_string(c.part)));
  int kills = 0, drawnLeft = 0, logMended = 0, completed = 0;
  const int runs = 30;
  for (int run = c.part * runs; run < (c.part + 1) * runs; ++run) {
    const int target = 5 + int(rng() % 120);
    const int extraMicros = int(rng() % 3000);
    SCOPED_TRACE(std::string(c.machine) + " on " + c.disk + ", killed after about " + std::to_string(target) +
                 " lines + " + std::to_string(extraMicros) + " us");
    TempDir dir(root);
    const fs::path log = dir.path() / "log", data = dir.path() / "data";
    const std::vector<std::string> a = {"--headless", "--machine", c.machine, "--seed", std::to_string(100 + run),
                                        "--cash", "100000000", "--claim-quests", "--autoplay", "100000000",
                                        "--spin-log", log.string(), "--data-dir", data.string()};
    pid_t pid = ::fork();
    if (pid == 0) {
      int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 1);
      ::dup2(null, 2);
      std::vector<char*> argv;
      std::string exe = testing_support::gameExecutable();
      argv.push_back(exe.data());
      std::vector<std::string> args = a;
      for (std::string& s : args) argv.push_back(s.data());
      argv.push_back(nullptr);
      ::execv(exe.c_str(), argv.data());
      ::_exit(127);
    }
    int status = 0;
    bool ended = false;
    for (std::uintmax_t size = 0;;) {
      std::error_code ec;
      if (std::uintmax_t now = fs::file_size(log, ec); !ec && now != size) {
        size = now;
        std::string text = readText(log);
        if (std::count(text.begin(), text.end(), '\n') >= target) break;
      }
      if ((ended = ::waitpid(pid, &status, WNOHANG) == pid)) break;
      ::usleep(200);
    }
    if (!ended) {
      ::usleep(useconds_t(extraMicros));
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
    }
    ASSERT_TRUE(WIFSIGNALED(status)) << "the game ended before it was killed";
    ++kills;
    const std::optional<RecordValues> left = recordIn(data);
    if (!left) continue;  // killed before the first record reached the disk

    // The log never runs ahead of the record: it ends on the record's cash
    // (on the cash before a spin drawn and not settled), or is short by
    // exactly the lines the record's last write tells.
    std::string killedLog = readText(log);
    if (left->log && killedLog.size() == left->log->sizeBefore) killedLog += left->log->text;
    const uint64_t expectedEnd = left->spin ? left->spin->cashBefore : left->cash;
    if (walletCashIn(killedLog).size() > 1) {  // the run's first line is out
      EXPECT_EQ(walletCashIn(killedLog).back(), expectedEnd) << "the killed run's log and its record disagree";
    }
    drawnLeft += left->spin.has_value();
    logMended += left->log && readText(log).size() == left->log->sizeBefore;

    // The start: finishes a spin left drawn (free spins waiting play on
    // for a second), then pays what the way out pays and ends.
    const fs::path again = dir.path() / "log again";
    auto r = runGame({"--headless", "--machine", c.machine, "--seed", "1", "--frames", "60", "--spin-log",
                      again.string(), "--data-dir", data.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string mended = readText(log);
    EXPECT_EQ(mended, killedLog) << "the start adds to the killed run's log exactly what the record held";
    const std::string restart = readText(again);
    if (left->spin) {
      ++completed;
      EXPECT_NE(restart.find("\"completed_at_start\":true"), std::string::npos) << restart;
    }

    // One chain of cash through both logs: each spin starts where the line
    // before it left the cash (a spin given back or paid twice breaks it),
    // and the chain ends on the record's cash. A run's first line only
    // starts the chain.
    std::istringstream all(mended + restart);
    uint64_t cashNow = 0;
    bool known = false;
    for (std::string line; std::getline(all, line);) {
      auto j = nlohmann::json::parse(line);
      if (j.contains("seed") && j.contains("machine")) {
        if (!known) cashNow = j["cash"].get<uint64_t>();
        known = true;
      } else if (j.contains("spin") && j.contains("cash_before")) {
        if (known) {
          EXPECT_EQ(j["cash_before"].get<uint64_t>(), cashNow) << line;
        }
        cashNow = j["cash_after"].get<uint64_t>();
        known = true;
      } else if (const std::vector<uint64_t> step = testing_support::walletCashIn(line + "\n", cashNow);
                 step.size() > 1) {
        cashNow = step.back();
        known = true;
      }
    }
    const std::optional<RecordValues> after = recordIn(data);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->cash, cashNow) << "the logs end on the record's cash\n" << restart;
    EXPECT_EQ(savedCash(data), std::optional<uint64_t>(after->cash));
    EXPECT_FALSE(after->spin) << "no spin is left drawn after the start";
    EXPECT_EQ(after->levelReward, 0u) << "the way out pays a waiting level reward";
    // The free spins the last spin left wait on the machine.
    int freeLeft = -1;
    for (const std::string* text : {&mended, &restart}) {
      std::istringstream lines(*text);
      for (std::string line; std::getline(lines, line);) {
        auto j = nlohmann::json::parse(line);
        if (j.contains("spin") && j.contains("freeSpins")) freeLeft = j["freeSpins"].get<int>();
      }
    }
    if (freeLeft >= 0) {
      EXPECT_EQ(after->machines.at(c.machine).carried.freeSpins, freeLeft);
    }
  }
  std::printf("kills of %s on %s (%d): %d kills, %d left a spin drawn (finished at the next start), %d logs mended\n",
              c.machine, c.disk, c.part, kills, drawnLeft, logMended);
  (void)completed;
}

INSTANTIATE_TEST_SUITE_P(Kills, KillTest,
                         ::testing::Values(KillCase{"classic", "shm", 0}, KillCase{"classic", "shm", 1},
                                           KillCase{"miami", "shm", 0}, KillCase{"miami", "shm", 1},
                                           KillCase{"soccer", "shm", 0}, KillCase{"soccer", "shm", 1},
                                           KillCase{"classic", "disk", 0}, KillCase{"classic", "disk", 1},
                                           KillCase{"miami", "disk", 0}, KillCase{"miami", "disk", 1},
                                           KillCase{"soccer", "disk", 0}, KillCase{"soccer", "disk", 1}),
                         [](const auto& info) {
                           return std::string(info.param.machine) + "_" + info.param.disk + "_" +
                                  std::to_string(info.param.part);
                         });

// A normal start, spins and the lottery's draws leave the terminal quiet: the
// save path, the missing save and the screens shown are the log's alone. A
// damaged save is told on stderr, in English, with its path.
TEST(Executable, OnlyWhatIsWrongReachesStderr) {
  TempDir dir;
  const std::string d = dir.path().string();
  for (const char* language : {"en", "pl"}) {
    auto r = runGame({"--headless", "--data-dir", d, "--language", language, "--autoplay", "20", "--seed", "4"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "") << language;
    r = runGame({"--headless", "--data-dir", d, "--language", language, "--bonus", "lottery", "--tickets", "3",
                 "--autoplay", "3", "--seed", "4"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "") << language;
  }
  std::ofstream(dir.path() / "PlayerData.brn", std::ios::binary | std::ios::trunc) << "not a save";
  auto r = runGame({"--headless", "--data-dir", d, "--frames", "5"});
  EXPECT_NE(r.err.find("Save file " + (dir.path() / "PlayerData.brn").string() + " cannot be read"), std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("Nie znaleziono"), std::string::npos) << r.err;
}

TEST(Executable, ALanguageListThatIsNoListIsRefused) {
  TempDir dir;
  auto r = runGame({"--headless", "--data-dir", dir.path().string(), "--language", "pl;en", "--frames", "1"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("--language: expected language codes parted by commas"), std::string::npos) << r.err;
}
