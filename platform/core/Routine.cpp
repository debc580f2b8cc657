/*
 * Drives coroutines from Start to the destruction of their frame. Start puts the outermost frame
 * into a shared RoutineState and runs it to its first suspension; Step later resumes those whose
 * wait is over. An awaitable reaches the state through the promise and records its wait there,
 * while a nested routine borrows the state and becomes its current frame until it ends. Finish
 * destroys the outermost frame, and Compact then drops the entry.
 */
#include "platform/core/Routine.h"

#include <array>
#include <exception>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace bl {

namespace {

// Small blocks kept by size class (multiples of 64 bytes), per thread so that engines on
// separate threads never share a list; larger blocks go straight to the heap.
class BlockRecycler {
 public:
  // Requests up to 64 * 16 = 1024 bytes are recycled; with every list full a thread holds 128 * 64
  // * (1 + ... + 16) bytes, about 1.1 MB.
  static constexpr std::size_t kStep = 64, kClasses = 16, kKeptPerClass = 128;

  // Reserving the full count here means that push_back in Give, which is noexcept, has no need to
  // allocate.
  BlockRecycler() {
    for (auto& list : free_) list.reserve(kKeptPerClass);
  }
  ~BlockRecycler() {
    for (auto& list : free_)
      for (void* p : list) ::operator delete(p);
    gone = true;
  }
  void* Take(std::size_t size) {
    if (size == 0 || size > kStep * kClasses) return ::operator new(size);
    // Sizes 1 to 64 use list 0, 65 to 128 list 1. A new block is rounded up to its class: 100
    // bytes get 128, so the block can later serve any size of list 1.
    std::vector<void*>& list = free_[(size - 1) / kStep];
    if (list.empty()) return ::operator new(((size - 1) / kStep + 1) * kStep);
    void* p = list.back();
    list.pop_back();
    return p;
  }
  void Give(void* p, std::size_t size) noexcept {
    if (size != 0 && size <= kStep * kClasses) {
      std::vector<void*>& list = free_[(size - 1) / kStep];
      if (list.size() < kKeptPerClass) {
        list.push_back(p);
        return;
      }
    }
    ::operator delete(p);
  }
  static inline thread_local bool gone = false;  // a block freed after the recycler itself

 private:
  std::array<std::vector<void*>, kClasses> free_;
};

thread_local BlockRecycler recycler;

// Once this thread's recycler is destroyed, both functions turn to the heap; the flag is a plain
// bool and can still be read then.
void* TakeBlock(std::size_t size) { return BlockRecycler::gone ? ::operator new(size) : recycler.Take(size); }
void GiveBlock(void* p, std::size_t size) noexcept {
  if (BlockRecycler::gone) ::operator delete(p);
  else recycler.Give(p, size);
}

// Routine states are shared with their handles; their blocks come from the recycler too.
template <class T>
struct Recycling {
  using value_type = T;
  Recycling() = default;
  template <class U>
  Recycling(const Recycling<U>&) noexcept {}
  T* allocate(std::size_t n) { return static_cast<T*>(TakeBlock(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { GiveBlock(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const Recycling<U>&) const noexcept { return true; }
};

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) { return TakeBlock(size); }
void Routine::promise_type::operator delete(void* p, std::size_t size) noexcept { GiveBlock(p, size); }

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

// The frame stays suspended at its end, so it can still be destroyed later. A nested routine hands
// control straight to its parent; an outermost one returns to the resume call in
// RunUntilSuspended, which sees finished and calls Finish.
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
  // Destroying the outermost frame runs the destructors of its locals, so a nested Routine held in
  // it destroys its own frame in turn.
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
  // Zero, negative and NaN waits count as 0 and still last until a later frame. At time 2.0,
  // waiting 0.5 sets wakeTime to 2.5.
  s.wakeTime = c.time + (seconds > 0 ? seconds : 0);
}

RoutineHandle RoutineScheduler::Start(Behaviour& owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  auto state = std::allocate_shared<RoutineState>(Recycling<RoutineState>());
  state->top = h;
  state->current = h;
  state->owner = &owner;
  state->ownerHandle = owner.Handle();
  // A raw pointer is enough: the list entry keeps the state alive until the frame is destroyed.
  h.promise().state = state.get();
  owner.routineCount_++;
  routines_.push_back(state);
  RunUntilSuspended(*state);
  return RoutineHandle(state);
}

void RoutineScheduler::RunUntilSuspended(RoutineState& s) {
  s.running = true;
  // An awaitable that records no wait leaves None here, which Step treats as ready.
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
    // Clearing top lets a later Finish skip this block, so the count drops once per routine. The
    // owner is looked up by handle because the raw pointer may outlive it.
    s.top.destroy();
    s.top = {};
    if (Object* o = ResolveHandle(s.ownerHandle)) static_cast<Behaviour*>(o)->routineCount_--;
  }
  s.stopped = true;
  // Step walks the list by index, so entries must stay in place until it ends.
  if (!stepping_) Compact();
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
  if (auto s = handle.state_.lock()) Finish(*s);
}

void RoutineScheduler::StopAll(const Behaviour& owner) {
  if (owner.routineCount_ <= 0) return;
  // Finish may compact the list; collect first. A stop from inside a stop takes a list of its own.
  std::vector<std::shared_ptr<RoutineState>> mine = std::move(spareStopList_);
  mine.clear();
  for (auto& s : routines_)
    if (s->owner == &owner && s->top) mine.push_back(s);
  for (auto& s : mine) Finish(*s);
  mine.clear();
  if (mine.capacity() > spareStopList_.capacity()) spareStopList_ = std::move(mine);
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
      // For a wait begun in frame 10 with wakeTime 2.5, frame 11 at time 2.4 is still too early.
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
