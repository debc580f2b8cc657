#pragma once
// An animator's state graph: states (a clip name, a length in seconds, a loop flag, a speed and
// clip events at set times), trigger parameters (names are case-sensitive: "PushBack" is not
// "Pushback"), and transitions:
//   - any-state transitions fire from whatever state when their trigger is set;
//   - state transitions fire from one state on a trigger, or at an exit time (a normalized
//     clip time, 1 = the end of the first pass), optionally also needing a trigger;
//   - an exit transition may return to the state that was current before (kPreviousState), so
//     a one-shot clip such as a shot goes back to whatever movement it interrupted.
// Graphs are built once and then shared read-only by any number of animators
// (std::shared_ptr<const AnimatorController>). Building with unknown names logs a line and
// leaves the graph unchanged.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/UiCurves.h"

namespace bl {

// A clip event: at `time` seconds into the clip, the animator calls the operation named
// `function` on the behaviours of its own object. The parameters are for receivers that take
// one (AnimationEventReceiver).
struct AnimationEvent {
  float time = 0.f;
  std::string function;
  std::string stringParameter;
  float floatParameter = 0.f;
  int intParameter = 0;
};

struct AnimatorState {
  std::string name;
  std::string clip;     // names the pose a CharacterRig shows
  float length = 1.f;   // seconds of one pass, > 0
  bool loop = true;
  float speed = 1.f;    // multiplies the animator's speed
  bool ignoresAnyState = false;  // any-state transitions do not leave it (a death pose)
  std::vector<AnimationEvent> events;  // kept sorted by time
  UiClipCurves ui;  // what a UI widget shows in this state (UiAnimation); rigs ignore it
};

struct AnimatorTransition {
  int from = -1;        // state index; -1 = any state
  int to = -1;          // state index; -1 with toPrevious
  int trigger = -1;     // trigger index; -1 = none
  bool hasExitTime = false;
  float exitTime = 1.f;       // normalized
  float duration = 0.1f;      // cross-fade seconds (the pose blends; the state changes at once)
  bool toPrevious = false;
  bool canTransitionToSelf = true;  // any-state transitions only
};

class AnimatorController {
 public:
  static constexpr std::string_view kPreviousState = "<previous>";

  explicit AnimatorController(std::string name = "Graph") : name_(std::move(name)) {}
  const std::string& name() const { return name_; }

  // Adds a state (the first one added is the default). A duplicate name logs and returns the
  // existing state. The reference is valid until the next AddState.
  AnimatorState& AddState(std::string name, std::string clip, float length, bool loop);
  // Adds a clip event to a state; returns false (one log line) for an unknown state.
  bool AddEvent(std::string_view state, AnimationEvent event);
  bool SetDefaultState(std::string_view state);
  // Adds a trigger parameter; returns its index (the existing one for a known name).
  int AddTrigger(std::string name);

  // Any-state transition to `to` on `trigger` (declared when missing).
  bool AddAnyStateTransition(std::string_view trigger, std::string_view to, float duration = 0.1f,
                             bool canTransitionToSelf = true);
  bool AddTransition(std::string_view from, std::string_view to, std::string_view trigger,
                     float duration = 0.1f);
  // From `from` at `exitTime` (normalized) to `to` (a state or kPreviousState).
  bool AddExitTransition(std::string_view from, std::string_view to, float exitTime = 1.f,
                         float duration = 0.1f);

  // -1 when absent.
  int FindState(std::string_view name) const;
  int FindTrigger(std::string_view name) const;
  const std::vector<AnimatorState>& states() const { return states_; }
  const AnimatorState* state(int index) const {
    return index >= 0 && index < static_cast<int>(states_.size()) ? &states_[index] : nullptr;
  }
  const std::vector<std::string>& triggers() const { return triggers_; }
  const std::vector<AnimatorTransition>& transitions() const { return transitions_; }
  int defaultState() const { return defaultState_; }

 private:
  bool ResolveTarget(std::string_view to, AnimatorTransition& t) const;
  // Both ends of a state-to-state transition; false (with a log line) when either is unknown.
  bool ResolveEnds(std::string_view from, std::string_view to, AnimatorTransition& t) const;
  std::string name_;
  std::vector<AnimatorState> states_;
  std::vector<std::string> triggers_;
  std::vector<AnimatorTransition> transitions_;  // any-state ones first, each group in order added
  int defaultState_ = -1;
};

using AnimatorControllerPtr = std::shared_ptr<const AnimatorController>;

}  // namespace bl
