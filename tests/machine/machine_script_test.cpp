// The spin cycle: acceptance against the cash, the wind-up, the stop schedule,
// the idle tick that frees the buttons, free spins, and the machine's set-up.
#include "machine/machine_script.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <vector>

#include "app/game/autoplay.h"
#include "machine/slot_script.h"
#include "player/player_script.h"
#include "support/game_fixture.h"

using testing_support::GameFixture;

namespace {

// Records on which fixed tick and at what time the machine's events happen.
// Watches a machine for the length of a test.
struct Timeline : SpinObserver {
  explicit Timeline(GameFixture& f) : scene(f.scene.get()), machine(f.machine()) { machine.setObserver(this); }
  ~Timeline() override { machine.setObserver(nullptr); }
  platform::Scene* scene;
  MachineScript& machine;
  struct Event {
    uint64_t tick;
    double time;
  };
  std::vector<Event> accepted, stopped, evaluated;
  std::vector<int> stopOrder;
  Event now() const { return {scene->loop().fixedTickCount(), scene->loop().time()}; }
  void spinAccepted(uint64_t, bool, uint64_t) override { accepted.push_back(now()); }
  void reelStopped(int reel, int) override {
    stopped.push_back(now());
    stopOrder.push_back(reel);
  }
  void spinEvaluated(uint64_t, std::span<const int>) override { evaluated.push_back(now()); }
};

bool idleAndFree(MachineScript& m) { return m.spin_button->interactable && m.backToMenu->interactable; }

}  // namespace

TEST(MachineSetUp, FirstEnabledStepAndPaylines) {
  GameFixture f;
  f.frames(2);
  MachineScript& m = f.machine();
  EXPECT_EQ(f.scene->loop().targetFrameRate(), 60);
  EXPECT_EQ(m.playerscript, f.game.player);
  EXPECT_EQ(m.stake_text->text(), "100");  // level 1 base of "classic"
  EXPECT_FLOAT_EQ(m.FreeSpinMaskMoveDestination, -6.2f);
  // Row 0 is the bottom row; payline 19 ends in the top row; payline 13 peaks in the middle reel.
  EXPECT_EQ(m.lineRow(0, 3), 0);
  EXPECT_EQ(m.lineRow(2, 0), 2);
  const int peak[5] = {0, 1, 2, 1, 0};
  const int last[5] = {0, 1, 1, 1, 2};
  for (int r = 0; r < 5; ++r) {
    EXPECT_EQ(m.lineRow(13, r), peak[r]);
    EXPECT_EQ(m.lineRow(19, r), last[r]);
  }
  EXPECT_EQ(m.backlight.size(), 15u);
  EXPECT_EQ(m.visual_lines.size(), 20u);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(m.getTint(i).a, 0.0f);
}

TEST(MachineSetUp, StakeLabelShowsZeroWithoutALevel) {
  GameData data = testing_support::shippedGameData();
  GameFixture f(data);
  // A machine given no level before its first enable shows "0".
  MachineScript* miami = f.game.machine("miami");
  miami->setStakeForTest(0);
  ASSERT_TRUE(f.show("miami"));
  f.frames(2);
  EXPECT_EQ(miami->stake_text->text(), "0");
}

TEST(SpinCycle, TimelineAtSixtyFrames) {
  GameFixture f;
  f.frames(3);
  MachineScript& m = f.machine();
  Timeline t(f);
  ASSERT_TRUE(m.spin_button->press());
  double pressed = f.scene->loop().frameTime();
  ASSERT_TRUE(f.runUntil([&] { return !t.evaluated.empty() && idleAndFree(m); }));
  double idleAt = f.scene->loop().frameTime();

  ASSERT_EQ(t.accepted.size(), 1u);
  EXPECT_LE(t.accepted[0].time - pressed, 0.03 + 0.02 + 1.0 / 60 + 1e-9);  // check wait plus one tick
  ASSERT_EQ(t.stopOrder, (std::vector<int>{0, 1, 2, 3, 4}));
  const double t0 = t.accepted[0].time;
  const double expected[5] = {1.55, 2.25, 2.95, 3.65, 4.35};
  for (int r = 0; r < 5; ++r) {
    EXPECT_NEAR(t.stopped[r].time - t0, expected[r], 0.04) << "reel " << r;
    if (r) {
      EXPECT_GT(t.stopped[r].tick, t.stopped[r - 1].tick);
    }
  }
  // The evaluation runs on the tick of reel 4's stop.
  ASSERT_EQ(t.evaluated.size(), 1u);
  EXPECT_EQ(t.evaluated[0].tick, t.stopped[4].tick);
  // Reel 4 settles for about 0.75 s; the next idle tick frees the buttons.
  EXPECT_NEAR(idleAt - t0, 5.1, 0.12);
  // Pinned exactly for this run (press after frame 3): the stop ticks.
  std::vector<uint64_t> ticks;
  for (auto& e : t.stopped) ticks.push_back(e.tick - t.accepted[0].tick);
  EXPECT_EQ(ticks, (std::vector<uint64_t>{78, 113, 148, 183, 218}));
}

TEST(SpinCycle, AcceptanceAgainstTheCash) {
  struct Case {
    const char* name;
    uint64_t cash;
    bool accepted;
    uint64_t cashAfterAccept;
  };
  const Case cases[] = {
      {"short of the stake", 99, false, 99},
      {"exactly the stake", 100, true, 0},
      {"plenty", 1000, true, 900},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameFixture f;
    f.frames(2);
    MachineScript& m = f.machine();
    f.player().cash = c.cash;
    f.scene->audioRecord().clear();
    m.spin_button->press();
    f.frames(6);  // 0.1 s: past the request check, well inside the wind-up
    EXPECT_EQ(m.slots_go_up, c.accepted);
    EXPECT_EQ(f.player().cash, c.cashAfterAccept);
    EXPECT_EQ(f.countPlayed("Click"), c.accepted ? 1 : 0);
    if (!c.accepted) {
      EXPECT_FALSE(m.buttonClicked);
      EXPECT_TRUE(f.scene->audioRecord().played().empty());  // refused in silence
    }
  }
}

TEST(SpinCycle, StakeZeroIsAlwaysAcceptedAndTakesNothing) {
  GameFixture f;
  f.frames(2);
  MachineScript& m = f.machine();
  m.setStakeForTest(0);
  f.player().cash = 0;
  m.spin_button->press();
  f.frames(6);
  EXPECT_TRUE(m.slots_go_up);
  EXPECT_EQ(f.player().cash, 0u);
}

TEST(SpinCycle, PressDuringWindUpStartsNoSecondSpin) {
  GameFixture f;
  f.frames(2);
  MachineScript& m = f.machine();
  Timeline t(f);
  m.spin_button->press();
  f.frames(10);
  ASSERT_TRUE(m.slots_go_up);
  m.clickButton(true);  // the button is locked by now; a direct request
  f.frames(10);
  EXPECT_EQ(t.accepted.size(), 1u);
  ASSERT_TRUE(f.runUntil([&] { return m.roller_spinning[0]; }));
  f.frames(2);
  EXPECT_FALSE(m.buttonClicked);  // cleared by the first scrolling tick
  ASSERT_TRUE(f.runUntil([&] { return !t.evaluated.empty() && idleAndFree(m); }));
  f.frames(30);
  EXPECT_EQ(t.accepted.size(), 1u);
}

TEST(SpinCycle, ButtonsLockedWhileSpinningAndFreedWhenIdle) {
  GameFixture f;
  f.frames(2);
  MachineScript& m = f.machine();
  m.spin_button->press();
  ASSERT_TRUE(f.runUntil([&] { return m.roller_spinning[2] && !m.isSpinning; }));
  f.frames(2);
  for (auto* b : {m.spin_button, m.stakeUp, m.stakeDown, m.backToMenu, m.goToStore, m.goToOptions})
    EXPECT_FALSE(b->interactable);
  ASSERT_TRUE(f.runUntil([&] { return idleAndFree(m); }));
  for (auto* b : {m.spin_button, m.stakeUp, m.stakeDown, m.backToMenu, m.goToStore, m.goToOptions})
    EXPECT_TRUE(b->interactable);
}

TEST(SpinCycle, FreeSpinsStartByThemselvesAndTakeNoStake) {
  // Also with the cash below the stake: a free spin takes nothing, so it starts.
  for (uint64_t cash : {uint64_t(5000), uint64_t(50)}) {
    SCOPED_TRACE(cash);
    GameFixture f;
    f.frames(2);
    MachineScript& m = f.machine();
    struct Spins : SpinObserver {
      std::vector<bool> free;
      std::vector<uint64_t> taken;
      PlayerScript* player = nullptr;
      void spinAccepted(uint64_t, bool isFree, uint64_t before) override {
        free.push_back(isFree);
        taken.push_back(before - player->cash);
      }
      void reelStopped(int, int) override {}
      void spinEvaluated(uint64_t, std::span<const int>) override {}
    } spins;
    spins.player = &f.player();
    m.setObserver(&spins);
    f.player().cash = cash;
    m.setFreeSpinsForTest(3);
    float expBefore = f.player().exp_bar->size();
    ASSERT_TRUE(f.runUntil([&] { return m.getFreeSpins() == 0 && spins.free.size() >= 3 && idleAndFree(m); }, 60 * 60));
    ASSERT_GE(spins.free.size(), 3u);
    for (std::size_t i = 0; i < spins.free.size(); ++i) {
      EXPECT_TRUE(spins.free[i]) << i;
      EXPECT_EQ(spins.taken[i], 0u) << i;
    }
    EXPECT_GE(f.player().cash, cash);
    // Each free spin still gives its 250 points (0.25 of level 1's bar each).
    EXPECT_TRUE(f.player().level > 1 || f.player().exp_bar->size() >= expBefore + 0.7f);
    m.setObserver(nullptr);
  }
}

// A big win during free spins opens its window while reels 1 to 4 still have
// their stop flags set; the next free spins must still stop reel by reel on
// their own timers, not all on reel 0's tick, and no timer of an earlier
// spin may stop a later one.
TEST(SpinCycle, BigWinDuringFreeSpinsLeavesTheNextSpinsStopsAlone) {
  GameFixture f;
  f.frames(2);
  MachineScript& m = f.machine();
  struct Stops : SpinObserver {
    MachineScript* machine = nullptr;
    platform::Scene* scene = nullptr;
    std::vector<std::vector<uint64_t>> ticks;  // per spin: stop ticks after acceptance
    uint64_t acceptedAt = 0;
    void spinAccepted(uint64_t, bool, uint64_t) override {
      acceptedAt = scene->loop().fixedTickCount();
      ticks.emplace_back();
    }
    void reelStopped(int, int) override { ticks.back().push_back(scene->loop().fixedTickCount() - acceptedAt); }
    // Every free spin counts as a big win, as a lucky run of them would.
    void spinEvaluated(uint64_t, std::span<const int>) override { machine->newBigWinToShow = true; }
  } stops;
  stops.machine = &m;
  stops.scene = f.scene.get();
  m.setObserver(&stops);
  m.setFreeSpinsForTest(3);
  ASSERT_TRUE(f.runUntil([&] { return m.getFreeSpins() == 0 && stops.ticks.size() == 3 && stops.ticks[2].size() == 5 &&
                                      idleAndFree(m); },
                         60 * 90));
  m.setObserver(nullptr);
  for (std::size_t s = 0; s < stops.ticks.size(); ++s) {
    SCOPED_TRACE("spin " + std::to_string(s));
    const std::vector<uint64_t>& t = stops.ticks[s];
    ASSERT_EQ(t.size(), 5u);
    // The same 0.7 s between stops as in the first spin, which nothing came before.
    for (int r = 1; r < 5; ++r) EXPECT_EQ(t[r] - t[r - 1], stops.ticks[0][r] - stops.ticks[0][r - 1]) << "reel " << r;
    EXPECT_NEAR(double(t[0]), double(stops.ticks[0][0]), 1.0) << "reel 0 stops on its own timer";
  }
}

namespace {

// A few autoplayed spins, with requests pressed now and then, traced frame
// by frame: the machine's flags, the cash and every strip's position.
struct PlayTrace {
  std::string log;
  uint64_t hash = 1469598103934665603ull;
  int spins = 0;
};

// Sets up what the idle block acts on, on some frames (null: nothing).
using Poke = void (*)(MachineScript&, PlayerScript&, int frame);

PlayTrace playAndTrace(bool checkEveryTick, double frameSeconds, float firstStop, float stopStep,
                       bool idleEveryReel = false, Poke poke = nullptr, bool pressBetween = true,
                       bool reelsOneByOne = false) {
  GameFixture f("miami", 11);
  f.frame();
  MachineScript& m = f.machine();
  m.setCheckEveryTickForTest(checkEveryTick);
  m.setIdleEveryReelForTest(idleEveryReel);
  m.setReelsOneByOneForTest(reelsOneByOne);
  m.firstStopSeconds = firstStop;
  m.stopStepSeconds = stopStep;
  f.player().cash = 100000000;
  testing_support::StringLog log;
  Autoplay play(f.game, m, &log);
  play.setTarget(4);
  PlayTrace t;
  auto mix = [&t](uint32_t v) {
    for (int k = 0; k < 4; ++k) t.hash = (t.hash ^ ((v >> (8 * k)) & 0xff)) * 1099511628211ull;
  };
  auto mixFloat = [&mix](float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    mix(bits);
  };
  for (int frame = 0; !play.beforeFrame() && frame < 20000; ++frame) {
    // A request between the autoplay's, on frames that fall in every phase.
    if (pressBetween && frame % 7 == 3) m.clickButton(true);
    if (poke) poke(m, f.player(), frame);
    f.scene->loop().runFrame(frameSeconds);
    mix(uint32_t(m.slots_go_up) | uint32_t(m.isSpinning) << 1 | uint32_t(m.buttonClicked) << 2 |
        uint32_t(m.spin_button->interactable) << 3 | uint32_t(m.newBigWinToShow) << 4 |
        uint32_t(f.player().turnOff) << 5 | uint32_t(f.player().newLevelToShow) << 6);
    for (platform::UIButton* b : {m.backToMenu, m.goToLootBoxes, m.goToLottery, m.goToRevardAd, m.openQuestWindow,
                                  m.goToStore, m.goToOptions, m.stakeUp, m.stakeDown})
      mix(b ? uint32_t(b->interactable) : 2u);
    for (platform::SceneObject* w : {m.big_win_window, f.player().new_level_window})
      mix(w ? uint32_t(w->activeInHierarchy()) : 2u);
    mix(uint32_t(m.getFreeSpins()));
    mixFloat(m.getAlpha());
    for (bool r : m.roller_spinning) mix(uint32_t(r));
    for (bool r : m.rollerChecking()) mix(uint32_t(r));
    mix(uint32_t(f.player().cash));
    for (int c = 1; c <= 2 * MachineScript::kReels; ++c) {
      platform::Vec3 p = m.strip(c).localPosition();
      mixFloat(p.x);
      mixFloat(p.y);
    }
  }
  t.log = log.str();
  t.spins = play.evaluated();
  return t;
}

}  // namespace

TEST(MachineScript, RequestChecksLeftOutWhileTheReelsRunChangeNothing) {
  // The checks made while the last reel cannot stop before them are left
  // out; with every one made instead, each frame must look the same, at any
  // frame rate and with stop timers short enough to fall next to a check.
  struct Case {
    const char* name;
    double frameSeconds;
    float firstStop, stopStep;
  };
  for (const Case& c : {Case{"60 fps", 1.0 / 60, 1.0f, 0.7f}, Case{"144 fps", 1.0 / 144, 1.0f, 0.7f},
                        Case{"25 fps", 1.0 / 25, 1.0f, 0.7f}, Case{"quick stops", 1.0 / 60, 0.05f, 0.01f},
                        Case{"stops at once", 1.0 / 60, 0.0f, 0.0f}, Case{"stops a check apart", 1.0 / 50, 0.03f, 0.03f}}) {
    const PlayTrace fewer = playAndTrace(false, c.frameSeconds, c.firstStop, c.stopStep);
    const PlayTrace every = playAndTrace(true, c.frameSeconds, c.firstStop, c.stopStep);
    EXPECT_EQ(fewer.spins, 4) << c.name;
    EXPECT_EQ(fewer.hash, every.hash) << c.name;
    EXPECT_EQ(fewer.log, every.log) << c.name;
  }
}

TEST(MachineScript, TicksThatOnlyScrollMatchTheReelByReelLoop) {
  // A tick on which the last reel runs and no reel is due to stop scrolls
  // every running reel without the reel loop's questions; run reel by reel
  // instead, each frame's flags, buttons and strip positions must be the
  // same, with stops that fall on one tick together, a stop flag left set
  // on a reel not yet allowed to stop, and windows up meanwhile.
  struct Case {
    const char* name;
    float firstStop, stopStep;
    Poke poke;
  };
  const Case cases[] = {
      {"spins alone", 1.0f, 0.7f, nullptr},
      {"stops on one tick", 0.5f, 0.0f, nullptr},
      {"stops a tick apart", 0.3f, 0.02f, nullptr},
      {"a later reel's flag set early", 1.0f, 0.7f,
       [](MachineScript& m, PlayerScript&, int frame) {
         if (frame % 41 == 20 && m.roller_spinning[1]) m.setRollerCheckingForTest(3, true);
       }},
      {"a big win waits", 1.0f, 0.7f, [](MachineScript& m, PlayerScript&, int frame) {
         if (frame % 211 == 120) m.newBigWinToShow = true;
       }},
  };
  for (const Case& c : cases) {
    const PlayTrace quick = playAndTrace(false, 1.0 / 60, c.firstStop, c.stopStep, false, c.poke, true, false);
    const PlayTrace byReel = playAndTrace(false, 1.0 / 60, c.firstStop, c.stopStep, false, c.poke, true, true);
    EXPECT_GE(quick.spins, 1) << c.name;
    EXPECT_EQ(quick.spins, byReel.spins) << c.name;
    EXPECT_EQ(quick.hash, byReel.hash) << c.name;
    EXPECT_EQ(quick.log, byReel.log) << c.name;
  }
}

TEST(MachineScript, IdleBlocksLeftOutAfterAPlainOneChangeNothing) {
  // After an idle block that opened, showed and switched off nothing, the
  // blocks for the later reels of the tick are left out; with every one
  // run instead, each frame's buttons, flags and windows must be the same,
  // whatever the idle block finds to do.
  struct Case {
    const char* name;
    Poke poke;
  };
  const Case cases[] = {
      {"spins alone", nullptr},
      {"a big win waits", [](MachineScript& m, PlayerScript&, int frame) {
         if (frame % 211 == 120) m.newBigWinToShow = true;
       }},
      {"a new level waits", [](MachineScript&, PlayerScript& p, int frame) {
         if (frame % 173 == 90) p.newLevelToShow = true;
       }},
      {"the lights are asked off", [](MachineScript&, PlayerScript& p, int frame) {
         if (frame % 13 == 5) p.turnOff = true;
       }},
      {"the bar moves, experience counts", [](MachineScript&, PlayerScript& p, int frame) {
         p.expBarMoving = frame % 50 < 25;
         p.gotAllExp = frame % 30 < 20;
       }},
      {"free spins", [](MachineScript& m, PlayerScript& p, int frame) {
         if (frame == 200) m.setFreeSpinsForTest(2);
         p.expBarMoving = frame % 40 < 10;
       }},
  };
  for (const Case& c : cases)
    for (bool press : {false, true}) {  // with requests between the autoplay's or without
      SCOPED_TRACE(press ? "requests between" : "the autoplay alone");
      const PlayTrace fewer = playAndTrace(false, 1.0 / 60, 1.0f, 0.7f, false, c.poke, press);
      const PlayTrace every = playAndTrace(false, 1.0 / 60, 1.0f, 0.7f, true, c.poke, press);
      EXPECT_GE(fewer.spins, 1) << c.name;
      EXPECT_EQ(fewer.spins, every.spins) << c.name;
      EXPECT_EQ(fewer.hash, every.hash) << c.name;
      EXPECT_EQ(fewer.log, every.log) << c.name;
    }
}

// A spin finished at once, at any moment of it, ends as it would have played
// out: the same stops (drawn from the reel stream in the same order), the
// same grid, win and cash, and nothing left in flight.
TEST(SpinCycle, AFinishedSpinEndsAsItWouldHavePlayedOut) {
  struct Watch : SpinObserver {
    std::vector<int> stops;
    uint64_t win = 0;
    int evaluated = 0;
    void spinAccepted(uint64_t, bool, uint64_t) override {}
    void reelStopped(int, int index) override { stops.push_back(index); }
    void spinEvaluated(uint64_t w, std::span<const int>) override {
      win = w;
      ++evaluated;
    }
  };
  // framesBeforeFinish < 0: the spin plays out.
  auto spin = [](GameFixture& g, int framesBeforeFinish, Watch& w) {
    g.frames(2);
    g.player().cash = 1000000;
    g.machine().setObserver(&w);
    g.machine().spin_button->press();
    if (framesBeforeFinish < 0) {
      g.runUntil([&] { return w.evaluated == 1; });
    } else {
      g.frames(framesBeforeFinish);
      EXPECT_TRUE(g.machine().FinishSpinNow());
    }
    g.machine().setObserver(nullptr);
  };
  for (uint64_t seed : {3u, 19u, 38u}) {
    GameFixture whole("classic", seed);
    Watch played;
    spin(whole, -1, played);
    // In the wind-up, with the reels waiting or running, some stopped.
    for (int frames : {1, 20, 40, 60, 100, 160, 200, 240}) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ", finished after " + std::to_string(frames) + " frames");
      GameFixture cut("classic", seed);
      Watch w;
      spin(cut, frames, w);
      EXPECT_EQ(w.evaluated, 1);
      EXPECT_EQ(w.stops, played.stops);
      EXPECT_EQ(w.win, played.win);
      EXPECT_EQ(cut.player().cash, whole.player().cash);
      for (int r = 0; r < MachineScript::kReels; ++r)
        for (int row = 0; row < MachineScript::kRows; ++row)
          EXPECT_EQ(cut.machine().cell(r, row), whole.machine().cell(r, row));
      EXPECT_FALSE(cut.machine().spinInFlight());
      EXPECT_FALSE(cut.machine().FinishSpinNow()) << "nothing is left to finish";
    }
  }
}

// A spin finished at once past its wind-up leaves the machine as any spin
// does: the next one starts and settles, soon after or later.
TEST(SpinCycle, AfterASpinFinishedAtOnceTheNextOneStartsAndSettles) {
  for (uint64_t seed : {3u, 19u})
    for (int frames : {5, 20, 40, 160})
      for (int after : {5, 600}) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", finished after " + std::to_string(frames) +
                     " frames, the next one pressed " + std::to_string(after) + " frames later");
        GameFixture f("classic", seed);
        f.frames(2);
        f.machine().spin_button->press();
        f.frames(frames);
        ASSERT_TRUE(f.machine().FinishSpinNow());
        f.frames(after);
        // Pressed until it starts (a count-up may take the first press).
        for (int k = 0; k < 300 && !f.machine().spinInFlight(); ++k) {
          f.machine().spin_button->press();
          f.frames(1);
        }
        EXPECT_TRUE(f.machine().spinInFlight());
        f.frames(600);
        EXPECT_FALSE(f.machine().spinInFlight()) << "the next spin settles";
      }
}

// A held machine accepts no request, a pending free spin's included.
TEST(SpinCycle, AHeldMachineStartsNoSpin) {
  GameFixture f;
  f.frames(2);
  f.player().cash = 1000000;
  f.machine().setFreeSpinsForTest(2);
  f.machine().setHeld(true);
  f.machine().spin_button->press();
  f.frames(120);
  EXPECT_FALSE(f.machine().spinInFlight());
  EXPECT_EQ(f.machine().getFreeSpins(), 2);
  f.machine().setHeld(false);
  f.frames(60);
  EXPECT_TRUE(f.machine().spinInFlight());
}
