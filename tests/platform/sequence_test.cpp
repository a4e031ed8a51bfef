// Sequences on the real frame loop: when each wait resumes, nesting, stopping
// by handle and by deactivation, and that finished sequences free their frames.
#include "platform/sequence.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/scene.h"
#include "platform/scene_driver.h"
#include "platform/sequence_scheduler.h"

using namespace platform;

namespace {

using Log = std::vector<std::string>;

std::string at(const Scene& s, const std::string& what) {
  return std::to_string(s.loop().frameCount()) + ":" + what;
}

// Logs every fixed and frame tick; in the frame tick of `startFrame` it runs `starter`.
struct Probe : ComponentOf<Probe> {
  Log* log = nullptr;
  uint64_t startFrame = 0;
  std::function<void()> starter;
  void fixedTick() override { log->push_back(at(scene(), "fixed")); }
  void frameTick() override {
    log->push_back(at(scene(), "frame"));
    if (scene().loop().frameCount() == startFrame && starter) starter();
  }
};

struct DrawLog : FrameHooks {
  Scene* scene = nullptr;
  Log* log = nullptr;
  void draw(Scene&) override { log->push_back(at(*scene, "draw")); }
};

class SequenceTest : public ::testing::Test {
 protected:
  Scene scene;
  SceneDriver driver{scene};
  SceneObject& owner = scene.createObject("owner");
  Log log;
};

enum class WaitKind { NextFrame, Seconds, FixedTick, EndOfFrame, Until };

Sequence waitOnce(WaitKind kind, Scene* scene, Log* log, int* conditionCalls) {
  switch (kind) {
    case WaitKind::NextFrame: co_await NextFrame{}; break;
    case WaitKind::Seconds: co_await WaitSeconds(0.05); break;
    case WaitKind::FixedTick: co_await NextFixedTick{}; break;
    case WaitKind::EndOfFrame: co_await EndOfFrame{}; break;
    case WaitKind::Until: co_await WaitUntil([conditionCalls] { return ++*conditionCalls >= 3; }); break;
  }
  log->push_back(at(*scene, "seq"));
}

struct WaitCase {
  const char* name;
  WaitKind kind;
  uint64_t resumeFrame;
  Log resumeFrameLog;  // what happens in the frame it resumes, in order
};

// Every sequence here starts in the frame tick of frame 2 (t = 1/30 s, after
// that frame's one fixed tick); frame 3 has the next fixed tick.
const WaitCase kWaitCases[] = {
    {"next frame: the following frame, after its ticks", WaitKind::NextFrame, 3,
     {"fixed", "frame", "seq", "draw"}},
    {"0.05 s from 1/30 s: the frame at 5/60 s", WaitKind::Seconds, 5, {"fixed", "frame", "seq", "draw"}},
    {"next fixed tick: right after its component steps", WaitKind::FixedTick, 3,
     {"fixed", "seq", "frame", "draw"}},
    {"end of frame: this frame, after drawing", WaitKind::EndOfFrame, 2, {"fixed", "frame", "draw", "seq"}},
    {"condition: tested once a frame from the next frame, true at the third test", WaitKind::Until, 5,
     {"fixed", "frame", "seq", "draw"}},
};

TEST_F(SequenceTest, EachWaitResumesInItsFrameAndPhase) {
  for (const WaitCase& c : kWaitCases) {
    SCOPED_TRACE(c.name);
    Scene s;
    Log l;
    DrawLog h;
    h.scene = &s;
    h.log = &l;
    s.loop().setHooks(&h);
    int conditionCalls = 0;
    SceneObject& o = s.createObject("o");
    Probe& p = o.addComponent<Probe>();
    p.log = &l;
    p.startFrame = 2;
    p.starter = [&] { o.startSequence(waitOnce(c.kind, &s, &l, &conditionCalls)); };
    SceneDriver(s).runFrames(8);
    Log resumed;
    for (const auto& e : l)
      if (e.ends_with(":seq")) resumed.push_back(e);
    EXPECT_EQ(resumed, Log{std::to_string(c.resumeFrame) + ":seq"});
    Log inFrame;
    std::string prefix = std::to_string(c.resumeFrame) + ":";
    for (const auto& e : l)
      if (e.rfind(prefix, 0) == 0) inFrame.push_back(e.substr(prefix.size()));
    EXPECT_EQ(inFrame, c.resumeFrameLog);
    if (c.kind == WaitKind::Until) {
      EXPECT_EQ(conditionCalls, 3);
    }
  }
}

Sequence marks(Log* log, std::string tag, int waits) {
  log->push_back(tag + ":start");
  for (int i = 0; i < waits; ++i) {
    co_await NextFrame{};
    log->push_back(tag + ":" + std::to_string(i + 1));
  }
}

// Waits the given seconds one after another, logging the frame after each.
Sequence timedSteps(Scene* scene, Log* log, std::string tag, std::vector<double> waits) {
  for (std::size_t i = 0; i < waits.size(); ++i) {
    co_await WaitSeconds(waits[i]);
    log->push_back(at(*scene, tag + std::to_string(i + 1)));
  }
}

TEST_F(SequenceTest, TimedWaitsDueTogetherResumeInTheOrderTheyBeganWaiting) {
  // Started in this order before the first frame; the frames run at 1/60 s.
  // b wakes first, in frame 2, and waits again from there: it takes its place
  // in the list where it woke (after a, before c), not at the end, and so
  // comes between a and c when all three are due in frame 5. c's zero wait,
  // begun in that pass, waits for the next one, where it follows a's, begun
  // earlier in the pass. l, far off, is passed over meanwhile.
  const double f = 1.0 / 60;
  owner.startSequence(timedSteps(&scene, &log, "l", {1.0}));
  owner.startSequence(timedSteps(&scene, &log, "a", {5 * f, f}));
  owner.startSequence(timedSteps(&scene, &log, "b", {2 * f, 3 * f}));
  owner.startSequence(timedSteps(&scene, &log, "c", {5 * f, 0}));
  driver.runFrames(61);
  EXPECT_EQ(log, (Log{"2:b1", "5:a1", "5:b2", "5:c1", "6:a2", "6:c2", "60:l1"}));
  EXPECT_EQ(scene.sequences().liveCount(), 0u);
}

// Waits `first`, logs, starts `spawned` (each waiting `spawnWait` and
// logging), and ends.
Sequence spawnsWhenDue(SceneObject* o, Log* log, double first, std::vector<std::string> spawned, double spawnWait) {
  Scene* scene = &o->scene();
  co_await WaitSeconds(first);
  log->push_back(at(*scene, "p"));
  for (const std::string& tag : spawned) o->startSequence(timedSteps(scene, log, tag, {spawnWait}));
}

// Waits for a condition whose first test starts "s" (due 2/60 s later) and
// fails; it holds from frame 3 on.
Sequence conditionStartsOneAndWaits(SceneObject* o, Log* log) {
  Scene* scene = &o->scene();
  bool started = false;
  co_await WaitUntil([o, log, scene, &started] {
    if (!started) {
      started = true;
      o->startSequence(timedSteps(scene, log, "s", {2.0 / 60}));
      return false;
    }
    return scene->loop().frameCount() >= 3;
  });
  log->push_back(at(*scene, "c"));
}

TEST_F(SequenceTest, WaitsBegunInAPassTakeThePlaceOfTheEntryThatBeganThem) {
  // Frames at 1/60 s; everything starts before the first frame, in the
  // order written. Waits far off at the front of the list are passed over
  // until due, and then still come first.
  const double f = 1.0 / 60;
  struct Case {
    const char* name;
    std::function<void(SceneObject&, Log&, Scene&)> start;
    int frames;
    Log expected;
  };
  const Case cases[] = {
      {"two begun by one resume come where it was, ahead of an older wait",
       [&](SceneObject& o, Log& l, Scene&) {
         o.startSequence(timedSteps(&o.scene(), &l, "l", {1.0}));
         o.startSequence(spawnsWhenDue(&o, &l, f, {"q", "r"}, 3 * f));
         o.startSequence(timedSteps(&o.scene(), &l, "z", {4 * f}));
       },
       61, Log{"1:p", "4:q1", "4:r1", "4:z1", "60:l1"}},
      {"begun by a condition that fails: before the condition's own entry",
       [&](SceneObject& o, Log& l, Scene&) {
         o.startSequence(conditionStartsOneAndWaits(&o, &l));
         o.startSequence(timedSteps(&o.scene(), &l, "y", {3 * f}));
       },
       5, Log{"3:s1", "3:c", "3:y1"}},
      {"a wait far off at the front, due with a later one: first",
       [&](SceneObject& o, Log& l, Scene&) {
         o.startSequence(timedSteps(&o.scene(), &l, "far", {30 * f}));
         o.startSequence(timedSteps(&o.scene(), &l, "near", {f, f, 28 * f}));
       },
       35, Log{"1:near1", "2:near2", "30:far1", "30:near3"}},
      {"a far wait stopped at the front never wakes, its slot's next wait does",
       [&](SceneObject& o, Log& l, Scene& s) {
         SequenceHandle far = o.startSequence(timedSteps(&s, &l, "far", {20 * f}));
         o.startSequence(timedSteps(&s, &l, "tick", {f, 24 * f}));
         s.sequences().stop(far);
         o.startSequence(timedSteps(&s, &l, "next", {20 * f}));
       },
       30, Log{"1:tick1", "20:next1", "25:tick2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    Log l;
    SceneObject& o = s.createObject("o");
    c.start(o, l, s);
    SceneDriver(s).runFrames(c.frames);
    EXPECT_EQ(l, c.expected);
    EXPECT_EQ(s.sequences().liveCount(), 0u);
  }
}

TEST_F(SequenceTest, AStoppedTimedWaitNeverResumesAndItsSlotServesTheNext) {
  SequenceHandle stopped = owner.startSequence(timedSteps(&scene, &log, "s", {0.05}));
  driver.runFrames(1);
  scene.sequences().stop(stopped);
  // Likely to take the stopped one's slot: its old wait must not wake this one.
  owner.startSequence(timedSteps(&scene, &log, "n", {0.2}));
  driver.runFrames(20);
  EXPECT_EQ(log, (Log{"13:n1"}));
}

TEST_F(SequenceTest, RunsAtOnceUpToItsFirstWait) {
  SequenceHandle h = owner.startSequence(marks(&log, "a", 1));
  EXPECT_EQ(log, (Log{"a:start"}));
  EXPECT_TRUE(h.running());
  driver.runFrames(1);
  EXPECT_EQ(log, (Log{"a:start", "a:1"}));
  EXPECT_FALSE(h.running());
  EXPECT_EQ(scene.sequences().liveCount(), 0u);
}

TEST_F(SequenceTest, ASequenceWithoutWaitsHasEndedWhenStartReturns) {
  SequenceHandle h = owner.startSequence(marks(&log, "a", 0));
  EXPECT_EQ(log, (Log{"a:start"}));
  EXPECT_TRUE(h.valid());
  EXPECT_FALSE(h.running());
  EXPECT_EQ(scene.sequences().liveCount(), 0u);
}

Sequence waitFromFixedTick(Scene* scene, uint64_t* resumedFrame) {
  co_await WaitSeconds(0.03);
  *resumedFrame = scene->loop().frameCount();
}

struct StartsInFixedTick : ComponentOf<StartsInFixedTick> {
  uint64_t tick = 0;
  uint64_t startedInFrame = 0, resumedFrame = 0;
  void fixedTick() override {
    if (scene().loop().fixedTickCount() != tick) return;
    startedInFrame = scene().loop().frameCount();
    startSequence(waitFromFixedTick(&scene(), &resumedFrame));
  }
};

TEST_F(SequenceTest, WaitStartedInAFixedTickCountsFromTheFixedTime) {
  // 60 fps, 0.02 s step: fixed tick j (at 0.02 j s) runs in frame ceil(1.2 j);
  // 0.03 s later is 0.02 j + 0.03, first reached by frame ceil(60 (0.02 j + 0.03)).
  // Tick 1 tells the clocks apart: counted from the frame time (1/30 s) it would be frame 4.
  struct Case {
    uint64_t tick, startFrame, resumeFrame;
  };
  const Case cases[] = {{1, 2, 3}, {2, 3, 5}, {3, 4, 6}, {4, 5, 7}, {5, 6, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE("fixed tick " + std::to_string(c.tick));
    Scene s;
    auto& starter = s.createObject("machine").addComponent<StartsInFixedTick>();
    starter.tick = c.tick;
    SceneDriver(s).runFrames(10);
    EXPECT_EQ(starter.startedInFrame, c.startFrame);
    EXPECT_EQ(starter.resumedFrame, c.resumeFrame);
  }
}

Sequence awaitsChild(SceneObject* childOwner, Log* log, int childWaits, Scene* scene) {
  SequenceHandle child = childOwner->startSequence(marks(log, "child", childWaits));
  co_await child;
  log->push_back(at(*scene, "parent resumed"));
}

TEST_F(SequenceTest, ParentResumesInTheFrameItsChildEnds) {
  SequenceHandle parent = owner.startSequence(awaitsChild(&owner, &log, 2, &scene));
  EXPECT_EQ(log, (Log{"child:start"}));
  driver.runFrames(1);
  EXPECT_TRUE(parent.running());
  driver.runFrames(1);
  EXPECT_EQ(log, (Log{"child:start", "child:1", "child:2", "2:parent resumed"}));
  EXPECT_FALSE(parent.running());
  EXPECT_EQ(scene.sequences().liveCount(), 0u);
}

TEST_F(SequenceTest, AwaitingAChildThatAlreadyEndedContinuesAtOnce) {
  owner.startSequence(awaitsChild(&owner, &log, 0, &scene));
  EXPECT_EQ(log, (Log{"child:start", "0:parent resumed"}));
}

Sequence awaitsHandle(const SequenceHandle* child, Log* log, Scene* scene) {
  co_await *child;
  log->push_back(at(*scene, "parent resumed"));
}

TEST_F(SequenceTest, StoppingTheAwaitedChildResumesTheParentAtOnce) {
  SequenceHandle child = owner.startSequence(marks(&log, "child", 100));
  owner.startSequence(awaitsHandle(&child, &log, &scene));
  driver.runFrames(1);
  owner.stopSequence(child);
  EXPECT_EQ(log, (Log{"child:start", "child:1", "1:parent resumed"}));
  EXPECT_EQ(scene.sequences().liveCount(), 0u);
}

TEST_F(SequenceTest, StoppingTheParentLeavesItsChildRunning) {
  SequenceHandle child = owner.startSequence(marks(&log, "child", 2));
  SequenceHandle parent = owner.startSequence(awaitsHandle(&child, &log, &scene));
  owner.stopSequence(parent);
  driver.runFrames(3);
  EXPECT_EQ(log, (Log{"child:start", "child:1", "child:2"}));
  EXPECT_EQ(scene.sequences().liveCount(), 0u);
}

TEST_F(SequenceTest, StopByHandleEndsItAndIsHarmlessTwice) {
  SequenceHandle h = owner.startSequence(marks(&log, "a", 10));
  driver.runFrames(2);
  owner.stopSequence(h);
  EXPECT_FALSE(h.running());
  owner.stopSequence(h);
  driver.runFrames(5);
  EXPECT_EQ(log, (Log{"a:start", "a:1", "a:2"}));
  EXPECT_EQ(scene.sequences().liveCount(), 0u);
}

TEST_F(SequenceTest, AStaleHandleDoesNotStopTheSequenceThatReusedItsSlot) {
  SequenceHandle old = owner.startSequence(marks(&log, "old", 1));
  driver.runFrames(1);
  SequenceHandle fresh = owner.startSequence(marks(&log, "new", 3));
  EXPECT_EQ(fresh.slot, old.slot);  // the slot is reused with a new generation
  owner.stopSequence(old);
  EXPECT_TRUE(fresh.running());
}

Sequence stopsItself(SequenceHandle* self, Log* log) {
  co_await NextFrame{};
  self->scheduler->stop(*self);
  log->push_back(self->running() ? "still running" : "stopped");
  co_await NextFrame{};
  log->push_back("resumed after stopping itself");
}

TEST_F(SequenceTest, StoppingItselfEndsItAtItsNextWait) {
  SequenceHandle h;
  h = owner.startSequence(stopsItself(&h, &log));
  driver.runFrames(4);
  EXPECT_EQ(log, (Log{"stopped"}));
  EXPECT_EQ(scene.sequences().liveCount(), 0u);
}

// Stops itself while the frame pass resumes it, then begins a wait of the
// given kind: that wait never ends, and the slot serves the next sequence.
Sequence stopsItselfThenWaits(SequenceHandle* self, WaitKind kind, Log* log) {
  co_await NextFrame{};
  self->scheduler->stop(*self);
  switch (kind) {
    case WaitKind::NextFrame: co_await NextFrame{}; break;
    case WaitKind::Seconds: co_await WaitSeconds(0); break;
    case WaitKind::FixedTick: co_await NextFixedTick{}; break;
    case WaitKind::EndOfFrame: co_await EndOfFrame{}; break;
    case WaitKind::Until: co_await WaitUntil([] { return true; }); break;
  }
  log->push_back("resumed after stopping itself");
}

TEST_F(SequenceTest, StoppingItselfInTheFramePassEndsItWhateverItWaitsForNext) {
  for (WaitKind kind : {WaitKind::NextFrame, WaitKind::Seconds, WaitKind::FixedTick, WaitKind::EndOfFrame, WaitKind::Until}) {
    SCOPED_TRACE(int(kind));
    log.clear();
    SequenceHandle h;
    h = owner.startSequence(stopsItselfThenWaits(&h, kind, &log));
    driver.runFrames(1);
    EXPECT_EQ(scene.sequences().liveCount(), 0u);
    SequenceHandle next = owner.startSequence(marks(&log, "next", 2));
    EXPECT_EQ(next.slot, h.slot);
    driver.runFrames(6);
    EXPECT_EQ(log, (Log{"next:start", "next:1", "next:2"}));
    EXPECT_EQ(scene.sequences().liveCount(), 0u);
  }
}

TEST_F(SequenceTest, DeactivationStopsTheSequencesOfTheObjectAndItsDescendants) {
  struct Case {
    const char* name;
    int deactivate;  // 0 the owner, 1 its parent, 2 its grandparent
  };
  const Case cases[] = {{"owner", 0}, {"parent", 1}, {"grandparent", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    SceneObject& grand = s.createObject("grand");
    SceneObject& parent = grand.addChild("parent");
    SceneObject& own = parent.addChild("owner");
    SceneObject& bystander = s.createObject("bystander");
    Log l;
    SequenceHandle h = own.startSequence(marks(&l, "a", 100));
    SequenceHandle other = bystander.startSequence(marks(&l, "b", 100));
    SceneDriver d(s);
    d.runFrames(1);
    SceneObject* targets[] = {&own, &parent, &grand};
    targets[c.deactivate]->setActive(false);
    EXPECT_FALSE(h.running());
    EXPECT_TRUE(other.running());
    d.runFrames(2);
    targets[c.deactivate]->setActive(true);  // reactivation does not bring it back
    d.runFrames(2);
    EXPECT_EQ(std::count(l.begin(), l.end(), "a:1"), 1);
    EXPECT_EQ(std::count(l.begin(), l.end(), "a:2"), 0);
    EXPECT_EQ(std::count(l.begin(), l.end(), "b:5"), 1);
    EXPECT_EQ(s.sequences().liveCount(), 1u);
  }
}

TEST_F(SequenceTest, DeactivatingBeforeTheFirstFrameStopsToo) {
  SequenceHandle h = owner.startSequence(marks(&log, "a", 3));
  owner.setActive(false);
  EXPECT_FALSE(h.running());
  owner.setActive(true);
  driver.runFrames(3);
  EXPECT_EQ(log, (Log{"a:start"}));
}

TEST_F(SequenceTest, AnInactiveOwnerCannotStartOne) {
  owner.setActive(false);
  SequenceHandle h = owner.startSequence(marks(&log, "a", 1));
  EXPECT_FALSE(h.valid());
  EXPECT_FALSE(h.running());
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(scene.sequences().liveCount(), 0u);
}

Sequence hidesItsOwner(SceneObject* self, Log* log) {
  co_await NextFrame{};
  self->setActive(false);
  log->push_back("ran on to its wait");
  co_await NextFrame{};
  log->push_back("resumed after hiding its owner");
}

TEST_F(SequenceTest, ASequenceThatDeactivatesItsOwnerEndsAtItsNextWait) {
  SceneObject& watcher = scene.createObject("watcher");
  SequenceHandle h = owner.startSequence(hidesItsOwner(&owner, &log));
  watcher.startSequence(awaitsHandle(&h, &log, &scene));
  driver.runFrames(1);
  EXPECT_FALSE(h.running());
  owner.setActive(true);
  driver.runFrames(3);
  EXPECT_EQ(log, (Log{"ran on to its wait", "1:parent resumed"}));
  EXPECT_EQ(scene.sequences().liveCount(), 0u);
}

TEST_F(SequenceTest, DeactivatingTheChildsOwnerResumesAParentElsewhere) {
  SceneObject& screen = scene.createObject("screen");
  SequenceHandle child = screen.startSequence(marks(&log, "child", 100));
  owner.startSequence(awaitsHandle(&child, &log, &scene));
  driver.runFrames(1);
  screen.setActive(false);
  EXPECT_EQ(log.back(), "1:parent resumed");
  EXPECT_EQ(scene.sequences().liveCount(), 0u);
}

Sequence startsAnotherWhenResumed(SceneObject* o, Log* log, Scene* scene) {
  co_await NextFrame{};
  o->startSequence(waitOnce(WaitKind::NextFrame, scene, log, nullptr));
}

TEST_F(SequenceTest, ASequenceStartedWhileFrameWaitersResumeWaitsForTheNextFrame) {
  owner.startSequence(startsAnotherWhenResumed(&owner, &log, &scene));
  driver.runFrames(3);
  EXPECT_EQ(log, (Log{"2:seq"}));
}

Sequence conditionStartsOthers(SceneObject* o, Log* log, Scene* scene) {
  co_await WaitUntil([o, log, scene] {
    // Enough starts to move the scheduler's slot table while it is testing.
    for (int i = 0; i < 200; ++i) o->startSequence(marks(log, "x", 1));
    return scene->loop().frameCount() >= 2;
  });
  log->push_back("condition held");
}

TEST_F(SequenceTest, AConditionMayStartSequences) {
  owner.startSequence(conditionStartsOthers(&owner, &log, &scene));
  driver.runFrames(3);
  EXPECT_EQ(std::count(log.begin(), log.end(), "condition held"), 1);
  EXPECT_EQ(scene.sequences().liveCount(), 0u);
}

Sequence conditionHidesOwner(SceneObject* o, Log* log) {
  co_await WaitUntil([o] {
    o->setActive(false);
    return true;
  });
  log->push_back("resumed after its condition hid the owner");
}

TEST_F(SequenceTest, AConditionThatDeactivatesItsOwnerStopsItsSequence) {
  owner.startSequence(conditionHidesOwner(&owner, &log));
  driver.runFrames(2);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(scene.sequences().liveCount(), 0u);
}

// An awaitable that notes the coroutine frame's address without suspending.
struct FrameAddress {
  void** out;
  bool await_ready() const noexcept { return false; }
  bool await_suspend(std::coroutine_handle<> h) const noexcept {
    *out = h.address();
    return false;
  }
  void await_resume() const noexcept {}
};

Sequence noteFrame(void** out, bool waitAFrame) {
  co_await FrameAddress{out};
  if (waitAFrame) co_await NextFrame{};
}

// ---- timed calls ----

struct CallNote {
  Scene* scene;
  Log* log;
  std::string tag;
};
void logCall(void* note) {
  auto* n = static_cast<CallNote*>(note);
  n->log->push_back(at(*n->scene, n->tag));
}

Sequence waitsThenLogs(Scene* scene, Log* log, std::string tag, double seconds) {
  co_await WaitSeconds(seconds);
  log->push_back(at(*scene, tag));
}

// From a fixed or a frame tick, starts sequence "a", a timed call "b" and
// sequence "c", all waiting `seconds`, on the tick of `tick`.
struct StartsCallBetweenSequences : ComponentOf<StartsCallBetweenSequences> {
  Log* log = nullptr;
  bool fromFixedTick = false;
  uint64_t tick = 0;
  double seconds = 0;
  CallNote note{};
  void startAll() {
    note = {&scene(), log, "b"};
    startSequence(waitsThenLogs(&scene(), log, "a", seconds));
    object().callAfter(seconds, logCall, &note);
    startSequence(waitsThenLogs(&scene(), log, "c", seconds));
  }
  void fixedTick() override {
    if (fromFixedTick && scene().loop().fixedTickCount() == tick) startAll();
  }
  void frameTick() override {
    if (!fromFixedTick && scene().loop().frameCount() == tick) startAll();
  }
};

TEST_F(SequenceTest, ATimedCallRunsWhereASequenceWaitingAsLongWouldResume) {
  // The frames follow WaitStartedInAFixedTickCountsFromTheFixedTime and
  // EachWaitResumesInItsFrameAndPhase: the call keeps its place between the
  // two sequences, in their frame, whatever clock the wait counts from.
  struct Case {
    const char* name;
    bool fromFixedTick;
    uint64_t tick;
    double seconds;
    uint64_t frame;
  };
  const Case cases[] = {{"fixed tick 1, 0.03 s", true, 1, 0.03, 3},
                        {"fixed tick 2, 0.03 s", true, 2, 0.03, 5},
                        {"fixed tick 3, no wait: this frame's pass", true, 3, 0, 4},
                        {"frame 2, 0.05 s", false, 2, 0.05, 5},
                        {"frame 2, no wait: the next frame's pass", false, 2, 0, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    Log l;
    auto& starter = s.createObject("machine").addComponent<StartsCallBetweenSequences>();
    starter.log = &l;
    starter.fromFixedTick = c.fromFixedTick;
    starter.tick = c.tick;
    starter.seconds = c.seconds;
    SceneDriver(s).runFrames(10);
    const std::string f = std::to_string(c.frame) + ":";
    EXPECT_EQ(l, (Log{f + "a", f + "b", f + "c"}));
    EXPECT_EQ(s.sequences().liveCount(), 0u);
  }
}

TEST_F(SequenceTest, TimedCallsRunInTheOrderMadeWhileTheTablesGrowAndOnceTheyHaveRoom) {
  // 40 calls at once outgrow the first slot table and frame list; made again
  // they find free slots and room.
  std::vector<CallNote> notes;
  for (int i = 0; i < 40; ++i) notes.push_back({&scene, &log, std::to_string(i)});
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    log.clear();
    for (CallNote& n : notes) owner.callAfter(0.05, logCall, &n);
    EXPECT_EQ(scene.sequences().liveCount(), notes.size());
    driver.runFrames(5);
    ASSERT_EQ(log.size(), notes.size());
    for (std::size_t i = 0; i < notes.size(); ++i) EXPECT_EQ(log[i].substr(log[i].find(':') + 1), notes[i].tag);
    EXPECT_EQ(scene.sequences().liveCount(), 0u);
  }
}

struct CallCounter {
  int runs = 0;
};
void countRun(void* counter) { ++static_cast<CallCounter*>(counter)->runs; }

TEST_F(SequenceTest, ATimedCallIsOwnedStoppedAndCountedLikeASequence) {
  CallCounter counter;
  SceneObject& child = owner.addChild("child");
  SequenceHandle due = owner.callAfter(0.05, countRun, &counter);
  SequenceHandle byHandle = owner.callAfter(0.05, countRun, &counter);
  SequenceHandle byParent = child.callAfter(0.05, countRun, &counter);
  EXPECT_TRUE(due.running());
  EXPECT_EQ(scene.sequences().liveCount(), 3u);
  scene.sequences().stop(byHandle);
  owner.setActive(false);  // stops the owner's and the child's
  owner.setActive(true);
  EXPECT_FALSE(byParent.running());
  EXPECT_FALSE(due.running());
  EXPECT_EQ(scene.sequences().liveCount(), 0u);

  SequenceHandle kept = owner.callAfter(0.05, countRun, &counter);
  // Likely to reuse a stopped call's slot: the stale handles stay ended.
  EXPECT_FALSE(byHandle.running());
  EXPECT_TRUE(kept.running());
  driver.runFrames(10);
  EXPECT_EQ(counter.runs, 1);
  EXPECT_FALSE(kept.running());
  EXPECT_EQ(scene.sequences().liveCount(), 0u);

  owner.setActive(false);
  EXPECT_FALSE(owner.callAfter(0.05, countRun, &counter).valid());
}

// A call that starts a sequence from the frame pass: the sequence runs at
// once, and its wait is begun in the pass, as if the call had been a
// sequence going on to wait.
struct StartsFromCall {
  Scene* scene;
  SceneObject* owner;
  Log* log;
};
void startFromCall(void* p) {
  auto* s = static_cast<StartsFromCall*>(p);
  s->log->push_back(at(*s->scene, "call"));
  s->owner->startSequence(waitsThenLogs(s->scene, s->log, "then", 0));
}

TEST_F(SequenceTest, ASequenceStartedByATimedCallWaitsForTheNextPass) {
  StartsFromCall p{&scene, &owner, &log};
  owner.callAfter(0.05, startFromCall, &p);
  driver.runFrames(10);
  EXPECT_EQ(log, (Log{"3:call", "4:then"}));
}

TEST_F(SequenceTest, AMillionFinishedSequencesLeaveNothingLiveAndReuseFrames) {
  std::unordered_set<void*> frames;
  void* address = nullptr;
  for (int i = 0; i < 500000; ++i) {
    SequenceHandle h = owner.startSequence(noteFrame(&address, false));
    ASSERT_FALSE(h.running());
    frames.insert(address);
  }
  EXPECT_EQ(frames.size(), 1u);

  // 500 frames of 1000 sequences that each wait a frame and end.
  frames.clear();
  uint32_t highestSlot = 0;
  for (int f = 0; f < 500; ++f) {
    for (int i = 0; i < 1000; ++i) {
      SequenceHandle h = owner.startSequence(noteFrame(&address, true));
      highestSlot = std::max(highestSlot, h.slot);
      frames.insert(address);
    }
    driver.runFrames(1);
  }
  EXPECT_EQ(scene.sequences().liveCount(), 0u);
  EXPECT_LE(frames.size(), 1000u);
  EXPECT_LT(highestSlot, 1000u);
}

TEST_F(SequenceTest, SequencesLeftWaitingAreFreedWithTheScene) {
  std::size_t live = 0;
  {
    Scene s;
    for (int i = 0; i < 10; ++i) s.createObject("o").startSequence(marks(&log, "a", 5));
    live = s.sequences().liveCount();
  }
  EXPECT_EQ(live, 10u);  // and the scene's end freed them (no leak under the sanitizer build)
}

}  // namespace
