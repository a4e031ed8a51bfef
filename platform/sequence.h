// Sequences: resumable routines written as C++20 coroutines.
//
// A function that returns `Sequence` and uses `co_await` on one of the waits
// below is a sequence. It is started on an owner scene object
// (SceneObject::startSequence), runs at once up to its first wait, and is then
// resumed by the frame loop when that wait is over. It stops when its owner or
// a parent of the owner is deactivated, or when stopped by its handle. A
// finished or stopped sequence frees its frame at once; frames come from a
// recycling pool so starting one every fixed tick does not touch malloc.
#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

namespace platform {

class SequenceScheduler;

// Names one started sequence. Stays valid (and reports "ended") after the
// sequence is gone; slots are reused with a new generation.
struct SequenceHandle {
  uint32_t slot = UINT32_MAX;
  uint32_t generation = 0;
  SequenceScheduler* scheduler = nullptr;

  bool valid() const { return scheduler != nullptr; }
  // True while the sequence has neither finished nor been stopped.
  bool running() const;

  // `co_await handle;` waits until that sequence has ended.
  bool await_ready() const noexcept { return !running(); }
  template <class Promise>
  void await_suspend(std::coroutine_handle<Promise> h) const;
  void await_resume() const noexcept {}
};

class Sequence {
 public:
  struct promise_type {
    SequenceScheduler* scheduler = nullptr;
    uint32_t slot = UINT32_MAX;

    Sequence get_return_object() {
      return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;

    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, nullptr)) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      reset();
      handle_ = std::exchange(o.handle_, nullptr);
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() { reset(); }

  // Hands the coroutine frame over to the scheduler.
  Handle release() { return std::exchange(handle_, nullptr); }

 private:
  explicit Sequence(Handle h) : handle_(h) {}
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = nullptr;
  }
  Handle handle_{};
};

// ---- waits ----------------------------------------------------------------

// Resume in the next frame's sequence phase (begun in a fixed tick: this
// frame's, which comes after the fixed ticks).
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const;
  void await_resume() const noexcept {}
};

// Resume in the first frame whose time has reached now + seconds (tested in
// the frame phase, after the frame ticks). "Now" is the fixed time when the
// wait starts inside a fixed tick.
struct WaitSeconds {
  double seconds;
  explicit WaitSeconds(double s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const;
  void await_resume() const noexcept {}
};

// Resume right after the next fixed tick's component steps.
struct NextFixedTick {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const;
  void await_resume() const noexcept {}
};

// Resume after this frame has been drawn.
struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const;
  void await_resume() const noexcept {}
};

// Resume in the first frame phase in which the condition holds (tested once
// per frame, starting with the next frame).
struct WaitUntil {
  std::function<bool()> condition;
  explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h);
  void await_resume() const noexcept {}
};

// Hooks the scheduler into the awaiting of a child handle.
void WaitForSequence(const SequenceHandle& child, Sequence::Handle parent);

template <class Promise>
void SequenceHandle::await_suspend(std::coroutine_handle<Promise> h) const {
  WaitForSequence(*this, Sequence::Handle::from_address(h.address()));
}

}  // namespace platform
