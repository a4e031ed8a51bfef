// Engine core benchmarks: a busy frame of the frame loop, and the cost of one
// sequence from start to end (a spin starts dozens).
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "platform/scene.h"

using namespace platform;

namespace {

// A little work in both ticks, like a reel nudging its symbols.
struct Worker : ComponentOf<Worker> {
  float phase = 0;
  int fixedTicks = 0;
  void fixedTick() override {
    ++fixedTicks;
    Vec3 p = object().localPosition();
    p.y -= 0.01f;
    if (p.y < -5) p.y += 10;
    object().setLocalPosition(p);
  }
  void frameTick() override {
    phase += scene().loop().deltaTime();
    object().setLocalScale({1 + 0.1f * std::sin(phase), 1, 1});
  }
};

// Resumes forever on one kind of wait, counting its resumptions.
template <class Wait, class... Args>
Sequence forever(int* n, Args... args) {
  for (;;) {
    co_await Wait(args...);
    ++*n;
  }
}
Sequence whenFlagged(const bool* flag, int* n) {
  for (;;) {
    co_await WaitUntil([flag] { return *flag; });
    ++*n;
    co_await NextFrame{};
  }
}

// 300 components on 30 screens of 10, and 300 sequences across the five waits.
void BM_FrameWith300ComponentsAnd300Sequences(benchmark::State& state) {
  Scene scene;
  int resumed = 0;
  bool flag = false;
  for (int s = 0; s < 30; ++s) {
    SceneObject& screen = scene.createObject("screen" + std::to_string(s));
    for (int i = 0; i < 10; ++i) {
      SceneObject& o = screen.addChild("item" + std::to_string(i));
      o.addComponent<Worker>();
      switch ((s * 10 + i) % 5) {
        case 0: o.startSequence(forever<NextFrame>(&resumed)); break;
        case 1: o.startSequence(forever<WaitSeconds>(&resumed, 0.1)); break;
        case 2: o.startSequence(forever<NextFixedTick>(&resumed)); break;
        case 3: o.startSequence(forever<EndOfFrame>(&resumed)); break;
        case 4: o.startSequence(whenFlagged(&flag, &resumed)); break;
      }
    }
  }
  for (int i = 0; i < 10; ++i) scene.loop().runSimulatedFrame();  // past the first-enabled steps
  for (auto _ : state) {
    flag = !flag;
    scene.loop().runSimulatedFrame();
  }
  benchmark::DoNotOptimize(resumed);
  state.counters["live"] = double(scene.sequences().liveCount());
  state.counters["resumed/frame"] = benchmark::Counter(double(resumed), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FrameWith300ComponentsAnd300Sequences);

Sequence requestCheck(int* accepted) {
  co_await NextFixedTick{};
  ++*accepted;
}

Sequence endsAtOnce(int* ran) {
  ++*ran;
  co_return;
}

// Start, wait one fixed tick, end: the scheduler's part of the machine's
// per-tick request check (the fixed tick itself is not measured).
void BM_StartSequenceWaitingAFixedTick(benchmark::State& state) {
  Scene scene;
  SceneObject& machine = scene.createObject("machine");
  scene.loop().runSimulatedFrame();
  int accepted = 0;
  for (auto _ : state) {
    machine.startSequence(requestCheck(&accepted));
    scene.sequences().resumeFixedTickWaiters();
  }
  if (scene.sequences().liveCount() != 0) state.SkipWithError("sequences left alive");
  benchmark::DoNotOptimize(accepted);
}
BENCHMARK(BM_StartSequenceWaitingAFixedTick);

void BM_StartSequenceThatEndsAtOnce(benchmark::State& state) {
  Scene scene;
  SceneObject& machine = scene.createObject("machine");
  scene.loop().runSimulatedFrame();
  int ran = 0;
  for (auto _ : state) machine.startSequence(endsAtOnce(&ran));
  if (scene.sequences().liveCount() != 0) state.SkipWithError("sequences left alive");
  benchmark::DoNotOptimize(ran);
}
BENCHMARK(BM_StartSequenceThatEndsAtOnce);

// An empty scene's frame: the loop's own overhead.
void BM_EmptyFrame(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) scene.loop().runSimulatedFrame();
}
BENCHMARK(BM_EmptyFrame);

}  // namespace
