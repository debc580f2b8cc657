/*
 * Builds the state graph that Animator plays. Names are turned into indices as each piece is
 * added, so a state has to exist before an event or transition names it, while a trigger is
 * created at its first mention. A call that names an unknown state logs a line, returns false and
 * leaves the graph unchanged. The order of transitions_ is the order in which
 * Animator::TryTransitions tries them, so adding order decides between two that are both due.
 */
#include "platform/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace bl {

AnimatorState& AnimatorController::AddState(std::string stateName, std::string clip, float length, bool loop) {
  // A duplicate name gives back the existing state untouched; the new clip, length and loop flag
  // are dropped.
  if (const int existing = FindState(stateName); existing >= 0) {
    Log::Warning("ANIM", "graph '", name_, "' already has a state '", stateName, "'");
    return states_[static_cast<size_t>(existing)];
  }
  // Written as a negation so that NaN fails the test too, along with zero and negative lengths.
  if (!(length > 0) || !std::isfinite(length)) {
    Log::Warning("ANIM", "state '", stateName, "' of graph '", name_, "' has length ", length, "; using 1 s");
    length = 1.f;
  }
  AnimatorState s;
  s.name = std::move(stateName);
  s.clip = std::move(clip);
  s.length = length;
  s.loop = loop;
  states_.push_back(std::move(s));
  // The first state added is the start state until SetDefaultState picks another.
  if (defaultState_ < 0) defaultState_ = 0;
  return states_.back();
}

bool AnimatorController::AddEvent(std::string_view stateName, AnimationEvent event) {
  const int i = FindState(stateName);
  if (i < 0) {
    Log::Warning("ANIM", "graph '", name_, "': no state '", stateName, "' for event '", event.function, "'");
    return false;
  }
  if (!std::isfinite(event.time)) event.time = 0;
  auto& events = states_[static_cast<size_t>(i)].events;
  // Keeps events sorted by time, which Animator::RaiseEvents needs for its early break. Equal
  // times stay in adding order: a new event at 0.1 goes behind an existing one at 0.1 and ahead of
  // one at 0.5.
  const auto at = std::upper_bound(events.begin(), events.end(), event.time,
                                   [](float t, const AnimationEvent& e) { return t < e.time; });
  events.insert(at, std::move(event));
  return true;
}

bool AnimatorController::SetDefaultState(std::string_view stateName) {
  const int i = FindState(stateName);
  if (i < 0) {
    Log::Warning("ANIM", "graph '", name_, "': no state '", stateName, "' to start in");
    return false;
  }
  defaultState_ = i;
  return true;
}

int AnimatorController::AddTrigger(std::string triggerName) {
  // Asking again for a known trigger returns its index, so several transitions can share one. New
  // ones go at the end, which leaves earlier indices valid.
  if (const int i = FindTrigger(triggerName); i >= 0) return i;
  triggers_.push_back(std::move(triggerName));
  return static_cast<int>(triggers_.size()) - 1;
}

bool AnimatorController::ResolveEnds(std::string_view from, std::string_view to, AnimatorTransition& t) const {
  t.from = FindState(from);
  if (t.from < 0) {
    Log::Warning("ANIM", "graph '", name_, "': no state '", from, "' to leave");
    return false;
  }
  return ResolveTarget(to, t);
}

bool AnimatorController::ResolveTarget(std::string_view to, AnimatorTransition& t) const {
  if (to == kPreviousState) {
    // The target is left open here and chosen when the transition is taken, from the state the
    // animator remembers.
    t.toPrevious = true;
    return true;
  }
  t.to = FindState(to);
  if (t.to < 0) {
    Log::Warning("ANIM", "graph '", name_, "': no state '", to, "' to go to");
    return false;
  }
  return true;
}

bool AnimatorController::AddAnyStateTransition(std::string_view trigger, std::string_view to, float duration,
                                               bool canTransitionToSelf) {
  AnimatorTransition t;
  if (trigger.empty()) {
    Log::Warning("ANIM", "graph '", name_, "': an any-state transition needs a trigger");
    return false;
  }
  // Resolved before AddTrigger, so a refused transition does not leave an unused trigger in the
  // graph.
  if (!ResolveTarget(to, t)) return false;
  t.trigger = AddTrigger(std::string(trigger));
  // With 0.f as the first argument, std::max turns a NaN duration into 0 as well as a negative
  // one.
  t.duration = std::max(0.f, duration);
  t.canTransitionToSelf = canTransitionToSelf;
  // Any-state transitions are checked first: keep them ahead of the state ones.
  const auto firstStateOne = std::find_if(transitions_.begin(), transitions_.end(),
                                          [](const AnimatorTransition& x) { return x.from >= 0; });
  transitions_.insert(firstStateOne, t);
  return true;
}

bool AnimatorController::AddTransition(std::string_view from, std::string_view to, std::string_view trigger,
                                       float duration) {
  AnimatorTransition t;
  if (!ResolveEnds(from, to, t)) return false;
  // Without a trigger, and with no exit time either, the transition is due as soon as its state is
  // checked.
  if (!trigger.empty()) t.trigger = AddTrigger(std::string(trigger));
  t.duration = std::max(0.f, duration);
  transitions_.push_back(t);
  return true;
}

bool AnimatorController::AddExitTransition(std::string_view from, std::string_view to, float exitTime,
                                           float duration) {
  AnimatorTransition t;
  if (!ResolveEnds(from, to, t)) return false;
  t.hasExitTime = true;
  // An exit time that is not finite becomes 1, the end of the first pass.
  t.exitTime = std::isfinite(exitTime) ? std::max(0.f, exitTime) : 1.f;
  t.duration = std::max(0.f, duration);
  transitions_.push_back(t);
  return true;
}

int AnimatorController::FindState(std::string_view stateName) const {
  // Names match exactly, and since AddState refuses duplicates there is at most one hit.
  for (size_t i = 0; i < states_.size(); ++i)
    if (states_[i].name == stateName) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindTrigger(std::string_view triggerName) const {
  for (size_t i = 0; i < triggers_.size(); ++i)
    if (triggers_[i] == triggerName) return static_cast<int>(i);
  return -1;
}

}  // namespace bl
