// Sequence frames, waits and the scheduler.
#include "platform/sequence.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <new>

#include "platform/sequence_scheduler.h"

namespace platform {

namespace {

// Coroutine frames are recycled by size class: a spin starts dozens of
// sequences (the strips' wind-up and settle, the stop timers, the win
// presentation), and those must not go through malloc each time.
class FramePool {
 public:
  static constexpr std::size_t kGranule = 64;
  static constexpr std::size_t kClasses = 32;  // frames up to 2 KiB are pooled

  void* allocate(std::size_t size) {
    std::size_t c = (size + kGranule - 1) / kGranule;
    if (c >= kClasses) return ::operator new(size);
    if (FreeBlock* b = heads_[c]) {
      heads_[c] = b->next;
      return b;
    }
    return ::operator new(c * kGranule);
  }
  void release(void* p, std::size_t size) noexcept {
    std::size_t c = (size + kGranule - 1) / kGranule;
    if (c >= kClasses) {
      ::operator delete(p);
      return;
    }
    auto* b = static_cast<FreeBlock*>(p);
    b->next = heads_[c];
    heads_[c] = b;
  }
  ~FramePool() {
    for (auto*& head : heads_) {
      while (head) {
        FreeBlock* next = head->next;
        ::operator delete(head);
        head = next;
      }
    }
  }

 private:
  struct FreeBlock {
    FreeBlock* next;
  };
  FreeBlock* heads_[kClasses] = {};
};

FramePool& pool() {
  static FramePool p;
  return p;
}

}  // namespace

void* Sequence::promise_type::operator new(std::size_t size) { return pool().allocate(size); }
void Sequence::promise_type::operator delete(void* p, std::size_t size) noexcept {
  pool().release(p, size);
}
void Sequence::promise_type::unhandled_exception() noexcept {
  std::fputs("sequence: unhandled exception\n", stderr);
  std::abort();
}

bool SequenceHandle::running() const { return scheduler && scheduler->running(*this); }

void NextFrame::await_suspend(Sequence::Handle h) const {
  h.promise().scheduler->waitNextFrame(h.promise().slot);
}
void WaitSeconds::await_suspend(Sequence::Handle h) const {
  h.promise().scheduler->waitSeconds(h.promise().slot, seconds);
}
void NextFixedTick::await_suspend(Sequence::Handle h) const {
  h.promise().scheduler->waitFixedTick(h.promise().slot);
}
void EndOfFrame::await_suspend(Sequence::Handle h) const {
  h.promise().scheduler->waitEndOfFrame(h.promise().slot);
}
void WaitUntil::await_suspend(Sequence::Handle h) {
  h.promise().scheduler->waitUntil(h.promise().slot, std::move(condition));
}
void WaitForSequence(const SequenceHandle& child, Sequence::Handle parent) {
  parent.promise().scheduler->waitFor(child, parent.promise().slot);
}

// ---- scheduler --------------------------------------------------------------

// Timed waits compare against a clock summed from frame lengths; the slack
// keeps a wait of exactly three frames from slipping to a fourth by rounding.
constexpr double kTimeSlack = 1e-7;

SequenceScheduler::SequenceScheduler(const double* clock) : clock_(clock) {}

SequenceScheduler::~SequenceScheduler() {
  for (auto& s : slots_)
    if (s.live && s.coroutine) s.coroutine.destroy();
}

// A new slot at the end of the table: apart, as it is needed only while the
// table grows to the most sequences ever alive at once.
__attribute__((noinline)) uint32_t SequenceScheduler::addSlot() {
  slots_.emplace_back();
  return static_cast<uint32_t>(slots_.size() - 1);
}

// Takes a free slot (or a new one) for a sequence or call of `owner`.
inline uint32_t SequenceScheduler::acquire(SceneObject* owner) {
  uint32_t slot = freeHead_;
  if (slot != UINT32_MAX)
    freeHead_ = slots_[slot].nextFree;
  else
    slot = addSlot();
  Slot& s = slots_[slot];
  s.owner = owner;
  s.parent = UINT32_MAX;
  s.wait = Wait::None;
  s.live = true;
  s.stopRequested = false;
  ++live_;
  return slot;
}

SequenceHandle SequenceScheduler::start(SceneObject* owner, Sequence sequence) {
  Sequence::Handle h = sequence.release();
  assert(h && "starting an empty sequence");
  uint32_t slot = acquire(owner);
  Slot& s = slots_[slot];
  s.coroutine = h;
  h.promise().scheduler = this;
  h.promise().slot = slot;
  SequenceHandle handle{slot, s.generation, this};
  resume(slot);
  return handle;
}

SequenceHandle SequenceScheduler::callAfter(SceneObject* owner, double seconds, void (*fn)(void*), void* context) {
  assert(fn && "a timed call needs a function");
  // Mostly a free slot and room in the frame list are at hand: then this
  // calls nothing and saves no registers.
  if (freeHead_ == UINT32_MAX || frameWaiters_.size() == frameWaiters_.capacity()) [[unlikely]]
    return callAfterGrowing(owner, seconds, fn, context);
  return timedCall<false>(owner, seconds, fn, context);
}

__attribute__((noinline)) SequenceHandle SequenceScheduler::callAfterGrowing(SceneObject* owner, double seconds,
                                                                             void (*fn)(void*), void* context) {
  return timedCall<true>(owner, seconds, fn, context);
}

// What callAfter does; without `mayGrow` a free slot and room in the frame
// list are at hand.
template <bool mayGrow>
inline SequenceHandle SequenceScheduler::timedCall(SceneObject* owner, double seconds, void (*fn)(void*),
                                                   void* context) {
  if (!mayGrow && freeHead_ == UINT32_MAX) __builtin_unreachable();
  uint32_t slot = acquire(owner);
  Slot& s = slots_[slot];
  s.call = fn;
  s.callContext = context;
  // What start() and the sequence's first WaitSeconds would do (a free slot
  // holds no condition).
  SequenceHandle handle{slot, s.generation, this};
  if (!mayGrow && frameWaiters_.size() == frameWaiters_.capacity()) __builtin_unreachable();
  waitSeconds(slot, seconds);
  return handle;
}

bool SequenceScheduler::running(const SequenceHandle& handle) const {
  if (handle.scheduler != this || handle.slot >= slots_.size()) return false;
  const Slot& s = slots_[handle.slot];
  return s.live && s.generation == handle.generation && !s.stopRequested;
}

inline void SequenceScheduler::release(uint32_t slot) {
  Slot& s = slots_[slot];
  Sequence::Handle h = s.coroutine;
  s.coroutine = {};
  s.call = nullptr;
  s.live = false;
  s.wait = Wait::None;
  if (s.condition) s.condition = nullptr;
  s.owner = nullptr;
  ++s.generation;
  s.nextFree = freeHead_;
  freeHead_ = slot;
  --live_;
  if (h) h.destroy();
}

// Frees the slot and wakes a parent that waited for this sequence.
void SequenceScheduler::finish(uint32_t slot) {
  uint32_t parent = slots_[slot].parent;
  uint32_t parentGeneration = slots_[slot].parentGeneration;
  release(slot);
  if (parent != UINT32_MAX && parent < slots_.size()) {
    Slot& p = slots_[parent];
    if (p.live && p.generation == parentGeneration && p.wait == Wait::Child && !p.stopRequested)
      resume(parent);
  }
}

// Runs the sequence (or call) on to its next wait or its end. Only a
// condition wait holds a condition: the frame pass resumes the others with
// `mayHoldCondition` false.
template <bool mayHoldCondition>
inline void SequenceScheduler::resumeSlot(uint32_t slot) {
  Slot& s = slots_[slot];
  s.wait = Wait::None;
  if (mayHoldCondition && s.condition) s.condition = nullptr;
  s.resuming = true;
  Sequence::Handle h = s.coroutine;
  if (h)
    h.resume();
  else
    s.call(s.callContext);  // a timed call: over once it has run
  // `slots_` may have grown while the sequence ran; look the slot up again.
  Slot& after = slots_[slot];
  after.resuming = false;
  if (!h || h.done() || after.stopRequested) {
    if (after.parent == UINT32_MAX)
      release(slot);  // nobody waits for it
    else
      finish(slot);
  }
}

void SequenceScheduler::resume(uint32_t slot) { resumeSlot<true>(slot); }

void SequenceScheduler::stop(const SequenceHandle& handle) {
  if (!running(handle)) return;
  Slot& s = slots_[handle.slot];
  if (s.resuming) {
    // Stopping itself (or an ancestor still on the stack): finish when it yields.
    s.stopRequested = true;
    return;
  }
  finish(handle.slot);
}

void SequenceScheduler::stopIf(const std::function<bool(const SceneObject*)>& predicate) {
  std::vector<Entry> orphans;  // parents, owned elsewhere, that waited on a stopped child
  for (uint32_t i = 0; i < slots_.size(); ++i) {
    Slot& s = slots_[i];
    if (s.live && !s.stopRequested && predicate(s.owner)) {
      if (s.resuming) {
        s.stopRequested = true;
      } else {
        if (s.parent != UINT32_MAX) orphans.push_back({s.parent, s.parentGeneration, -std::numeric_limits<double>::infinity()});
        release(i);
      }
    }
  }
  for (const Entry& e : orphans)
    if (current(e, Wait::Child)) resume(e.slot);
}

void SequenceScheduler::stopOwnedBy(const SceneObject* owner) {
  stopIf([owner](const SceneObject* o) { return o == owner; });
}

// Room for more entries: apart, so that beginning a wait, which only seldom
// grows its list, saves no registers.
__attribute__((noinline)) void SequenceScheduler::grow(std::vector<Entry>& list) {
  list.reserve(list.capacity() ? 2 * list.capacity() : 16);
}

// Grows the list and then begins the wait: apart, so that beginning a wait
// with room in its list calls nothing and saves no registers.
__attribute__((noinline)) void SequenceScheduler::pushGrowing(std::vector<Entry>& list, uint32_t slot, Wait kind) {
  grow(list);
  push(list, slot, kind);
}

void SequenceScheduler::push(std::vector<Entry>& list, uint32_t slot, Wait kind) {
  if (list.size() == list.capacity()) [[unlikely]]
    return pushGrowing(list, slot, kind);
  Slot& s = slots_[slot];
  s.wait = kind;
  // A frame wait begun in this frame's ticks waits for the next frame; one
  // begun in a fixed tick is over in this frame's pass, which comes after it.
  s.earliestPass = firstPass_;
  double at = kind == Wait::Seconds ? s.resumeAt : -std::numeric_limits<double>::infinity();
  if (&list == &frameWaiters_ && at < frameEarliest_) frameEarliest_ = at;
  const Entry e{slot, s.generation, at};
  if (list.size() == list.capacity()) __builtin_unreachable();  // as tested above
  list.push_back(e);
}

void SequenceScheduler::waitNextFrame(uint32_t slot) { push(frameWaiters_, slot, Wait::Frame); }
void SequenceScheduler::waitSeconds(uint32_t slot, double seconds) {
  slots_[slot].resumeAt = now() + seconds;
  push(frameWaiters_, slot, Wait::Seconds);
}
void SequenceScheduler::waitFixedTick(uint32_t slot) { push(fixedWaiters_, slot, Wait::FixedTick); }
void SequenceScheduler::waitEndOfFrame(uint32_t slot) { push(endWaiters_, slot, Wait::EndOfFrame); }
void SequenceScheduler::waitUntil(uint32_t slot, std::function<bool()> condition) {
  slots_[slot].condition = std::move(condition);
  push(frameWaiters_, slot, Wait::Condition);
}
void SequenceScheduler::waitFor(const SequenceHandle& child, uint32_t parentSlot) {
  Slot& p = slots_[parentSlot];
  p.wait = Wait::Child;
  Slot& c = slots_[child.slot];
  c.parent = parentSlot;
  c.parentGeneration = p.generation;
}

bool SequenceScheduler::current(const Entry& e, Wait kind) const {
  const Slot& s = slots_[e.slot];
  return s.live && s.generation == e.generation && s.wait == kind && !s.stopRequested;
}

// Resumes every entry of a fixed-tick or end-of-frame list (each wait there
// is over when its list comes round). Entries added while this runs land in
// the fresh list and wait for the next pass. No reference into `slots_` is
// held across a call out: resumed sequences may start sequences and so move
// the table.
void SequenceScheduler::resumeList(std::vector<Entry>& list, std::vector<Entry>& spare, Wait kind) {
  spare.clear();
  std::swap(list, spare);
  for (const Entry& e : spare)
    if (current(e, kind)) resume(e.slot);
  spare.clear();
}

// Moves the frame waits begun while the pass called out for the entry at
// `read` (appended after the pass's `size` entries) to where that entry was:
// after the entries kept so far (up to `write`), before the ones still to be
// looked at. The places from `write` to `read` are free; when more waits
// began than that, the entries still to come move up to make room, and the
// places between `write` and `read` stay free.
void SequenceScheduler::placeBegun(std::size_t write, std::size_t read, std::size_t size) {
  auto first = frameWaiters_.begin();
  std::rotate(first + std::ptrdiff_t(read + 1), first + std::ptrdiff_t(size), frameWaiters_.end());
  const std::size_t begun = frameWaiters_.size() - size;
  std::copy(first + std::ptrdiff_t(read + 1), first + std::ptrdiff_t(read + 1 + begun), first + std::ptrdiff_t(write));
}

// The frame list's pass: resumes, in list order, the entries whose wait is
// over; the others stay in their order, and a wait begun during the pass is
// put where it began (after the entries kept so far), to be tested from the
// next pass on. The list is walked in place: waits begun during the pass are
// appended after its entries and then moved to their places. Most entries are
// timed waits not yet due: they are kept as they are, without a look at their
// slot (one stopped meanwhile is dropped when its time comes), and a pass
// before the earliest wake time does nothing.
void SequenceScheduler::resumeFrameList(double now) {
  const double due = now + kTimeSlack;
  if (frameWaiters_.empty() || due < frameEarliest_) return;
  // The earliest wake time of the entries kept; frameEarliest_ gathers that
  // of the waits begun meanwhile.
  double earliest = std::numeric_limits<double>::infinity();
  frameEarliest_ = earliest;
  std::size_t size = frameWaiters_.size();  // the entries of this pass
  std::size_t read = 0;
  if (frameSettled_ && due < frameSettledAt_) {
    read = frameSettled_;  // none of the settled entries is due yet
    earliest = frameSettledAt_;
  } else {
    frameSettled_ = 0;
    frameSettledAt_ = earliest;
  }
  // Timed waits not yet due in front of the first entry looked at join the
  // settled ones.
  // Taken again after every call out, which may grow the list.
  Entry* list = frameWaiters_.data();
  double settledAt = frameSettledAt_;
  while (read < size && due < list[read].resumeAt) {
    if (list[read].resumeAt < settledAt) settledAt = list[read].resumeAt;
    ++read;
  }
  frameSettled_ = read;
  frameSettledAt_ = settledAt;
  if (settledAt < earliest) earliest = settledAt;
  std::size_t write = read;
  // Puts the waits begun since the entry at `read` was taken where it was,
  // and walks on past them.
  auto placeAllBegun = [&] {
    const std::size_t begun = frameWaiters_.size() - size;
    placeBegun(write, read, size);
    read += begun;
    size += begun;
    write += begun;
    list = frameWaiters_.data();
  };
  for (; read < size; ++read) {
    if (due < list[read].resumeAt) {
      // A timed wait not yet due.
      if (list[read].resumeAt < earliest) earliest = list[read].resumeAt;
      list[write++] = list[read];
      continue;
    }
    const Entry e = list[read];
    Slot& s = slots_[e.slot];
    // Stopped: a slot freed since has a new generation, and a sequence
    // stopped while it ran is freed as soon as it yields.
    if (s.generation != e.generation) continue;
    assert(s.live && !s.stopRequested);
    const Wait wait = s.wait;
    bool ready;
    if (s.earliestPass > passes_) {
      ready = false;  // begun in this frame's ticks: tested from the next pass on
    } else if (wait == Wait::Frame) {
      ready = true;  // it has waited its frame
    } else if (wait == Wait::Seconds) {
      ready = due >= e.resumeAt;  // as above, but a NaN wake time never comes
    } else if (wait == Wait::Condition) {
      // Held here while it runs: a condition that stops its own sequence
      // would otherwise destroy itself mid-call.
      std::function<bool()> condition = std::move(s.condition);
      ready = condition && condition();
      const bool waiting = current(e, wait);
      if (waiting)
        slots_[e.slot].condition = std::move(condition);
      else
        ready = false;  // the condition stopped it: dropped
      list = frameWaiters_.data();
      if (!ready && frameWaiters_.size() != size) {
        // The waits its condition began take its place; a kept entry comes
        // after them, its wake time looked at every pass.
        if (waiting) {
          earliest = -std::numeric_limits<double>::infinity();
          frameWaiters_.push_back(e);
        }
        placeAllBegun();
        continue;
      }
      if (!waiting) continue;
    } else {
      continue;  // no longer waiting on this list
    }
    if (!ready) {
      if (e.resumeAt < earliest) earliest = e.resumeAt;
      list[write++] = e;
      continue;
    }
    if (wait == Wait::Condition)
      resumeSlot<true>(e.slot);
    else
      resumeSlot<false>(e.slot);
    const std::size_t begun = frameWaiters_.size() - size;
    list = frameWaiters_.data();
    if (begun == 1 && write <= read) {
      // Mostly the resumed sequence has begun one frame wait, which takes
      // its entry's place.
      list[write++] = list[size];
      frameWaiters_.pop_back();
    } else if (begun != 0) {
      placeAllBegun();
    }
  }
  frameWaiters_.resize(write);
  if (earliest < frameEarliest_) frameEarliest_ = earliest;
}

void SequenceScheduler::resumeFrameWaiters() {
  ++passes_;
  firstPass_ = passes_ + 1;
  resumeFrameList(now());
}

}  // namespace platform
