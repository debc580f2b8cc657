#pragma once
// Routines: C++20 coroutines owned by a behaviour and resumed by the engine after Update.
//
//   bl::Routine Blink() {
//     for (int i = 0; i < 3; ++i) { Show(false); co_await bl::WaitSeconds(0.1f); Show(true); }
//   }
//   StartRoutine(Blink());
//
// `co_await WaitSeconds(s)` resumes in a later frame once s seconds of scaled time have passed
// (time scale 0 freezes it); `co_await NextFrame()` resumes in the next frame; `co_await
// OtherRoutine()` runs the other routine to its end inside this one.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/core/CoroutineCompat.h"

namespace bl {

class Behaviour;
struct RoutineState;

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct promise_type {
    RoutineState* state = nullptr;        // shared with nested routines; set when started
    std::coroutine_handle<> parent;       // the routine awaiting this one, if nested
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(Handle h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
    // Battles start short routines by the dozen (shakes, flashes, removals): their frames are
    // recycled by size rather than freed.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;
  };

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  // Awaiting a routine from another runs it nested.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting) noexcept;
  void await_resume() const noexcept {}

  Handle Release() { Handle h = handle_; handle_ = {}; return h; }

 private:
  Handle handle_;
};

struct WaitSeconds {
  explicit WaitSeconds(float s) noexcept : seconds(s) {}  // not an aggregate: every compiler takes WaitSeconds(x)
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// Names one started routine; stopping it through a stale handle is harmless.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::weak_ptr<RoutineState> s) : state_(std::move(s)) {}
  bool IsRunning() const;
  explicit operator bool() const { return IsRunning(); }

 private:
  friend class RoutineScheduler;
  std::weak_ptr<RoutineState> state_;
};

}  // namespace bl
