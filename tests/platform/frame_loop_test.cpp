// The frame loop's order and counts, driven frame by frame on a simulated clock.
#include "platform/frame_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/scene.h"
#include "platform/ui.h"

using namespace platform;

namespace {

struct Recorder : ComponentOf<Recorder> {
  std::vector<std::string>* log = nullptr;
  std::string tag;
  int fixedTicks = 0, frameTicks = 0;
  void onCreate() override { log->push_back(tag + ":create"); }
  void onActivate() override { log->push_back(tag + ":activate"); }
  void onFirstEnable() override { log->push_back(tag + ":first"); }
  void onDeactivate() override { log->push_back(tag + ":deactivate"); }
  void fixedTick() override {
    ++fixedTicks;
    log->push_back(tag + ":fixed");
  }
  void frameTick() override {
    ++frameTicks;
    log->push_back(tag + ":frame");
  }
};

}  // namespace

TEST(FrameLoop, FiftyFixedTicksInOneSecondAtSixtyFrames) {
  Scene scene;
  std::vector<std::string> log;
  auto& r = scene.createObject("a").addComponent<Recorder>();
  r.log = &log;
  for (int i = 0; i < 60; ++i) scene.loop().runSimulatedFrame();
  EXPECT_EQ(r.frameTicks, 60);
  EXPECT_EQ(r.fixedTicks, 50);
  EXPECT_EQ(scene.loop().fixedTickCount(), 50u);
  EXPECT_NEAR(scene.loop().frameTime(), 1.0, 1e-9);
  EXPECT_DOUBLE_EQ(scene.loop().fixedTime(), 1.0);
}

TEST(FrameLoop, FixedTicksPerFrameFollowTheAccumulator) {
  // At 60 fps and 0.02 s tick j falls at frame 1.2 j: five ticks in every six frames.
  Scene scene;
  std::vector<int> perFrame;
  for (int i = 0; i < 12; ++i) {
    uint64_t before = scene.loop().fixedTickCount();
    scene.loop().runSimulatedFrame();
    perFrame.push_back(int(scene.loop().fixedTickCount() - before));
  }
  EXPECT_EQ(perFrame, (std::vector<int>{0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1}));
}

TEST(FrameLoop, LifecycleOrderAndFirstEnableBeforeAnyTick) {
  Scene scene;
  std::vector<std::string> log;
  auto& a = scene.createObject("a").addComponent<Recorder>();
  a.log = &log;
  a.tag = "a";
  scene.loop().runSimulatedFrame();  // frame 1: no fixed tick yet
  scene.loop().runSimulatedFrame();  // frame 2: one fixed tick then the frame tick
  EXPECT_EQ(log, (std::vector<std::string>{"a:create", "a:activate", "a:first", "a:frame", "a:fixed",
                                           "a:frame"}));
}

TEST(FrameLoop, ObjectHiddenAtStartIsCreatedWhenFirstShown) {
  Scene scene;
  std::vector<std::string> log;
  auto& screen = scene.createObject("screen");
  auto& r = screen.addComponent<Recorder>();
  r.log = &log;
  r.tag = "s";
  screen.setActive(false);
  for (int i = 0; i < 5; ++i) scene.loop().runSimulatedFrame();
  EXPECT_TRUE(log.empty());
  screen.setActive(true);
  EXPECT_EQ(log, (std::vector<std::string>{"s:create", "s:activate"}));
  scene.loop().runSimulatedFrame();  // frame 6 has a fixed tick: first-enabled comes before it
  ASSERT_GE(log.size(), 4u);
  EXPECT_EQ(log[2], "s:first");
  EXPECT_EQ(log[3], "s:fixed");
  screen.setActive(false);
  screen.setActive(true);
  EXPECT_EQ(std::count(log.begin(), log.end(), "s:create"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "s:activate"), 2);
  EXPECT_EQ(std::count(log.begin(), log.end(), "s:first"), 1);
}

TEST(FrameLoop, DisabledComponentGetsNoTicks) {
  Scene scene;
  std::vector<std::string> log;
  auto& r = scene.createObject("a").addComponent<Recorder>();
  r.log = &log;
  r.setEnabled(false);
  for (int i = 0; i < 6; ++i) scene.loop().runSimulatedFrame();
  EXPECT_EQ(r.frameTicks, 0);
  EXPECT_EQ(r.fixedTicks, 0);
  r.setEnabled(true);
  scene.loop().runSimulatedFrame();
  EXPECT_EQ(r.frameTicks, 1);
}

TEST(FrameLoop, ClockStaysExactOverHoursOfPlay) {
  Scene scene;
  for (int i = 0; i < 60 * 60 * 60 * 2; ++i) scene.loop().runFrame(1.0 / 60);  // two hours
  EXPECT_NEAR(scene.loop().frameTime(), 7200.0, 1e-6);
  EXPECT_EQ(scene.loop().fixedTickCount(), 360000u);
}

namespace {

// Notes the clock in every tick; in its first fixed tick it changes the step.
struct ClockReader : ComponentOf<ClockReader> {
  std::vector<std::pair<double, double>> fixed, frame;  // (time(), what it must be)
  void fixedTick() override {
    FrameLoop& loop = scene().loop();
    if (loop.fixedTickCount() == 1) loop.setFixedStep(0.025);
    fixed.push_back({loop.time(), loop.fixedTime()});
  }
  void frameTick() override {
    const FrameLoop& loop = scene().loop();
    frame.push_back({loop.time(), loop.frameTime()});
  }
};

}  // namespace

TEST(FrameLoop, TheClockIsTheFixedTimeInAFixedTickAndTheFrameTimeElsewhere) {
  // Also when the step changes inside a fixed tick: time() follows at once.
  Scene scene;
  auto& r = scene.createObject("clock").addComponent<ClockReader>();
  for (int i = 0; i < 12; ++i) scene.loop().runSimulatedFrame();
  ASSERT_FALSE(r.fixed.empty());
  EXPECT_EQ(r.fixed.front().first, 0.025);
  for (auto [time, expected] : r.fixed) EXPECT_EQ(time, expected);
  ASSERT_EQ(r.frame.size(), 12u);
  for (auto [time, expected] : r.frame) EXPECT_EQ(time, expected);
  EXPECT_EQ(scene.loop().time(), scene.loop().frameTime());
}

namespace {

// Shows `target` in the frame tick of frame `frame`.
struct Shower : ComponentOf<Shower> {
  SceneObject* target = nullptr;
  uint64_t frame = 0;
  void frameTick() override {
    if (scene().loop().frameCount() == frame) target->setActive(true);
  }
};

// Shows `next` when first enabled: a chain of screens opening one another.
struct ChainLink : ComponentOf<ChainLink> {
  std::vector<std::string>* log = nullptr;
  SceneObject* next = nullptr;
  void onFirstEnable() override {
    log->push_back(object().name() + ":first");
    if (next) next->setActive(true);
  }
  void fixedTick() override { log->push_back(object().name() + ":fixed"); }
  void frameTick() override { log->push_back(object().name() + ":frame"); }
  void pointerPressed() override { log->push_back(object().name() + ":pointer"); }
};

}  // namespace

TEST(FrameLoop, ShownDuringAFrameTickFirstEnabledBeforeItsFirstFixedTick) {
  Scene scene;
  std::vector<std::string> log;
  SceneObject& screen = scene.createObject("screen");
  screen.setActive(false);
  auto& r = screen.addComponent<Recorder>();
  r.log = &log;
  r.tag = "s";
  auto& shower = scene.createObject("nav").addComponent<Shower>();
  shower.target = &screen;
  shower.frame = 2;
  for (int i = 0; i < 3; ++i) scene.loop().runSimulatedFrame();
  // Shown in frame 2's frame tick; frame 3 begins with a fixed tick.
  EXPECT_EQ(log, (std::vector<std::string>{"s:create", "s:activate", "s:first", "s:fixed", "s:frame"}));
}

TEST(FrameLoop, FirstEnabledStepsThatShowMoreObjectsAllRunBeforeTheTicks) {
  Scene scene;
  std::vector<std::string> log;
  SceneObject* objects[3];
  for (int i = 0; i < 3; ++i) {
    objects[i] = &scene.createObject(std::string(1, char('a' + i)));
    objects[i]->addComponent<ChainLink>().log = &log;
    if (i > 0) objects[i]->setActive(false);
  }
  objects[0]->getComponent<ChainLink>()->next = objects[1];
  objects[1]->getComponent<ChainLink>()->next = objects[2];
  scene.loop().runSimulatedFrame();
  EXPECT_EQ(log, (std::vector<std::string>{"a:first", "b:first", "c:first", "a:frame", "b:frame", "c:frame"}));
}

TEST(FrameLoop, FirstEnabledAlsoComesBeforeTheFirstPointerEvent) {
  // Frame 7 has no fixed tick (five ticks in six frames), so only the input
  // phase stands between the frame that shows the chest and its first press.
  Scene scene;
  std::vector<std::string> log;
  SceneObject& canvas = scene.createObject("canvas");
  canvas.addComponent<Canvas>();
  SceneObject& chest = canvas.addChild("chest");
  chest.setActive(false);
  chest.addComponent<UIRect>().size = {1920, 1080};
  chest.addComponent<UIImage>();
  chest.addComponent<ChainLink>().log = &log;
  auto& shower = scene.createObject("nav").addComponent<Shower>();
  shower.target = &chest;
  shower.frame = 6;
  for (int i = 0; i < 6; ++i) scene.loop().runSimulatedFrame();
  scene.input().push({InputEvent::Kind::PointerDown, {960, 540}, {}});
  uint64_t ticksBefore = scene.loop().fixedTickCount();
  scene.loop().runSimulatedFrame();
  ASSERT_EQ(scene.loop().fixedTickCount(), ticksBefore);
  EXPECT_EQ(log, (std::vector<std::string>{"chest:first", "chest:pointer", "chest:frame"}));
}

TEST(FrameLoop, ComponentsTickInSceneOrder) {
  Scene scene;
  std::vector<std::string> log;
  SceneObject& a = scene.createObject("a");
  SceneObject& b = scene.createObject("b");
  for (auto [o, tag] : {std::pair{&a.addChild("a1"), "a1"}, std::pair{&b, "b"}, std::pair{&a, "a"}}) {
    auto& r = o->addComponent<Recorder>();
    r.log = &log;
    r.tag = tag;
  }
  scene.loop().runSimulatedFrame();
  std::vector<std::string> frames;
  for (const auto& e : log)
    if (e.ends_with(":frame")) frames.push_back(e);
  EXPECT_EQ(frames, (std::vector<std::string>{"a:frame", "a1:frame", "b:frame"}));
}

TEST(FrameLoop, AStallIsClampedAndGarbageElapsedTimeIsIgnored) {
  Scene scene;
  scene.loop().runFrame(10.0);  // ten seconds in one frame
  EXPECT_NEAR(scene.loop().frameTime(), 1.0 / 3.0, 1e-9);
  EXPECT_EQ(scene.loop().fixedTickCount(), 16u);
  scene.loop().runFrame(-1.0);
  scene.loop().runFrame(std::numeric_limits<double>::quiet_NaN());
  EXPECT_NEAR(scene.loop().frameTime(), 1.0 / 3.0, 1e-9);
  EXPECT_FLOAT_EQ(scene.loop().deltaTime(), 0.0f);
}

TEST(FrameLoop, AComponentDisabledAndEnabledAgainTicksInItsPlace) {
  // A disabled component may stay on the ticker lists; whether the lists are
  // built again while it is off (here by showing an object with a ticking
  // component for the first time) or not, once enabled it ticks again in
  // scene order.
  for (bool rebuiltWhileOff : {false, true}) {
    SCOPED_TRACE(rebuiltWhileOff ? "lists rebuilt while off" : "lists kept");
    Scene scene;
    std::vector<std::string> log;
    std::vector<Recorder*> r;
    for (const char* tag : {"a", "b", "c", "d"}) {
      r.push_back(&scene.createObject(tag).addComponent<Recorder>());
      r.back()->log = &log;
      r.back()->tag = tag;
    }
    r[3]->object().setActive(false);
    auto frameTicks = [&] {
      log.clear();
      scene.loop().runSimulatedFrame();
      std::vector<std::string> frames;
      for (const auto& e : log)
        if (e.ends_with(":frame")) frames.push_back(e);
      return frames;
    };
    using Ticks = std::vector<std::string>;
    EXPECT_EQ(frameTicks(), (Ticks{"a:frame", "b:frame", "c:frame"}));
    r[1]->setEnabled(false);
    if (rebuiltWhileOff) {
      r[3]->object().setActive(true);
      EXPECT_EQ(frameTicks(), (Ticks{"a:frame", "c:frame", "d:frame"}));
    } else {
      EXPECT_EQ(frameTicks(), (Ticks{"a:frame", "c:frame"}));
    }
    r[1]->setEnabled(true);
    Ticks expected{"a:frame", "b:frame", "c:frame"};
    if (rebuiltWhileOff) expected.push_back("d:frame");
    EXPECT_EQ(frameTicks(), expected);
  }
}

namespace {

// Runs `act` from its frame tick, so that a change lands mid-walk.
struct MidWalk : ComponentOf<MidWalk> {
  std::function<void()> act;
  void frameTick() override {
    if (act) act();
  }
};

}  // namespace

TEST(FrameLoop, ChangesMadeDuringTheFrameTicksAreSeenByTheTicksStillToCome) {
  // The first component changes a later one ("c", under "group") in its own
  // frame tick; the later ones tick, or not, by their state when reached.
  struct Case {
    const char* name;
    std::function<void(Recorder& c, SceneObject& group)> before;  // between the two frames
    std::function<void(Recorder& c, SceneObject& group)> during;
    std::vector<std::string> ticks;
  };
  using Ticks = std::vector<std::string>;
  const Case cases[] = {
      {"disabled", nullptr, [](Recorder& c, SceneObject&) { c.setEnabled(false); }, Ticks{"b:frame", "d:frame"}},
      {"parent hidden", nullptr, [](Recorder&, SceneObject& g) { g.setActive(false); }, Ticks{"b:frame", "d:frame"}},
      {"parent hidden and shown again", nullptr,
       [](Recorder&, SceneObject& g) {
         g.setActive(false);
         g.setActive(true);
       },
       Ticks{"b:frame", "c:frame", "d:frame"}},
      {"enabled again while still listed", [](Recorder& c, SceneObject&) { c.setEnabled(false); },
       [](Recorder& c, SceneObject&) { c.setEnabled(true); }, Ticks{"b:frame", "c:frame", "d:frame"}},
      {"shown after the lists dropped it", [](Recorder&, SceneObject& g) { g.setActive(false); },
       [](Recorder&, SceneObject& g) { g.setActive(true); }, Ticks{"b:frame", "d:frame"}},
      {"disabled then its parent hidden and shown", nullptr,
       [](Recorder& c, SceneObject& g) {
         c.setEnabled(false);
         g.setActive(false);
         g.setActive(true);
       },
       Ticks{"b:frame", "d:frame"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Scene scene;
    std::vector<std::string> log;
    auto& first = scene.createObject("a").addComponent<MidWalk>();
    auto recorder = [&](SceneObject& o, const char* tag) -> Recorder& {
      auto& r = o.addComponent<Recorder>();
      r.log = &log;
      r.tag = tag;
      return r;
    };
    recorder(scene.createObject("b"), "b");
    SceneObject& group = scene.createObject("group");
    Recorder& c = recorder(group.addChild("c"), "c");
    recorder(scene.createObject("d"), "d");
    scene.loop().runSimulatedFrame();
    if (k.before) k.before(c, group);
    first.act = [&] { k.during(c, group); };
    log.clear();
    scene.loop().runSimulatedFrame();
    Ticks frames;
    for (const auto& e : log)
      if (e.ends_with(":frame")) frames.push_back(e);
    EXPECT_EQ(frames, k.ticks);
    // From the next frame on, the lists follow the new state.
    first.act = nullptr;
    log.clear();
    scene.loop().runSimulatedFrame();
    bool cTicks = std::find(log.begin(), log.end(), "c:frame") != log.end();
    EXPECT_EQ(cTicks, c.isActiveAndEnabled());
  }
}

namespace {

// A class derived from a finished component class: its ticks are its own,
// not those of the class that made the component's tick calls.
struct LoudRecorder : Recorder {
  void fixedTick() override { log->push_back(tag + ":loud-fixed"); }
  void frameTick() override { log->push_back(tag + ":loud-frame"); }
};

// A component made without ComponentOf.
struct PlainComponent : Component {
  std::vector<std::string>* log = nullptr;
  void fixedTick() override { log->push_back("plain:fixed"); }
  void frameTick() override { log->push_back("plain:frame"); }
  std::unique_ptr<Component> clone() const override { return std::make_unique<PlainComponent>(*this); }
};

}  // namespace

TEST(FrameLoop, EachComponentGetsTheTicksOfItsOwnClass) {
  Scene scene;
  std::vector<std::string> log;
  auto& r = scene.createObject("r").addComponent<Recorder>();
  r.log = &log;
  r.tag = "r";
  auto& loud = scene.createObject("loud").addComponent<LoudRecorder>();
  loud.log = &log;
  loud.tag = "l";
  scene.createObject("plain").addComponent<PlainComponent>().log = &log;
  scene.loop().runFrame(0.02);  // one fixed tick and one frame
  std::vector<std::string> ticks;
  for (const auto& e : log)
    if (e.ends_with("fixed") || e.ends_with("frame")) ticks.push_back(e);
  EXPECT_EQ(ticks, (std::vector<std::string>{"r:fixed", "l:loud-fixed", "plain:fixed", "r:frame", "l:loud-frame",
                                             "plain:frame"}));
  EXPECT_EQ(loud.fixedTicks + loud.frameTicks, 0);
}

namespace {

// Changes the fixed step once: in its first fixed tick, or in the frame tick
// of frame 2 (after that frame's one fixed tick).
struct StepChanger : ComponentOf<StepChanger> {
  bool inFixedTick = false;
  double step = 0;
  void fixedTick() override {
    if (inFixedTick && scene().loop().fixedTickCount() == 1) scene().loop().setFixedStep(step);
  }
  void frameTick() override {
    if (!inFixedTick && scene().loop().frameCount() == 2) scene().loop().setFixedStep(step);
  }
};

}  // namespace

TEST(FrameLoop, ANewFixedStepTimesTheTicksStillToCome) {
  struct Case {
    const char* name;
    double stepBeforeStart;  // 0: the default 0.02 s
    bool inFixedTick;
    double step;
    std::vector<int> ticksPerFrame;  // frames 1 to 12 at 60 fps
  };
  const Case cases[] = {
      {"set before the first frame", 0.05, false, 0.05, {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}},
      {"set in the first fixed tick", 0, true, 0.025, {0, 1, 1, 0, 1, 1, 0, 1, 1, 0, 1, 1}},
      {"set in a frame tick", 0, false, 0.04, {0, 1, 0, 0, 1, 0, 0, 1, 0, 1, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene;
    if (c.stepBeforeStart) scene.loop().setFixedStep(c.stepBeforeStart);
    auto& changer = scene.createObject("changer").addComponent<StepChanger>();
    changer.inFixedTick = c.inFixedTick;
    changer.step = c.step;
    std::vector<int> perFrame;
    for (int i = 0; i < 12; ++i) {
      uint64_t before = scene.loop().fixedTickCount();
      scene.loop().runSimulatedFrame();
      perFrame.push_back(int(scene.loop().fixedTickCount() - before));
    }
    EXPECT_EQ(perFrame, c.ticksPerFrame);
  }
}
