// Autoplay ends right after its last spin, whatever that spin leaves: free
// spins (kept for the next start), a new level waiting for them (paid on the
// way out), a big-win count, a level window. A property over every machine,
// seeds 1 to 20, every target from 1 to 40 and every later target that ends
// inside a free-spin series, each run over within frames worked out from its
// spins; then the three runs that once never ended, in process and as commands.
#include "app/game/autoplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "app/game/game_record.h"
#include "support/game_fixture.h"
#include "support/run_game.h"
#include "support/temp_dir.h"

using testing_support::GameFixture;
using testing_support::StringLog;

namespace {

// ---- the frames a spin may take, at 60 frames a second ----
// From the press to the evaluation: the request check (up to a fixed step of
// 0.02 s, then its 0.03 s wait), the 0.55 s wind-up, the last reel's stop
// timer (1.0 s + 4 x 0.7 s) and the fixed step that stops it: 4.42 s.
constexpr uint64_t kPressToPaid = 266;
// The last reel lands: 0.5 down at 0.07 a frame, 2 % slower each frame (8
// frames), then back up at 0.05 a frame, 10 % slower each frame down to
// 0.005 (37 frames), with the frames it starts and ends on. Nothing shows
// before it has landed.
constexpr uint64_t kLanding = 47;
// A win's experience counts in 50 steps 0.04 s apart, each ending on the
// third frame after the one before (0.05 s), beside the landing.
constexpr uint64_t kExperienceCount = 150;
// A big win counts a tenth of the stake a step, 0.02 s apart (two frames a
// step), once the reel has landed; the window stays 2.5 s after the count.
constexpr uint64_t kFramesPerCountStep = 2;
constexpr uint64_t kBigWinLinger = 150;
// Left for a frame a level reached takes, a level window to open and be
// claimed, and the rounding of the frames.
constexpr uint64_t kMargin = 10;
// Before the first press: the scene's first frame and the machine's first tick.
constexpr uint64_t kStartFrames = 5;

struct SpinLine {
  int spin = 0;
  uint64_t stake = 0, win = 0;
  int freeSpins = 0;  // left after the spin
  bool bigWin = false;
};

SpinLine spinLine(const std::string& text) {
  nlohmann::json j = nlohmann::json::parse(text);
  return {j["spin"].get<int>(), j["stake"].get<uint64_t>(), j["win"].get<uint64_t>(), j["freeSpins"].get<int>(),
          j["big_win"].get<bool>()};
}

// Frames from a spin's evaluation until it has settled.
uint64_t settleFrames(const SpinLine& s) {
  uint64_t shown = kLanding;
  if (s.bigWin) {
    const uint64_t tenth = std::max<uint64_t>(s.stake / 10, 1);
    shown += kFramesPerCountStep * ((s.win + tenth - 1) / tenth) + kBigWinLinger;
  }
  return std::max(shown, s.win != 0 ? kExperienceCount : 0) + kMargin;
}

// Frames a run of the first `n` spins may take in all.
uint64_t runFrames(const std::vector<SpinLine>& spins, int n) {
  uint64_t frames = kStartFrames;
  for (int k = 0; k < n; ++k) frames += kPressToPaid + settleFrames(spins.at(std::size_t(k)));
  return frames;
}

uint64_t fnv1a(const std::string& s) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  return h;
}

// How a run ended, and what its way out kept. Plain values: a forked run
// sends it through a pipe.
struct Ending {
  int target = 0;
  int spins = 0;                 // evaluated
  bool over = false;             // the autoplay said so within the frames allowed
  bool inFlight = false;         // a spin under way at the end
  uint64_t frames = 0;           // from the first press on
  uint64_t framesAfterPaid = 0;  // after the frame of the last evaluation
  int freeSpinsLeft = 0;         // on the machine at the end
  int freeSpinsKept = -1;        // in the record after the way out
  bool levelWaiting = false;     // a level reached, its window still to show
  bool levelPaidOnTheWayOut = false;
  bool levelStillWaiting = false;  // after the way out
  uint64_t logHash = 0;            // the whole spin log, the way out's lines too
};

// A run counts as stuck this many frames after its last spin should have
// settled, or (before its target) after this many frames a spin.
constexpr uint64_t kStuckAfterSettling = 600;
constexpr uint64_t kStuckFramesASpin = 60000;

// One machine played by autoplay. At the evaluation of every spin that
// `branch` picks, the process forks and the child's autoplay is given that
// spin as its target there and then, as a run with that target gives itself
// at that moment: from there on the child is that run. It plays on until
// the run is over, takes the game's way out and reports; the parent waits,
// then plays on.
class BranchingRun : public SpinObserver {
 public:
  BranchingRun(const std::string& machine, uint64_t seed, std::optional<uint64_t> cash)
      : fixture_(testing_support::shippedGameData(), machine, seed, &log_), machine_(machine) {
    fixture_.frame();
    if (cash) fixture_.player().cash = *cash;
    autoplay_ = std::make_unique<Autoplay>(fixture_.game, fixture_.machine(), &log_);
    autoplay_->writeHeader(seed, *testing_support::shippedGameData().machine(machine));
    fixture_.machine().setObserver(this);  // passes everything on to the autoplay
  }

  // Plays `target` spins, branching where `branch` says; returns how this
  // run itself ended.
  Ending play(int target, const std::function<bool(const SpinLine&)>& branch = {}) {
    branch_ = branch;
    target_ = target;
    autoplay_->setTarget(target);
    for (uint64_t frame = 1;; ++frame) {
      const bool over = autoplay_->beforeFrame();
      const bool stuck = autoplay_->evaluated() >= target_
                             ? frame - paidFrame_ > settleFrames(spins_.back()) + kStuckAfterSettling
                             : frame > uint64_t(target_) * kStuckFramesASpin;
      if (over || stuck) {
        Ending e = ending(over, frame);
        if (child_) send(e);
        return e;
      }
      frame_ = frame;
      fixture_.frame();
    }
  }

  const std::vector<SpinLine>& spins() const { return spins_; }
  const std::vector<Ending>& branches() const { return branches_; }

  void spinAccepted(uint64_t stake, bool free, uint64_t cashBefore) override {
    autoplay_->spinAccepted(stake, free, cashBefore);
  }
  void reelStopped(int reel, int index) override { autoplay_->reelStopped(reel, index); }
  void spinEvaluated(uint64_t win, std::span<const int> factors) override {
    autoplay_->spinEvaluated(win, factors);
    paidFrame_ = frame_ + 1;  // counted from the frame after this one
    const std::string text = log_.str();
    const std::size_t start = text.rfind('\n', text.size() - 2);
    spins_.push_back(spinLine(text.substr(start == std::string::npos ? 0 : start + 1)));
    if (!child_ && branch_ && branch_(spins_.back())) fork(spins_.back().spin);
  }

 private:
  void fork(int target) {
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(pipeEnds[0]);
      child_ = true;
      reportTo_ = pipeEnds[1];
      target_ = target;
      autoplay_->setTarget(target);
      return;
    }
    ::close(pipeEnds[1]);
    Ending e;
    std::size_t got = 0;
    for (ssize_t n; got < sizeof e && (n = ::read(pipeEnds[0], reinterpret_cast<char*>(&e) + got, sizeof e - got)) > 0;)
      got += std::size_t(n);
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_EQ(got, sizeof e) << "the run with target " << target << " reported nothing (status " << status << ")";
    branches_.push_back(e);
  }

  // The run is over (or stuck): the way out, and what it left.
  Ending ending(bool over, uint64_t frame) {
    MachineScript& m = fixture_.machine();
    PlayerScript& p = fixture_.player();
    Ending e;
    e.target = spins_.empty() ? 0 : spins_.back().spin;
    e.spins = autoplay_->evaluated();
    e.over = over;
    e.inFlight = m.spinInFlight();
    e.frames = frame - 1;
    e.framesAfterPaid = frame - paidFrame_;
    e.freeSpinsLeft = m.getFreeSpins();
    e.levelWaiting = p.newLevelToShow;
    const std::size_t logged = log_.str().size();
    finishBeforeQuit(fixture_.game);
    if (fixture_.game.record) e.freeSpinsKept = fixture_.game.record->current().machines.at(machine_).carried.freeSpins;
    e.levelPaidOnTheWayOut = log_.str().find("\"paid_at_quit\":true", logged) != std::string::npos;
    e.levelStillWaiting = p.newLevelToShow || (p.new_level_window && p.new_level_window->activeSelf());
    e.logHash = fnv1a(log_.str());
    return e;
  }

  [[noreturn]] void send(const Ending& e) {
    const char* at = reinterpret_cast<const char*>(&e);
    for (std::size_t sent = 0; sent < sizeof e;) {
      ssize_t n = ::write(reportTo_, at + sent, sizeof e - sent);
      if (n <= 0) break;
      sent += std::size_t(n);
    }
    ::_exit(0);  // no destructors: the scene and its folder are the parent's
  }

  StringLog log_;
  GameFixture fixture_;
  std::string machine_;
  std::unique_ptr<Autoplay> autoplay_;
  std::function<bool(const SpinLine&)> branch_;
  std::vector<SpinLine> spins_;
  std::vector<Ending> branches_;
  int target_ = 0;
  uint64_t frame_ = 0;      // the frame under way
  uint64_t paidFrame_ = 0;  // the frame after the latest evaluation
  bool child_ = false;
  int reportTo_ = -1;
};

// What every run must show at its end, whatever its last spin left.
void expectEndedRightAfter(const Ending& e, const std::vector<SpinLine>& spins) {
  SCOPED_TRACE("target " + std::to_string(e.target));
  ASSERT_GE(e.target, 1);
  const SpinLine& last = spins.at(std::size_t(e.target - 1));
  EXPECT_TRUE(e.over);
  EXPECT_EQ(e.spins, e.target);
  EXPECT_FALSE(e.inFlight);
  EXPECT_LE(e.framesAfterPaid, settleFrames(last));
  EXPECT_LE(e.frames, runFrames(spins, e.target));
  // The free spins the last spin left wait in the record for the next start.
  EXPECT_EQ(e.freeSpinsLeft, last.freeSpins);
  EXPECT_EQ(e.freeSpinsKept, last.freeSpins);
  // A level reached and not yet shown is paid on the way out, once.
  EXPECT_EQ(e.levelPaidOnTheWayOut, e.levelWaiting);
  EXPECT_FALSE(e.levelStillWaiting);
}

// Every target from 1 to 40, and every later one inside a free-spin series
// of a run of 160 spins.
constexpr int kEveryTargetUpTo = 40;
constexpr int kLongRun = 160;
constexpr uint64_t kCash = 100000000;  // enough that no run ends for lack of cash

bool isTarget(const SpinLine& s) { return s.spin <= kEveryTargetUpTo || s.freeSpins > 0; }

struct SeedGroup {
  const char* machine;
  uint64_t first;  // seeds first to first + kSeedsPerGroup - 1
};
constexpr uint64_t kSeedsPerGroup = 4;

void PrintTo(const SeedGroup& g, std::ostream* os) {
  *os << g.machine << " seeds " << g.first << " to " << g.first + kSeedsPerGroup - 1;
}

class EveryTargetEnds : public testing::TestWithParam<SeedGroup> {};

TEST_P(EveryTargetEnds, WithinTheFramesOfItsSpins) {
  const char* machine = GetParam().machine;
  for (uint64_t seed = GetParam().first; seed < GetParam().first + kSeedsPerGroup; ++seed) {
    SCOPED_TRACE(std::string(machine) + " seed " + std::to_string(seed));
    BranchingRun run(machine, seed, kCash);
    run.play(kLongRun, isTarget);
    ASSERT_EQ(run.spins().size(), std::size_t(kLongRun));
    std::set<int> targets;
    for (const SpinLine& s : run.spins())
      if (isTarget(s)) targets.insert(s.spin);
    ASSERT_EQ(run.branches().size(), targets.size());
    for (const Ending& e : run.branches()) expectEndedRightAfter(e, run.spins());
  }
}

std::vector<SeedGroup> seedGroups() {
  std::vector<SeedGroup> groups;
  for (const char* machine : {"classic", "miami", "soccer"})
    for (uint64_t first = 1; first <= 20; first += kSeedsPerGroup) groups.push_back({machine, first});
  return groups;
}

// One machine and group of seeds a test, so that they run side by side.
INSTANTIATE_TEST_SUITE_P(Autoplay, EveryTargetEnds, testing::ValuesIn(seedGroups()), [](const auto& info) {
  return std::string(info.param.machine) + "_seeds_" + std::to_string(info.param.first) + "_to_" +
         std::to_string(info.param.first + kSeedsPerGroup - 1);
});

// ---- the runs that once never ended ----
// Their last spin leaves free spins, and a level was reached during the
// series: its window waits for the free spins, which wait for a later game.
struct Stuck {
  const char* machine;
  uint64_t seed;
  int spins;
  std::optional<uint64_t> cash;  // none: a new player's
};

void PrintTo(const Stuck& s, std::ostream* os) {
  *os << s.machine << " seed " << s.seed << ", " << s.spins << " spins";
  if (s.cash) *os << ", cash " << *s.cash;
}

class OnceStuck : public testing::TestWithParam<Stuck> {};

TEST_P(OnceStuck, EndsRightAfterItsLastSpin) {
  const Stuck& s = GetParam();
  BranchingRun run(s.machine, s.seed, s.cash);
  const Ending e = run.play(s.spins);
  // Still the situation it names.
  EXPECT_GT(e.freeSpinsLeft, 0);
  EXPECT_TRUE(e.levelWaiting);
  expectEndedRightAfter(e, run.spins());
}

// A branch of a longer run is the run with that target, log and frames alike.
TEST_P(OnceStuck, ABranchOfALongerRunIsThatRun) {
  const Stuck& s = GetParam();
  const Ending alone = BranchingRun(s.machine, s.seed, s.cash).play(s.spins);
  BranchingRun longer(s.machine, s.seed, s.cash);
  longer.play(s.spins + 3, [&](const SpinLine& l) { return l.spin == s.spins; });
  ASSERT_EQ(longer.branches().size(), 1u);
  const Ending& branch = longer.branches()[0];
  EXPECT_EQ(branch.frames, alone.frames);
  EXPECT_EQ(branch.framesAfterPaid, alone.framesAfterPaid);
  EXPECT_EQ(branch.freeSpinsKept, alone.freeSpinsKept);
  EXPECT_EQ(branch.logHash, alone.logHash);
}

std::string readText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The command itself ends, keeps the free spins, and the next start plays them.
TEST_P(OnceStuck, TheCommandEndsAndTheNextStartPlaysTheFreeSpins) {
  const Stuck& s = GetParam();
  testing_support::TempDir dir;
  const std::string data = dir.path().string(), log = data + "/spins.jsonl";
  std::vector<std::string> args = {"--headless", "--data-dir", data,  "--machine",  s.machine,
                                   "--seed",     std::to_string(s.seed), "--autoplay", std::to_string(s.spins),
                                   "--spin-log", log};
  if (s.cash) args.insert(args.end(), {"--cash", std::to_string(*s.cash)});
  // A run that never ends is stopped, and fails.
  const auto limit = [] { ::alarm(120); };
  testing_support::GameRun r = testing_support::runGame(args, {}, limit);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("autoplay: " + std::to_string(s.spins) + " spins played"), std::string::npos) << r.out;
  std::optional<SpinLine> last;
  bool paidOnTheWayOut = false;
  std::istringstream lines(readText(log));
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("{\"spin\":", 0) == 0) last = spinLine(line);
    paidOnTheWayOut |= line.find("\"paid_at_quit\":true") != std::string::npos;
  }
  ASSERT_TRUE(last);
  EXPECT_EQ(last->spin, s.spins);
  ASSERT_GT(last->freeSpins, 0);
  EXPECT_TRUE(paidOnTheWayOut);
  std::string error;
  std::optional<RecordValues> record = recordFromText(readText(dir.path() / "progress.rec"), error);
  ASSERT_TRUE(record) << error;
  EXPECT_EQ(record->machines.at(s.machine).carried.freeSpins, last->freeSpins);

  // The next start's first spin is one of them.
  const std::string next = data + "/next.jsonl";
  std::vector<std::string> again = {"--headless", "--data-dir", data, "--machine", s.machine, "--autoplay", "1",
                                    "--spin-log", next};
  r = testing_support::runGame(again, {}, limit);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::istringstream nextLines(readText(next));
  std::optional<nlohmann::json> first;
  for (std::string line; !first && std::getline(nextLines, line);)
    if (line.rfind("{\"spin\":", 0) == 0) first = nlohmann::json::parse(line);
  ASSERT_TRUE(first);
  EXPECT_TRUE((*first)["free"].get<bool>());
  EXPECT_EQ((*first)["freeSpins"].get<int>(), last->freeSpins - 1);
}

// The three commands. "miami" seed 6 runs out of cash after 7
// spins with a new player's 5000, so it plays with a million.
INSTANTIATE_TEST_SUITE_P(Autoplay, OnceStuck,
                         testing::Values(Stuck{"classic", 8, 30, 100000000}, Stuck{"classic", 2, 18, std::nullopt},
                                         Stuck{"miami", 6, 45, 1000000}),
                         [](const auto& info) {
                           return std::string(info.param.machine) + "_seed_" + std::to_string(info.param.seed) +
                                  "_" + std::to_string(info.param.spins) + "_spins";
                         });

}  // namespace
