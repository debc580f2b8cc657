#pragma once
// Internal to the engine: keeps started routines and resumes them once per frame.
#include <memory>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace bl {

struct RoutineState {
  enum class Wait : uint8_t { None, Frame, Seconds };
  std::coroutine_handle<> top;      // outermost frame, owned here
  std::coroutine_handle<> current;  // innermost suspended frame, resumed next
  Behaviour* owner = nullptr;
  ObjectHandle ownerHandle;
  Wait wait = Wait::None;
  uint64_t waitFrame = 0;  // the frame in which it started waiting
  double wakeTime = 0;     // scaled time to resume at (Wait::Seconds)
  bool running = false;
  bool stopped = false;
  bool finished = false;
};

class RoutineScheduler {
 public:
  ~RoutineScheduler();
  RoutineHandle Start(Behaviour& owner, Routine routine);
  void Stop(const RoutineHandle& handle);
  void StopAll(const Behaviour& owner);
  // Resumes every routine whose wait is over; routines started during the step wait for the next.
  // A routine whose owner no longer exists is ended, never resumed.
  void Step(uint64_t frame, double scaledTime);
  size_t Count() const { return routines_.size(); }

  // Called by the awaitables while a routine suspends.
  static void WaitFrame(RoutineState& s);
  static void WaitSecondsFrom(RoutineState& s, float seconds);

 private:
  void Finish(RoutineState& s);
  void RunUntilSuspended(RoutineState& s);
  void Compact();
  std::vector<std::shared_ptr<RoutineState>> routines_;
  std::vector<std::shared_ptr<RoutineState>> spareStopList_;  // StopAll's list, kept for the next
  bool stepping_ = false;
};

}  // namespace bl
