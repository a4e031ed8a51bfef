// The session file and the ways out: free spins, the bonus meter, waiting
// multipliers and the stake come back at the next start; a damaged file is
// kept aside; a spin, a level reward or a quest reward in the middle of the
// way out is paid before the save; the save file keeps its bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

#include "app/game/game_session.h"
#include "platform/nrbf.h"
#include "player/player_save_data.h"
#include "quests/quest_manager.h"
#include "support/game_fixture.h"
#include "ui/free_spins_badge.h"

namespace {

namespace fs = std::filesystem;
using testing_support::GameFixture;
using testing_support::shippedGameData;

// A game started on an existing data directory, as the next run would.
struct NextStart {
  // Declared before game, so it is destroyed after it: the pointers game holds into the scene stay
  // valid for as long as game exists.
  std::unique_ptr<platform::Scene> scene;
  GameScene game;
  // Builds separate services, scene and game on a directory an earlier game has written to, so
  // what the tests find afterwards can have come only from its files or from the defaults.
  NextStart(const fs::path& dir, const std::string& screen = "classic", GameLog* log = nullptr) {
    auto app = std::make_shared<platform::AppServices>(dir.string());
    // Log lines are not echoed; the tests read them through logLines().
    app->setLogEcho(false);
    scene = std::make_unique<platform::Scene>(7, app);
    GameSceneOptions options;
    options.startScreen = screen;
    options.log = log;
    game = buildGameScene(*scene, shippedGameData(), options);
    // One frame runs before the constructor returns, so the tests see the game as it is after its
    // first frame.
    scene->loop().runSimulatedFrame();
  }
  const std::vector<std::string>& logLines() const { return scene->app().logLines(); }
};

// Reads in binary so that texts can be compared byte for byte; a file that cannot be opened gives
// an empty string.
std::string readText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<unsigned char> readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

bool anyLineHas(const std::vector<std::string>& lines, const std::string& part) {
  for (const auto& l : lines)
    if (l.find(part) != std::string::npos) return true;
  return false;
}

TEST(SessionFile, WritesBackWhatItReads) {
  SessionValues v;
  v.screen = "miami";
  MachineSession m;
  m.carried = {3, 2, {2, 5}};
  m.level = 2;
  m.stake = 1000000;
  v.machines["miami"] = m;
  v.machines["a machine of other game data"] = MachineSession{};
  v.spin = SpinUnderWay{"miami", 1000000, false, 42};
  std::string error;
  std::optional<SessionValues> back = sessionFromJson(sessionToJson(v), error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(*back, v);
}

// Each damage is refused with one line naming the field.
TEST(SessionFile, RefusesDamageWithALineNamingTheField) {
  // A name that would break the line is shown with "?" in the message.
  const std::string badLevel =
      R"({"freeSpins": 3, "bonusMeter": 1, "multipliers": [2], "level": 9, "stake": 100})";
  struct Case {
    std::string text, field;
  };
  const Case cases[] = {
      {"{", "not valid JSON"},
      {"[1, 2]", "must be a JSON object"},
      {R"({"screen": 5})", "screen"},
      {R"({"machines": []})", "machines"},
      {R"({"machines": {"classic": 3}})", "machines.classic"},
      {R"({"machines": {"classic": {"freeSpins": 6, "bonusMeter": 0, "multipliers": [], "level": 1, "stake": 100}}})",
       "machines.classic.freeSpins"},
      {R"({"machines": {"classic": {"freeSpins": -1, "bonusMeter": 0, "multipliers": [], "level": 1, "stake": 100}}})",
       "machines.classic.freeSpins"},
      {R"({"machines": {"classic": {"freeSpins": 0, "bonusMeter": 5, "multipliers": [], "level": 1, "stake": 100}}})",
       "machines.classic.bonusMeter"},
      {R"({"machines": {"classic": {"freeSpins": 0, "bonusMeter": 0, "multipliers": [1], "level": 1, "stake": 1}}})",
       "machines.classic.multipliers: each must be a factor from 2 to 100"},
      {R"({"machines": {"classic": {"freeSpins": 0, "bonusMeter": 0, "multipliers": [2, 2], "level": 1, "stake": 1}}})",
       "machines.classic.multipliers"},
      {R"({"machines": {"classic": {"freeSpins": 0, "bonusMeter": 0, "multipliers": [], "level": 4, "stake": 100}}})",
       "machines.classic.level"},
      {R"({"machines": {"classic": {"freeSpins": 0, "bonusMeter": 0, "multipliers": [], "level": 1, "stake": -100}}})",
       "machines.classic.stake"},
      {R"({"machines": {"classic": {"freeSpins": 0, "bonusMeter": 0, "multipliers": [], "level": 1}}})",
       "machines.classic.stake: is missing"},
      {R"({"machines": {"a\nb": )" + badLevel + "}}", "machines.a?b.level"},
      {R"({"spinUnderWay": {"machine": "classic", "stake": 100, "free": true, "cash": 5}})",
       "spinUnderWay.stake"},
      {R"({"spinUnderWay": {"machine": "", "stake": 100, "free": false, "cash": 5}})",
       "spinUnderWay.machine"},
      {R"({"spinUnderWay": {"machine": "classic", "stake": 100, "free": "no", "cash": 5}})",
       "spinUnderWay.free"},
      {R"({"spinUnderWay": {"machine": "classic", "stake": 100, "free": false, "cash": 1.5}})",
       "spinUnderWay.cash"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    EXPECT_FALSE(sessionFromJson(c.text, error));
    EXPECT_NE(error.find(c.field), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
}

// Two runs on one data directory; the first leaves its machines as a test sets them.
class SessionRestart : public ::testing::Test {
 protected:
  // Owns the data directory, and as a member of the fixture it outlives each NextStart a test
  // opens on that directory.
  GameFixture first{"miami"};
  void SetUp() override { first.frames(2); }
  fs::path dir() const { return first.dir.path(); }
};

TEST_F(SessionRestart, FreeSpinsMeterMultipliersAndStakeWaitOnTheirMachine) {
  MachineScript& miami = *first.game.machine("miami");
  MachineScript& classic = *first.game.machine("classic");
  miami.restoreCarried({3, 0, {2, 5}});
  classic.restoreCarried({0, 4, {}});
  ASSERT_TRUE(miami.restoreStake(1, 2000));
  finishBeforeQuit(first.game);
  const std::vector<unsigned char> save = readBytes(dir() / "PlayerData.brn");

  NextStart next(dir(), "menu");
  MachineScript& m = *next.game.machine("miami");
  EXPECT_EQ(m.getFreeSpins(), 3);
  EXPECT_EQ(m.getStake(), 2000u);
  EXPECT_EQ(m.carriedState(), (CarriedState{3, 0, {2, 5}}));
  EXPECT_EQ(m.getWinmultiplicator(), (std::array<int32_t, 3>{2, 1, 5}));
  EXPECT_EQ(next.game.machine("classic")->carriedState(), (CarriedState{0, 4, {}}));
  EXPECT_EQ(next.game.machine("soccer")->carriedState(), CarriedState{});
  // The save file is the wallet's record and nothing else.
  EXPECT_EQ(save, PlayerSaveData(*first.game.player).encode());

  // The menu card says so; the others show nothing.
  next.scene->loop().runSimulatedFrame();
  for (MachineScript* machine : next.game.machines) {
    const std::string n = machine->machine_name;
    platform::SceneObject* ribbon = next.scene->find("Icon Free Spins " + n);
    ASSERT_TRUE(ribbon) << n;
    EXPECT_EQ(ribbon->activeInHierarchy(), n == "miami") << n;
  }
  auto* text = next.scene->find("Free Spins Text miami")->getComponent<platform::UIText>();
  EXPECT_EQ(text->text(), "3 FREE SPINS");
  EXPECT_EQ(FreeSpinsBadge::caption(1), std::string("1 FREE SPIN"));
}

// A waiting multiplier is kept by its factor: one the machine has waits on
// its own multiplier, one it lacks (a session of other game data) is dropped.
TEST_F(SessionRestart, AWaitingMultiplierIsKeptByItsFactor) {
  MachineScript& miami = *first.game.machine("miami");
  miami.restoreCarried({0, 0, {5, 4}});
  EXPECT_EQ(miami.carriedState(), (CarriedState{0, 0, {5}}));
  EXPECT_EQ(miami.getWinmultiplicator(), (std::array<int32_t, 3>{1, 1, 5}));
  MachineScript& classic = *first.game.machine("classic");
  classic.restoreCarried({0, 0, {2}});
  EXPECT_EQ(classic.carriedState(), CarriedState{});
}

TEST_F(SessionRestart, TheFreeSpinsPlayOnAtTheNextStart) {
  first.game.machine("miami")->restoreCarried({2, 0, {}});
  // Taken before the way out, to compare with the cash after both free spins have been played in
  // the next game.
  const uint64_t cash = first.player().cash;
  finishBeforeQuit(first.game);

  NextStart next(dir(), "miami");
  MachineScript& m = *next.game.machine("miami");
  EXPECT_EQ(m.getFreeSpins(), 2);
  // Both start by themselves and take nothing.
  int frames = 0;
  // Waits for the last spin to land as well as for the count to reach 0, so that its win is in the
  // cash before the comparison. The bound of 2000 frames turns a spin that never starts into a
  // failure instead of an endless loop.
  for (; frames < 2000 && (m.getFreeSpins() > 0 || m.spinInFlight()); ++frames)
    next.scene->loop().runSimulatedFrame();
  EXPECT_EQ(m.getFreeSpins(), 0);
  // A count that dropped to 0 without any play would end the loop early; more than 300 frames
  // shows that the spins really ran.
  EXPECT_GT(frames, 300);
  // Not less, rather than more: a free spin that wins nothing leaves the cash as it was.
  EXPECT_GE(next.game.player->cash, cash);
}

TEST_F(SessionRestart, ADamagedFileIsKeptAsideAndTheMachinesStartAfresh) {
  first.game.machine("miami")->restoreCarried({3, 0, {}});
  finishBeforeQuit(first.game);
  std::string text = readText(dir() / "session.json");
  // Overwrites the opening quote of the key, which makes the whole text invalid JSON, not just one
  // field wrong.
  text[text.find("\"freeSpins\": 3")] = '#';
  { std::ofstream(dir() / "session.json", std::ios::binary) << text; }

  NextStart next(dir());
  EXPECT_EQ(next.game.machine("miami")->getFreeSpins(), 0);
  // The copy set aside must hold the damaged bytes exactly as they were found.
  EXPECT_EQ(readText(dir() / "session.json.damaged-1"), text);
  EXPECT_TRUE(anyLineHas(next.logLines(), "session.json is damaged (not valid JSON)"));
}

TEST_F(SessionRestart, AStakeOffTheLadderKeepsTheFirstStake) {
  finishBeforeQuit(first.game);
  std::string text = readText(dir() / "session.json");
  // The line break in the search text makes sure the whole number is matched, so 10000 would not
  // be taken for 1000.
  const std::string from = "\"stake\": 1000\n";
  ASSERT_NE(text.find(from), std::string::npos) << text;
  text.replace(text.find(from), from.size(), "\"stake\": 1234\n");
  { std::ofstream(dir() / "session.json", std::ios::binary) << text; }
  NextStart next(dir());
  // The edited file is still valid JSON, so it is the stake itself that is turned down, and the
  // machine falls back to 1000.
  EXPECT_EQ(next.game.machine("miami")->getStake(), 1000u);
  EXPECT_TRUE(anyLineHas(next.logLines(), "stake 1234 is not on the ladder"));
}

// A spin named in the file at a start is settled once, with a log line and a
// spin-log line: given back when the save holds the cash it ran with, counted
// off when the save shows it paid.
TEST_F(SessionRestart, ASpinLeftUnderWayIsSettledOnceAtTheNextStart) {
  struct Case {
    bool free, paidBeforeTheCrash;
    int freeSpinsAfter;
    const char* logSays;
  };
  const Case cases[] = {
      {false, false, 0, "never finished: its stake of 1000 is back in the cash"},
      {false, true, 0, "was paid before the game ended"},
      {true, false, 3, "never finished: its free spin is given back"},
      {true, true, 2, "was paid before the game ended"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logSays);
    // A new game and directory for each case, since settling a spin changes the session file.
    GameFixture game("miami");
    game.frames(2);
    game.player().cash = 500000;
    game.player().CashUpdate();
    game.game.machine("miami")->restoreCarried({3, 0, {}});
    game.game.session->Save();
    // The file as a crash in the middle of the spin leaves it.
    std::string text = readText(game.dir.path() / "session.json");
    // The save holds 500000 in all four cases. An entry that also says 500000 means the save was
    // not touched since the spin began, so the spin was not paid; 499000 differs from the save, so
    // it counts as paid.
    const uint64_t held = c.paidBeforeTheCrash ? 499000 : 500000;
    // The entry goes in before the last closing brace, the one that ends the whole object, and so
    // starts with a comma. A free spin is written with stake 0, because a stake on a free spin is
    // refused.
    text.insert(text.rfind('}'), std::string(",\n  \"spinUnderWay\": {\"machine\": \"miami\", \"stake\": ") +
                                     (c.free ? "0" : "1000") + ", \"free\": " + (c.free ? "true" : "false") +
                                     ", \"cash\": " + std::to_string(held) + "}\n");
    { std::ofstream(game.dir.path() / "session.json", std::ios::binary) << text; }

    std::ostringstream spinLog;
    GameLog log;
    log.setStream(&spinLog);
    {
      // The block ends this run before the session file is read and the next game starts on the
      // same directory.
      NextStart next(game.dir.path(), "miami", &log);
      // The cash is the same in every case: the save still includes the stake of an unpaid spin,
      // so giving it back adds nothing on top.
      EXPECT_EQ(next.game.player->cash, 500000u);
      // A free spin that was paid is taken off the count, 3 - 1 = 2, and one given back leaves it
      // at 3. A spin with a stake does not touch the count.
      EXPECT_EQ(next.game.machine("miami")->getFreeSpins(), c.free ? c.freeSpinsAfter : 3);
      EXPECT_TRUE(anyLineHas(next.logLines(), c.logSays));
      EXPECT_NE(spinLog.str().find(std::string("{\"spin_cut_short\":{\"machine\":\"miami\"")),
                std::string::npos)
          << spinLog.str();
      EXPECT_NE(spinLog.str().find(c.paidBeforeTheCrash ? "\"given_back\":false" : "\"given_back\":true"),
                std::string::npos);
    }
    // The entry has to be gone after the first start, or the next one would settle the same spin
    // again and take off a second free spin.
    EXPECT_EQ(readText(game.dir.path() / "session.json").find("spinUnderWay"), std::string::npos);
    NextStart again(game.dir.path(), "miami");
    EXPECT_EQ(again.game.machine("miami")->getFreeSpins(), c.free ? c.freeSpinsAfter : 3);
    EXPECT_FALSE(anyLineHas(again.logLines(), "session: a spin"));
  }
}

// The way out, with the things it must not leave behind.
class WayOut : public ::testing::Test {
 protected:
  GameFixture f{"classic", 19};
  void SetUp() override {
    f.frames(2);
    f.player().cash = 1000000;
    f.player().CashUpdate();
  }
  // Decodes the save from disk instead of trusting the player in memory. A file that cannot be
  // read or decoded gives 0, which no check here takes for the expected cash.
  uint64_t savedCash() {
    std::ifstream in(f.dir.path() / "PlayerData.brn", std::ios::binary);
    std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
    auto read = platform::nrbf::read(bytes);
    std::optional<PlayerSaveData> data;
    std::string why;
    if (read.ok()) PlayerSaveData::decode(read.record, data, why);
    return data ? data->cash : 0;
  }
};

// A spin in flight at the way out is paid and leaves the session file.
TEST_F(WayOut, ASpinInFlightIsPaidAndLeavesTheSessionFile) {
  f.machine().spin_button->press();
  // Long enough for the spin to be under way but not landed; the ASSERT after it makes sure of
  // that, or the test would prove nothing.
  f.frames(120);
  ASSERT_TRUE(f.machine().spinInFlight());
  EXPECT_TRUE(f.game.session->values().spin);
  finishBeforeQuit(f.game);
  EXPECT_FALSE(f.machine().spinInFlight());
  EXPECT_EQ(f.game.session->values().spin, std::nullopt);
  EXPECT_EQ(savedCash(), f.player().cash);
  // Once the spin is paid no stake may remain counted as in flight.
  EXPECT_EQ(f.player().stakeInFlight, 0u);
}

TEST_F(WayOut, AnOpenLevelRewardIsPaidAndSaved) {
  PlayerScript& p = f.player();
  p.level = 3;
  // Prepares the reward for level 4 and opens its window by hand, the state a player leaves when
  // quitting without collecting it.
  p.NewLevelWindow(4);
  p.new_level_window->setActive(true);
  p.newLevelToShow = false;
  finishBeforeQuit(f.game);
  // The reward is 1000 for each level, 4 x 1000 = 4000 here, on top of the 1000000 from SetUp.
  EXPECT_EQ(p.cash, 1000000u + 4000u);
  EXPECT_EQ(savedCash(), 1000000u + 4000u);
  EXPECT_EQ(p.cash_text->text(), "1,004,000") << "the label as every other credit leaves it";
  EXPECT_FALSE(p.new_level_window->activeSelf());
  // Once only.
  finishBeforeQuit(f.game);
  // The first way out closed the window, so the second finds no reward to pay and the saved cash
  // does not grow.
  EXPECT_EQ(savedCash(), 1000000u + 4000u);
}

TEST_F(WayOut, AFinishedUnclaimedQuestIsPaidAndSaved) {
  Quest* q = f.game.quests->slotAt(1);
  ASSERT_TRUE(q);
  // Marked finished by hand, with a reward unlike the level's, so the added 2500 can be traced to
  // this quest.
  q->questfinished = true;
  q->reward = 2500;
  finishBeforeQuit(f.game);
  EXPECT_EQ(savedCash(), 1000000u + 2500u);
  EXPECT_EQ(f.player().cash_text->text(), "1,002,500");
  // Clearing the flag is what keeps the quest from being paid a second time.
  EXPECT_FALSE(q->questfinished);
}

}  // namespace
