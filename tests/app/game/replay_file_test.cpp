// The replay file: what it refuses (with the line), what it reads, the
// writer's lines read back as the same values, and a replayed scenario that
// plays the same game, spin log and save twice.
#include "app/game/replay_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/game/spin_log_writer.h"
#include "platform/app_runner.h"
#include "support/game_fixture.h"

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
      {kHeader + "{\"frame\":4,\"key\":\"space\"}\n", "line 2: \"key\" must be \"escape\""},
      {kHeader + "{\"frame\":4,\"press\":\"\"}\n", "line 2: \"press\" must name a button"},
      {kHeader + "{\"frame\":4,\"press\":\"Spin\",\"key\":\"escape\"}\n", "line 2: one of"},
      {kHeader + "{\"frame\":4,\"pres\":\"Spin\"}\n", "line 2: unknown field \"pres\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    EXPECT_FALSE(parseReplay(c.text, error));
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  }
}

TEST(ReplayFile, AnUnknownButtonIsRefusedWithItsLineBeforeTheRun) {
  std::string error;
  auto r = parseReplay(kHeader + "{\"frame\":5,\"press\":\"Spin\"}\n{\"frame\":9,\"press\":\"Spin Buton\"}\n",
                       error);
  ASSERT_TRUE(r) << error;
  GameFixture f("menu");
  EXPECT_EQ(checkReplayPresses(*r, *f.scene), "line 3: no button named \"Spin Buton\"");
  r->presses.pop_back();
  EXPECT_EQ(checkReplayPresses(*r, *f.scene), "");
}

TEST(ReplayFile, WrittenLinesReadBackAsTheSameValues) {
  std::ostringstream out;
  ReplayWriter w(out);
  WalletData wallet;
  wallet.cash = 18446744073709551615ull;
  wallet.level = 12;
  wallet.expBarSize = 0.1f;
  w.writeHeader(99, {"--screen", "miami"}, wallet);
  const double elapsed = 0.016723456789012345;
  const platform::InputEvent events[] = {
      {platform::InputEvent::Kind::PointerDown, {0.1f, 1079.99f}, {1.0f / 3, 7}},
      {platform::InputEvent::Kind::PointerMove, {-5.5f, 3e-7f}, {0, 0}},
      {platform::InputEvent::Kind::PointerUp, {1, 2}, {3, 4}},
      {platform::InputEvent::Kind::Escape, {}, {}}};
  w.writeFrame(7, elapsed, {std::begin(events), std::end(events)});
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
  EXPECT_EQ(r->recording.elapsedFor(9, 0.25), 0.25);
}

namespace {

struct Played {
  std::string spinLog, save;
};

// Plays the shipped scenario headless the way the game does: its seed, its
// wallet, its input and frame times; every machine writes spin lines.
Played playScenario() {
  std::string error;
  auto replay =
      readReplayFile(std::string(REELSIDE_SOURCE_DIR) + "/tests/app/replays/miami_five_spins.jsonl", error);
  EXPECT_TRUE(replay) << error;
  if (!replay) return {};
  GameFixture f("menu", *replay->seed);
  EXPECT_EQ(checkReplayPresses(*replay, *f.scene), "");
  f.frame();
  PlayerScript& ps = f.player();
  ps.cash = replay->wallet->cash;
  ps.level = replay->wallet->level;
  ps.CashUpdate();
  std::ostringstream log;
  const GameData data = testing_support::shippedGameData();
  std::vector<std::unique_ptr<SpinLogWriter>> writers;
  for (MachineScript* m : f.game.machines) {
    writers.push_back(std::make_unique<SpinLogWriter>(f.game, *m, &log));
    writers.back()->writeHeaderAtFirstSpin(*replay->seed, *data.machine(m->machine_name));
    m->setObserver(writers.back().get());
  }
  platform::InputPlayer player(*f.scene, nullptr, replay->recording);
  platform::RunOptions run;
  run.frames = replay->recording.lastFrame() - 1;
  run.hooks = &player;
  run.frameElapsed = [&](uint64_t frame, double usual) { return replay->recording.elapsedFor(frame, usual); };
  platform::runHeadless(*f.scene, run);
  for (MachineScript* m : f.game.machines) m->setObserver(nullptr);
  EXPECT_TRUE(f.game.navigation->child(2).activeSelf()) << "the scenario ends on miami";
  std::ifstream save(f.dir.path() / "PlayerData.brn", std::ios::binary);
  std::stringstream bytes;
  bytes << save.rdbuf();
  return {log.str(), bytes.str()};
}

}  // namespace

TEST(ReplayFile, TheScenarioPlaysTheSameGameTwice) {
  Played a = playScenario(), b = playScenario();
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
