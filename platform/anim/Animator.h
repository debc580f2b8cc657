#pragma once
// Plays a state graph (AnimatorController). In the Animation phase of each frame (after Update
// and routines, before LateUpdate) every animator that is on advances its state time by the
// frame's delta (scaled unless `useUnscaledTime`) x speed, takes the first transition whose
// conditions hold (any-state ones first; a trigger is consumed by the transition that used it)
// and raises the clip events it passed.
//
// Triggers stay set until a transition uses them or ResetTrigger; a trigger whose any-state
// transition leads to the state already playing (and may not restart it) is used up at once. A name the graph lacks is
// ignored with one log line per name. Clip events are raised once per pass over the clip (each
// loop of a looping clip is a pass) on the behaviours of the animator's own object that are on,
// never while the object is inactive; an event no behaviour handles logs one line per name.
// Receivers get either AnimationEventReceiver::HandleAnimationEvent(const AnimationEvent&) or the
// plain Behaviour::OnAnimationEvent(name).
//
// Turning the animator on (again) starts its graph from the default state with no trigger set;
// swapping the graph (SetController) does the same with the new graph.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimatorController.h"
#include "platform/core/Behaviour.h"
#include "platform/core/NotCopied.h"

namespace bl {

// Behaviours that want a clip event's parameters derive from this as well. Return true when
// handled; false falls back to Behaviour::OnAnimationEvent(name).
class AnimationEventReceiver {
 public:
  virtual ~AnimationEventReceiver() = default;
  virtual bool HandleAnimationEvent(const AnimationEvent& event) = 0;
};

class Animator final : public Behaviour {
  BL_COMPONENT(Animator)

 public:
  // Copies share the graph and start from its default state.
  float speed = 1.f;  // >= 0
  bool useUnscaledTime = false;

  // Swaps the graph (null removes it). The same graph again changes nothing.
  void SetController(AnimatorControllerPtr controller);
  const AnimatorControllerPtr& controller() const { return controller_; }

  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool IsTriggerSet(std::string_view name) const;
  // Jumps to a state at a normalized time; an unknown name logs one line and changes nothing.
  void Play(std::string_view state, float normalizedTime = 0.f);

  // "" without a graph.
  const std::string& currentStateName() const;
  const std::string& currentClipName() const;
  bool IsInState(std::string_view name) const;
  const AnimatorState* currentState() const;
  // Seconds into the current pass of the current state.
  float stateTime() const { return time_; }
  // Passes completed plus the fraction of the current one (2.25 = a quarter into the third).
  float normalizedTime() const;
  // The state being faded out and how far the fade is (1 = the current state alone).
  const AnimatorState* previousState() const;
  float previousStateTime() const { return previousTime_; }
  float blendWeight() const;
  // Changes whenever the animator enters a state (a restart of the same state included), swaps
  // its graph or turns off: what was shown before belongs to another state.
  uint32_t stateSerial() const { return generation_; }

  // Advances by `seconds` (the animation system calls it each frame).
  void Advance(float seconds);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AnimationSystem;
  void Restart();
  void Enter(int state, float duration, bool remember);
  bool TryTransitions();
  void RaiseEvents(float from, float to, bool inclusiveFrom);
  bool Dispatch(const AnimationEvent& event);
  bool StillRunning() const;

  AnimatorControllerPtr controller_;
  NotCopied<std::vector<uint8_t>> triggers_;  // per trigger of the graph
  NotCopied<int, -1> state_;
  NotCopied<int, -1> returnState_;  // for exit transitions to kPreviousState
  NotCopied<int, -1> previous_;     // being faded out
  NotCopied<float> time_;
  NotCopied<float> passes_;  // completed passes of the current state
  NotCopied<float> previousTime_;
  NotCopied<float> fadeElapsed_, fadeDuration_;
  NotCopied<bool> reportedNoGraph_;
  NotCopied<uint32_t> generation_;  // bumped by every state change or graph swap, to stop stale work
  NotCopied<int32_t, -1> systemIndex_;
};

}  // namespace bl
