// The sequence scheduler: owns every live sequence, keeps the wait lists and
// resumes sequences when the frame loop reaches their waits.
//
// Depends on sequence.h. The owner of a sequence is an opaque pointer here;
// the scene uses it to stop the sequences of deactivated objects.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/sequence.h"

namespace platform {

class SceneObject;

class SequenceScheduler {
 public:
  // `*clock` is the time that timed waits are measured against (read at
  // every timed wait and every frame pass).
  explicit SequenceScheduler(const double* clock);
  ~SequenceScheduler();
  SequenceScheduler(const SequenceScheduler&) = delete;
  SequenceScheduler& operator=(const SequenceScheduler&) = delete;

  // Runs the sequence at once up to its first wait. Returns its handle (which
  // already reports "ended" if it finished without waiting).
  SequenceHandle start(SceneObject* owner, Sequence sequence);
  // A timed call: `fn(context)` runs once, in the frame pass and at the place
  // in the resume order where a sequence started now that did nothing but
  // wait `seconds` would be resumed; it is owned, stopped and counted like
  // such a sequence. Costs no coroutine frame.
  SequenceHandle callAfter(SceneObject* owner, double seconds, void (*fn)(void*), void* context);
  // Stops the sequence and frees its frame. No effect on an ended one.
  void stop(const SequenceHandle& handle);
  // Stops every live sequence whose owner satisfies the predicate.
  void stopIf(const std::function<bool(const SceneObject*)>& predicate);
  // Stops every live sequence owned by `owner`.
  void stopOwnedBy(const SceneObject* owner);
  bool running(const SequenceHandle& handle) const;
  // Number of sequences that have started and neither finished nor stopped.
  std::size_t liveCount() const { return live_; }

  // Frame loop entry points.
  // The frame's input and frame-tick phase begins: a frame wait (next frame,
  // seconds, condition) begun from now on is first tested in the next frame.
  void beginFrameUpdate() { firstPass_ = passes_ + 2; }
  // Most fixed ticks and frame ends have nobody waiting: that costs no call.
  void resumeFixedTickWaiters() {
    if (!fixedWaiters_.empty()) resumeList(fixedWaiters_, fixedSpare_, Wait::FixedTick);
  }
  void resumeFrameWaiters();  // next frame, seconds, conditions
  void resumeEndOfFrameWaiters() {
    if (!endWaiters_.empty()) resumeList(endWaiters_, endSpare_, Wait::EndOfFrame);
  }

  // Called by the waits.
  void waitNextFrame(uint32_t slot);
  void waitSeconds(uint32_t slot, double seconds);
  void waitFixedTick(uint32_t slot);
  void waitEndOfFrame(uint32_t slot);
  void waitUntil(uint32_t slot, std::function<bool()> condition);
  void waitFor(const SequenceHandle& child, uint32_t parentSlot);

 private:
  enum class Wait : uint8_t { None, Frame, Seconds, Condition, FixedTick, EndOfFrame, Child };
  struct Slot {
    Sequence::Handle coroutine{};
    void (*call)(void*) = nullptr;  // a timed call's function, when coroutine is empty
    void* callContext = nullptr;
    SceneObject* owner = nullptr;
    uint32_t generation = 1;
    uint32_t parent = UINT32_MAX;  // slot of a sequence waiting for this one
    uint32_t parentGeneration = 0;
    uint32_t nextFree = UINT32_MAX;  // while free: the free slot taken after this one
    Wait wait = Wait::None;
    bool live = false;
    bool resuming = false;
    bool stopRequested = false;
    double resumeAt = 0;
    uint64_t earliestPass = 0;  // first frame pass that may resume a frame wait
    std::function<bool()> condition;  // held only during a condition wait
  };
  struct Entry {
    uint32_t slot;
    uint32_t generation;
    // A timed wait's wake time; -infinity for the frame list's other waits,
    // which are looked at on every pass.
    double resumeAt;
  };

  template <bool mayGrow>
  SequenceHandle timedCall(SceneObject* owner, double seconds, void (*fn)(void*), void* context);
  SequenceHandle callAfterGrowing(SceneObject* owner, double seconds, void (*fn)(void*), void* context);
  uint32_t addSlot();
  uint32_t acquire(SceneObject* owner);
  void resume(uint32_t slot);
  template <bool mayHoldCondition>
  void resumeSlot(uint32_t slot);
  void finish(uint32_t slot);
  void release(uint32_t slot);
  bool current(const Entry& e, Wait kind) const;
  static void grow(std::vector<Entry>& list);
  void push(std::vector<Entry>& list, uint32_t slot, Wait kind);
  void pushGrowing(std::vector<Entry>& list, uint32_t slot, Wait kind);
  void resumeList(std::vector<Entry>& list, std::vector<Entry>& spare, Wait kind);
  void resumeFrameList(double now);
  void placeBegun(std::size_t write, std::size_t read, std::size_t size);

  double now() const { return *clock_; }
  const double* clock_;
  std::vector<Slot> slots_;
  uint32_t freeHead_ = UINT32_MAX;  // the free slot taken next (the one freed last)
  std::vector<Entry> frameWaiters_;
  // The list's first frameSettled_ entries are timed waits that wake at
  // frameSettledAt_ or later; a pass before that time leaves them as they
  // are without a look (they change only when a pass reaches them, and waits
  // are only added after them).
  std::size_t frameSettled_ = 0;
  double frameSettledAt_ = 0;
  std::vector<Entry> fixedWaiters_, fixedSpare_;
  std::vector<Entry> endWaiters_, endSpare_;
  std::size_t live_ = 0;
  // No entry of the frame list wakes before this time (a lower bound: an
  // entry stopped meanwhile may still count). A pass before it has nothing
  // to do.
  double frameEarliest_ = 0;
  uint64_t passes_ = 0;  // frame passes (resumeFrameWaiters) run so far
  // The first pass that may resume a frame wait begun now: the next one, or
  // the one after between beginFrameUpdate and this frame's pass.
  uint64_t firstPass_ = 1;
};

}  // namespace platform
