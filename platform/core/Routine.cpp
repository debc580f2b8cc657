#include "platform/core/Routine.h"

#include <exception>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace bl {

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (handle_) handle_.destroy();
    handle_ = o.handle_;
    o.handle_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept {
  promise_type& p = h.promise();
  if (p.parent) {
    if (p.state) p.state->current = p.parent;
    return p.parent;
  }
  if (p.state) p.state->finished = true;
  return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error("ROUTINE", "a routine threw and was ended: ", e.what());
  } catch (...) {
    Log::Error("ROUTINE", "a routine threw and was ended");
  }
  if (state) state->stopped = true;
}

std::coroutine_handle<> Routine::await_suspend(std::coroutine_handle<> awaiting) noexcept {
  // The awaiting frame is one of ours: share its state and run the child at once.
  auto parent = std::coroutine_handle<promise_type>::from_address(awaiting.address());
  promise_type& child = handle_.promise();
  child.parent = awaiting;
  child.state = parent.promise().state;
  if (child.state) child.state->current = handle_;
  return handle_;
}

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
  if (RoutineState* s = h.promise().state) RoutineScheduler::WaitSecondsFrom(*s, seconds);
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
  if (RoutineState* s = h.promise().state) RoutineScheduler::WaitFrame(*s);
}

bool RoutineHandle::IsRunning() const {
  auto s = state_.lock();
  return s && !s->stopped && !s->finished;
}

// --- scheduler ---

RoutineScheduler::~RoutineScheduler() {
  for (auto& s : routines_)
    if (s->top) s->top.destroy();
}

void RoutineScheduler::WaitFrame(RoutineState& s) {
  s.wait = RoutineState::Wait::Frame;
  s.waitFrame = Engine::Current().Time().frameCount;
}

void RoutineScheduler::WaitSecondsFrom(RoutineState& s, float seconds) {
  const FrameClock& c = Engine::Current().Time();
  s.wait = RoutineState::Wait::Seconds;
  s.waitFrame = c.frameCount;
  s.wakeTime = c.time + (seconds > 0 ? seconds : 0);
}

RoutineHandle RoutineScheduler::Start(Behaviour& owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  auto state = std::make_shared<RoutineState>();
  state->top = h;
  state->current = h;
  state->owner = &owner;
  state->ownerHandle = owner.Handle();
  h.promise().state = state.get();
  owner.routineCount_++;
  routines_.push_back(state);
  RunUntilSuspended(*state);
  return RoutineHandle(state);
}

void RoutineScheduler::RunUntilSuspended(RoutineState& s) {
  s.running = true;
  s.wait = RoutineState::Wait::None;
  s.current.resume();
  s.running = false;
  if (s.finished || s.stopped) Finish(s);
}

void RoutineScheduler::Finish(RoutineState& s) {
  if (s.running) {  // stopped from inside its own body: freed once it suspends
    s.stopped = true;
    return;
  }
  if (s.top) {
    s.top.destroy();
    s.top = {};
    if (Object* o = ResolveHandle(s.ownerHandle)) static_cast<Behaviour*>(o)->routineCount_--;
  }
  s.stopped = true;
  if (!stepping_) Compact();
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
  if (auto s = handle.state_.lock()) Finish(*s);
}

void RoutineScheduler::StopAll(const Behaviour& owner) {
  if (owner.routineCount_ <= 0) return;
  // Finish may compact the list; collect first.
  std::vector<std::shared_ptr<RoutineState>> mine;
  for (auto& s : routines_)
    if (s->owner == &owner && s->top) mine.push_back(s);
  for (auto& s : mine) Finish(*s);
}

void RoutineScheduler::Step(uint64_t frame, double scaledTime) {
  stepping_ = true;
  const size_t count = routines_.size();
  for (size_t i = 0; i < count; ++i) {
    std::shared_ptr<RoutineState> s = routines_[i];  // keep alive while it runs
    if (!s->top || s->stopped) continue;
    if (!ResolveHandle(s->ownerHandle)) {  // its owner went without stopping it: never resume
      Finish(*s);
      continue;
    }
    bool ready = false;
    switch (s->wait) {
      case RoutineState::Wait::Frame: ready = frame > s->waitFrame; break;
      case RoutineState::Wait::Seconds: ready = frame > s->waitFrame && scaledTime >= s->wakeTime; break;
      case RoutineState::Wait::None: ready = true; break;
    }
    if (ready) RunUntilSuspended(*s);
  }
  stepping_ = false;
  Compact();
}

void RoutineScheduler::Compact() {
  std::erase_if(routines_, [](const auto& s) { return !s->top; });
}

}  // namespace bl
