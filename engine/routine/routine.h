#pragma once
// Timed sequences as C++20 coroutines.
//
//   Routine blink(Ref<SpriteRenderer> r) {        // parameters by value
//     for (int i = 0; i < 5; ++i) { ...; co_await wait(0.05f); }
//   }
//   startRoutine(blink(renderer));
//
// A routine is owned by the component that started it and stops with it. A
// wait resumes on the first frame at which its time has passed (never in the
// frame it was started). Rules: no capturing lambdas as coroutines, take
// parameters by value, and never destroy your own owner from inside (it is
// deferred to the frame's end anyway).
#include <functional>
#include <utility>

#include "engine/core/block_pool.h"
#include "engine/routine/coroutine.h"

namespace qv {

enum class WaitKind { None, GameTime, RealTime, NextFrame, Until, Child };

class Routine {
 public:
  struct promise_type {
    WaitKind kind = WaitKind::None;
    double until = 0;
    long frame = 0;  // the frame the wait began in
    std::function<bool()> predicate;
    std::coroutine_handle<promise_type> child;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
    ~promise_type() {
      if (child) child.destroy();
    }
    // Routines start from hooks all through play (blinks, cool-downs): their
    // frames live in the block pool.
    static void* operator new(std::size_t n) { return poolAllocate(n); }
    static void operator delete(void* p, std::size_t n) noexcept { poolFree(p, n); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }

  Handle release() { return std::exchange(h_, {}); }
  bool valid() const { return static_cast<bool>(h_); }

  // Awaiting a routine runs it as a sub-sequence of the awaiting one.
  bool await_ready() const noexcept { return false; }
  bool await_suspend(Handle parent);
  void await_resume() const noexcept {}

 private:
  Handle h_;
};

struct WaitAwaiter {
  WaitKind kind;
  double seconds = 0;
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

/// Waits `seconds` of game time (scaled; never passes while the time scale is 0).
inline WaitAwaiter wait(float seconds) { return {WaitKind::GameTime, seconds, {}}; }
/// Waits `seconds` of real time, unaffected by the time scale.
inline WaitAwaiter waitRealtime(float seconds) { return {WaitKind::RealTime, seconds, {}}; }
/// Waits until the next frame's routine step.
inline WaitAwaiter nextFrame() { return {WaitKind::NextFrame, 0, {}}; }
/// Checks the predicate once per frame from the next frame on.
inline WaitAwaiter waitUntil(std::function<bool()> pred) { return {WaitKind::Until, 0, std::move(pred)}; }

}  // namespace qv
