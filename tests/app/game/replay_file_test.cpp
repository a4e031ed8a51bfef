// The replay file: what it refuses (with the line), what it reads, the
// writer's lines read back as the same values, and a replayed scenario that
// plays the same game, spin log and save twice.
#include "app/game/replay_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "app/game/spin_log_writer.h"
#include "platform/app_runner.h"
#include "support/game_fixture.h"
#include "support/temp_dir.h"
#include "support/source_paths.h"

using testing_support::GameFixture;

namespace {

const std::string kHeader = "{\"replay\":1,\"seed\":3}\n";

}  // namespace

TEST(ReplayFile, BadLinesAreRefusedWithTheirLineNumber) {
  struct Case {
    std::string text;
    std::string error;
  };
  const Case cases[] = {
      {"", "line 1: the file is empty"},
      {"{\"frame\":3}\n", "line 1: the first line must describe the run"},
      {"{\"replay\":2}\n", "line 1: \"replay\" must be 1"},
      {"{\"replay\":1,\"seed\":-4}\n", "line 1: \"seed\" must be a whole number"},
      {"{\"replay\":1,\"flags\":\"--screen\"}\n", "line 1: \"flags\" must be a list"},
      {kHeader + "{\"frame\":5}\n{\"frame\":6,\n", "line 3: not a JSON object"},
      {kHeader + "[1,2]\n", "line 2: not a JSON object"},
      {kHeader + "{\"frame\":1,\"elapsed\":0.01}\n", "line 2: \"frame\" must be 2 or more"},
      {kHeader + "\n{\"frame\":\"9\"}\n", "line 3: \"frame\" must be a whole number"},
      {kHeader + "{\"frame\":4,\"elapsed\":2}\n", "line 2: \"elapsed\" must be between 0 and 1"},
      {kHeader + "{\"frame\":4,\"elapsed\":0.1}\n{\"frame\":4,\"elapsed\":0.1}\n",
       "line 3: frame 4 has two elapsed"},
      {kHeader + "{\"frame\":4,\"pointer\":\"click\",\"x\":1,\"y\":1}\n", "line 2: \"pointer\" must be"},
      {kHeader + "{\"frame\":4,\"pointer\":\"down\",\"x\":1}\n", "line 2: \"y\" is missing"},
      {kHeader + "{\"frame\":4,\"key\":\"pageup\"}\n", "line 2: \"key\" must be one of \"space\""},
      {kHeader + "{\"frame\":4,\"key\":\"Space\"}\n", "line 2: \"key\" must be one of"},
      {kHeader + "{\"frame\":4,\"key\":7}\n", "line 2: \"key\" must be one of"},
      // A run that never ends, or ends after a day of play, is no replay.
      {kHeader + "{\"frame\":18446744073709551615}\n", "line 2: \"frame\" must be at most 5184000"},
      {kHeader + "{\"frame\":5184001,\"key\":\"space\"}\n", "line 2: \"frame\" must be at most"},
      // The header says only how the run starts.
      {"{\"replay\":1,\"flags\":[\"--screen\",\"menu\",\"--autoplay\",\"5\"]}\n",
       "line 1: \"flags\": --autoplay may not stand here"},
      {"\n{\"replay\":1,\"flags\":[\"--seed=4\"]}\n", "line 2: \"flags\": --seed may not stand here"},
      {kHeader + "{\"frame\":4,\"press\":\"\"}\n", "line 2: \"press\" must name a button"},
      {kHeader + "{\"frame\":4,\"press\":\"Spin\",\"key\":\"escape\"}\n", "line 2: one of"},
      {kHeader + "{\"frame\":4,\"pres\":\"Spin\"}\n", "line 2: unknown field \"pres\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    EXPECT_FALSE(parseReplay(c.text, error));
    // Searching backwards from position 0 can match only at the start, so each case needs to give
    // just the beginning of the message, and a longer explanation may follow it.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  }
}

TEST(ReplayFile, TheHeaderTakesOnlyTheStartFlags) {
  for (const char* flag : {"--autoplay", "--bonus", "--seed", "--data-dir", "--spin-log", "--game-data", "--mute",
                           "--headless", "--record", "--replay", "--frames"}) {
    SCOPED_TRACE(flag);
    std::string error;
    // The "x" stands where a flag's value would; the error must still name the flag itself.
    EXPECT_FALSE(parseReplay(std::string("{\"replay\":1,\"flags\":[\"") + flag + "\",\"x\"]}\n", error));
    EXPECT_EQ(error, std::string("line 1: \"flags\": ") + flag +
                         " may not stand here (only --machine, --screen and --cash may)");
  }
  std::string error;
  auto r = parseReplay("{\"replay\":1,\"flags\":[\"--machine\",\"miami\",\"--cash=500\",\"--screen\",\"miami\"]}\n", error);
  ASSERT_TRUE(r) << error;
  // The flags are kept as separate words as written: "--cash=500" stays one entry, while
  // "--machine" and "--screen" each take two, which makes five.
  EXPECT_EQ(r->flags.size(), 5u);
}

// The file is read only up to its limit, whatever it is: a file one byte too
// large and a device that never ends each get one line.
TEST(ReplayFile, AFileLargerThanTheLimitIsRefusedAfterReadingTheLimit) {
  testing_support::TempDir dir;
  const std::string path = (dir.path() / "long.jsonl").string();
  // Header and spaces add up to exactly kReplayMaxBytes, which is still accepted. The stream is a
  // temporary, so the file is flushed and closed before it is read.
  std::ofstream(path, std::ios::binary) << kHeader << std::string(kReplayMaxBytes - kHeader.size(), ' ');
  std::string error;
  EXPECT_TRUE(readReplayFile(path, error)) << error;
  // One more byte puts the same file over the limit.
  std::ofstream(path, std::ios::binary | std::ios::app) << ' ';
  for (const std::string& p : {path, std::string("/dev/zero")}) {
    SCOPED_TRACE(p);
    EXPECT_FALSE(readReplayFile(p, error));
    EXPECT_EQ(error, "is larger than 32 MiB, the most a replay may be");
  }
}

TEST(ReplayFile, AnUnknownButtonIsRefusedWithItsLineBeforeTheRun) {
  std::string error;
  // Parsing accepts any button name that is not empty, as it has no scene to look in; the misspelt
  // one comes to light only in checkReplayPresses.
  auto r = parseReplay(kHeader + "{\"frame\":5,\"press\":\"Spin\"}\n{\"frame\":9,\"press\":\"Spin Buton\"}\n",
                       error);
  ASSERT_TRUE(r) << error;
  GameFixture f("menu");
  EXPECT_EQ(checkReplayPresses(*r, *f.scene), "line 3: no button named \"Spin Buton\"");
  // With the misspelt press dropped, only "Spin" is left, and an empty string means that every
  // press found its button.
  r->presses.pop_back();
  EXPECT_EQ(checkReplayPresses(*r, *f.scene), "");
}

TEST(ReplayFile, WrittenLinesReadBackAsTheSameValues) {
  std::ostringstream out;
  ReplayWriter w(out);
  WalletData wallet;
  wallet.cash = 18446744073709551615ull;
  // The largest 64-bit value, which a double cannot hold exactly: passing the cash through
  // floating point on its way out or back would change it.
  wallet.level = 12;
  wallet.expBarSize = 0.1f;
  w.writeHeader(99, {"--screen", "miami"}, wallet);
  const double elapsed = 0.016723456789012345;
  // Negative, very small and non-terminating values, compared below for exact equality, so the
  // writer must print enough digits to restore each float. Canvas and screen positions differ
  // within each pointer event, so swapping them would show.
  const platform::InputEvent events[] = {
      {platform::InputEvent::Kind::PointerDown, {0.1f, 1079.99f}, {1.0f / 3, 7}},
      {platform::InputEvent::Kind::PointerMove, {-5.5f, 3e-7f}, {0, 0}},
      {platform::InputEvent::Kind::PointerUp, {1, 2}, {3, 4}},
      {platform::InputEvent::Kind::Escape, {}, {}}};
  w.writeFrame(7, elapsed, {std::begin(events), std::end(events)});
  // A frame without events is still written, which is why the last frame read back is 8 and not 7.
  w.writeFrame(8, 0.5, {});

  std::string error;
  auto r = parseReplay(out.str(), error);
  ASSERT_TRUE(r) << error << "\n" << out.str();
  EXPECT_EQ(*r->seed, 99u);
  EXPECT_EQ(r->flags, (std::vector<std::string>{"--screen", "miami"}));
  ASSERT_TRUE(r->wallet);
  EXPECT_EQ(r->wallet->cash, wallet.cash);
  EXPECT_EQ(r->wallet->level, 12u);
  EXPECT_EQ(r->wallet->expBarSize, 0.1f);
  const platform::RecordedFrame& f = r->recording.frames.at(7);
  EXPECT_EQ(*f.elapsed, elapsed);
  ASSERT_EQ(f.events.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(f.events[i].kind, events[i].kind);
    EXPECT_EQ(f.events[i].canvas.x, events[i].canvas.x);
    EXPECT_EQ(f.events[i].canvas.y, events[i].canvas.y);
    EXPECT_EQ(f.events[i].screen.x, events[i].screen.x);
    EXPECT_EQ(f.events[i].screen.y, events[i].screen.y);
  }
  EXPECT_EQ(r->recording.lastFrame(), 8u);
  // Frame 9 has no recorded time, so the usual one passed in comes back.
  EXPECT_EQ(r->recording.elapsedFor(9, 0.25), 0.25);
}

namespace {

// What two runs are compared by: the whole text of the spin log and the raw bytes of the save
// file.
struct Played {
  std::string spinLog, save;
};

// Plays the shipped scenario headless the way the game does: its seed, its
// wallet, its input and frame times; every machine writes spin lines.
Played playScenario() {
  std::string error;
  auto replay =
      readReplayFile(testing_support::sourceDir() + "/tests/app/replays/miami_five_spins.jsonl", error);
  EXPECT_TRUE(replay) << error;
  // The empty result makes the caller stop at its check that the save is not empty, instead of
  // comparing two failed runs as equal.
  if (!replay) return {};
  GameFixture f("menu", *replay->seed);
  EXPECT_EQ(checkReplayPresses(*replay, *f.scene), "");
  // Frame 1 is played here, before the wallet is set, and the recorded input begins at frame 2 at
  // the earliest. The run below is therefore one frame shorter than the recording's last frame
  // number.
  f.frame();
  PlayerScript& ps = f.player();
  ps.cash = replay->wallet->cash;
  ps.level = replay->wallet->level;
  ps.CashUpdate();
  testing_support::StringLog log;
  // Declared before the writers, so that it outlives them: they keep pointing into it for the
  // header they write at the first spin.
  const GameData data = testing_support::shippedGameData();
  std::vector<std::unique_ptr<SpinLogWriter>> writers;
  // All machines share one log, but a header is written only at a machine's first spin, so
  // machines that are never played leave no line. Each writer is held by pointer, so its address,
  // given to the machine as observer, stays valid when the vector grows.
  for (MachineScript* m : f.game.machines) {
    writers.push_back(std::make_unique<SpinLogWriter>(f.game, *m, &log));
    writers.back()->writeHeaderAtFirstSpin(*replay->seed, *data.machine(m->machine_name));
    m->setObserver(writers.back().get());
  }
  platform::InputPlayer player(*f.scene, nullptr, replay->recording);
  platform::RunOptions run;
  run.frames = replay->recording.lastFrame() - 1;
  run.hooks = &player;
  // Recorded frame times replace the usual ones, so time passes as it did in the recording; a
  // frame without one keeps the usual step.
  run.frameElapsed = [&](uint64_t frame, double usual) { return replay->recording.elapsedFor(frame, usual); };
  platform::runHeadless(*f.scene, run);
  // The writers are destroyed before the fixture, so the machines must let go of them first.
  for (MachineScript* m : f.game.machines) m->setObserver(nullptr);
  EXPECT_TRUE(f.game.navigation->child(std::size_t(f.game.screenNumber("miami"))).activeSelf()) << "the scenario ends on miami";
  // Read while the fixture is alive, from its own data directory.
  std::ifstream save(f.dir.path() / "PlayerData.brn", std::ios::binary);
  std::stringstream bytes;
  bytes << save.rdbuf();
  return {log.str(), bytes.str()};
}

}  // namespace

TEST(ReplayFile, TheScenarioPlaysTheSameGameTwice) {
  Played a = playScenario(), b = playScenario();
  // Two missing saves would compare equal, so an empty one has to fail first.
  ASSERT_FALSE(a.save.empty());
  EXPECT_EQ(a.spinLog, b.spinLog);
  EXPECT_EQ(a.save, b.save);
  // The machine's line, then its five spins.
  std::istringstream in(a.spinLog);
  int lines = 0;
  for (std::string l; std::getline(in, l);) ++lines;
  EXPECT_EQ(lines, 6);
  EXPECT_EQ(a.spinLog.rfind("{\"seed\":7,\"machine\":\"miami\"", 0), 0u);
}

namespace {

// A player at the keyboard: the keys go into the input queue at their frames,
// as a window's would.
class KeyboardAt : public platform::FrameHooks {
 public:
  using Keys = std::map<uint64_t, platform::InputEvent>;
  KeyboardAt(platform::Scene& scene, Keys keys) : scene_(scene), keys_(std::move(keys)) {}
  // Compares the loop's frame count with the map's keys, so a frame can carry one event at most,
  // and an entry for a frame already played is never sent.
  void readInput(platform::Input& input) override {
    if (auto it = keys_.find(scene_.loop().frameCount()); it != keys_.end()) input.push(it->second);
  }

 private:
  platform::Scene& scene_;
  Keys keys_;
};

// The recording is the replay file's text as written during the run; it is only useful from a
// typed run, since a played-back one leaves just the header in it.
struct KeyRun {
  Played played;
  std::string recording;
};

// Plays "classic" with keys only: typed (and recorded) when `replay` is null,
// else played back from it.
KeyRun playWithKeys(const ReplayFile* replay) {
  using platform::InputEvent;
  using platform::Key;
  // Seed, cash and machine are set here the same way for both runs. From the replay only the
  // recorded input is used, not its header, so these values must not depend on `replay`.
  const uint64_t seed = 21;
  GameFixture f("classic", seed);
  f.frame();
  f.player().cash = 100000;
  f.player().CashUpdate();
  testing_support::StringLog log;
  SpinLogWriter writer(f.game, f.machine(), &log);
  const GameData data = testing_support::shippedGameData();  // the writer keeps the machine's data
  writer.writeHeaderAtFirstSpin(seed, *data.machine("classic"));
  f.machine().setObserver(&writer);

  std::ostringstream recorded;
  ReplayWriter w(recorded);
  // The default wallet only fills the header; the cash in play is the amount set above.
  w.writeHeader(seed, {"--screen", "classic"}, WalletData{});
  KeyboardAt keyboard(*f.scene, {{20, InputEvent::keyDown(Key::Up)},     {40, InputEvent::keyDown(Key::Space)},
                                 {300, InputEvent::keyDown(Key::Plus)},  {320, InputEvent::keyDown(Key::Enter)},
                                 {700, InputEvent::keyDown(Key::Minus)}, {720, InputEvent::keyDown(Key::Space)},
                                 {1000, InputEvent::keyDown(Key::M)},    {1010, InputEvent::keyDown(Key::F11)},
                                 {1100, InputEvent::keyDown(Key::Down)}, {1120, InputEvent::keyDown(Key::Space)},
                                 // AUTO's menu: opened, its focus moved, a stop condition stepped, closed.
                                 {1400, InputEvent::keyDown(Key::A)},    {1410, InputEvent::keyDown(Key::Tab)},
                                 {1420, InputEvent::keyDown(Key::BackTab)}, {1430, InputEvent::keyDown(Key::Right)},
                                 {1440, InputEvent::keyDown(Key::Left)}, {1450, InputEvent::keyDown(Key::Enter)},
                                 {1460, {InputEvent::Kind::Escape, {}, {}}},
                                 {1500, {InputEvent::Kind::Escape, {}, {}}}});
  // Wraps the keyboard: the keys come from it, and each frame's number, time and events are handed
  // to the callback, which writes them as replay lines.
  platform::InputRecorder recorder(*f.scene, &keyboard,
                                   [&](uint64_t frame, double elapsed, const std::vector<InputEvent>& events) {
                                     w.writeFrame(frame, elapsed, events);
                                   });
  // Built only for a playback, but declared out here so that it lives until the run has ended.
  std::optional<platform::InputPlayer> player;
  if (replay) player.emplace(*f.scene, nullptr, replay->recording);
  platform::RunOptions run;
  // Past the last key at frame 1500, and the same length for both runs, so that their logs and
  // saves end at the same point.
  run.frames = 1600;
  // Either the recorder with its keyboard or the player drives the run, never both, or keys would
  // arrive twice. The cast gives the two branches a common type.
  run.hooks = replay ? static_cast<platform::FrameHooks*>(&*player) : &recorder;
  platform::runHeadless(*f.scene, run);
  EXPECT_TRUE(f.scene->app().quitRequested()) << "Escape ends the game";
  // Writes out what has changed since the last save, so that the file read below holds the end of
  // the run.
  f.player().SaveIfChanged();
  // The writer is destroyed before the fixture and its machine, so it is detached first.
  f.machine().setObserver(nullptr);
  std::ifstream save(f.dir.path() / "PlayerData.brn", std::ios::binary);
  std::stringstream bytes;
  bytes << save.rdbuf();
  return {{log.str(), bytes.str()}, recorded.str()};
}

}  // namespace

// Every key the game answers is recorded by name and played back: a game
// played with keys alone replays byte for byte (only Escape used to be kept).
TEST(ReplayFile, AGamePlayedWithKeysReplaysTheSame) {
  KeyRun typed = playWithKeys(nullptr);
  for (const char* key : {"up", "space", "plus", "enter", "minus", "m", "f11", "down", "escape", "a", "tab", "backtab", "right", "left"})
    EXPECT_NE(typed.recording.find(std::string("\"key\":\"") + key + "\""), std::string::npos) << key;
  std::string error;
  // The playback starts from the recorded text, so writer and parser are both part of what is
  // tested: a key lost in either would change the second run.
  auto replay = parseReplay(typed.recording, error);
  ASSERT_TRUE(replay) << error;
  KeyRun played = playWithKeys(&*replay);
  std::istringstream in(typed.played.spinLog);
  int spins = 0;
  // Counts only lines that begin as a spin, leaving out the machine's header line. Without the
  // minimum of three, two runs in which no key reached the machine would pass as equal.
  for (std::string l; std::getline(in, l);) spins += l.rfind("{\"spin\":", 0) == 0;
  EXPECT_GE(spins, 3) << "the keys played the machine";
  EXPECT_EQ(played.played.spinLog, typed.played.spinLog);
  ASSERT_FALSE(typed.played.save.empty());
  EXPECT_EQ(played.played.save, typed.played.save);
}
