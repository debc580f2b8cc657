/*
 * Moves animators through their state graphs and raises the clip events they pass. OnPhase calls
 * Advance on the registered animators; Advance steps a running fade, lets TryTransitions take at
 * most one transition, then walks the state's time and has RaiseEvents hand each event passed to
 * Dispatch. Event handlers run in the middle of this and may change or destroy the animator, so
 * the code holds handles across those calls and compares generation_ to notice a change. Enter and
 * Restart are where state_ changes, and both bump generation_.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/AnimationSystem.h"
#include "platform/anim/CharacterRig.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace bl {

namespace {
// Returned by reference when there is no current state, so it has to outlive the call.
const std::string kEmpty;
constexpr float kMinLength = 1e-4f;
constexpr int kMaxPassesPerFrame = 4;  // a long hitch raises the events of a few passes, not all
}  // namespace

// --- AnimationSystem -------------------------------------------------------------------------------

AnimationSystem::AnimationSystem(Engine& engine) : engine_(engine) {
  engine_.Subscribe(FramePhase::Animation, *this);
}

AnimationSystem::~AnimationSystem() {
  // Animators and rigs can outlive the system; index -1 marks them as unregistered. Slots may be
  // null, hence the checks.
  for (Animator* a : animators_)
    if (a) a->systemIndex_ = -1;
  for (CharacterRig* r : rigs_)
    if (r) r->systemIndex_ = -1;
  engine_.Unsubscribe(*this);
}

AnimationSystem* AnimationSystem::Find() {
  return Engine::Exists() ? Engine::Current().FindSystem<AnimationSystem>() : nullptr;
}

template <class T>
void AnimationSystem::AddTo(std::vector<T*>& list, T& item) {
  // An index of 0 or more counts as already registered, so a second Add does not list the item
  // twice.
  if (item.systemIndex_ >= 0) return;
  item.systemIndex_ = static_cast<int32_t>(list.size());
  list.push_back(&item);
}

template <class T>
void AnimationSystem::RemoveFrom(std::vector<T*>& list, T& item) {
  const int32_t i = item.systemIndex_;
  item.systemIndex_ = -1;
  if (i < 0 || static_cast<size_t>(i) >= list.size() || list[static_cast<size_t>(i)] != &item) return;
  // Emptying the slot keeps every other item in place while OnPhase walks the list. Moving the
  // last item into an earlier slot would make the walk miss it this frame, and shrinking the list
  // would break the count OnPhase took beforehand.
  if (running_) {
    list[static_cast<size_t>(i)] = nullptr;
    holes_ = true;
    return;
  }
  list[static_cast<size_t>(i)] = list.back();
  if (list[static_cast<size_t>(i)]) list[static_cast<size_t>(i)]->systemIndex_ = i;
  list.pop_back();
}

template <class T>
void AnimationSystem::Compact(std::vector<T*>& list) {
  // Erasing shifts the later items down, so their stored indices are all written again.
  std::erase(list, nullptr);
  for (size_t i = 0; i < list.size(); ++i) list[i]->systemIndex_ = static_cast<int32_t>(i);
}

void AnimationSystem::Add(Animator& a) { AddTo(animators_, a); }
void AnimationSystem::Remove(Animator& a) { RemoveFrom(animators_, a); }
void AnimationSystem::Add(CharacterRig& r) { AddTo(rigs_, r); }
void AnimationSystem::Remove(CharacterRig& r) { RemoveFrom(rigs_, r); }

size_t AnimationSystem::animatorCount() const {
  // Slots emptied during the phase are not counted.
  return static_cast<size_t>(std::count_if(animators_.begin(), animators_.end(), [](Animator* a) { return a; }));
}

bool AnimationSystem::FirstTime(NameSet& set, std::string_view name) {
  // The set's transparent hash lets the lookup use the view directly; a string is built only for a
  // new name.
  if (set.find(name) != set.end()) return false;
  set.emplace(name);
  return true;
}

void AnimationSystem::ReportUnknownTrigger(std::string_view trigger, std::string_view graph, std::string_view object) {
  if (FirstTime(triggers_, trigger))
    Log::Warning("ANIM", "graph '", graph, "' (on '", object, "') has no trigger '", trigger, "'; ignored");
}

void AnimationSystem::ReportUnknownState(std::string_view state, std::string_view graph) {
  if (FirstTime(states_, state)) Log::Warning("ANIM", "graph '", graph, "' has no state '", state, "'");
}

void AnimationSystem::ReportUnhandledEvent(std::string_view function, std::string_view object) {
  if (FirstTime(events_, function))
    Log::Warning("ANIM", "animation event '", function, "' on '", object, "' has no handler; ignored");
}

void AnimationSystem::ReportUnknownClip(std::string_view clip) {
  if (FirstTime(clips_, clip)) Log::Warning("ANIM", "no pose for clip '", clip, "'; showing the rest pose");
}

void AnimationSystem::OnPhase(FramePhase phase) {
  if (phase != FramePhase::Animation) return;
  const auto& clock = engine_.Time();
  // The cap keeps a long hitch from throwing unscaled animators far ahead in one step.
  const float unscaled = std::min(clock.unscaledDeltaTime, clock.maximumDeltaTime);
  running_ = true;
  // Events may turn animators on (appended, run from the next frame) or off (nulled).
  const size_t animatorCount = animators_.size();
  // Walks by index because an Add from an event handler can reallocate the vector, which would
  // invalidate iterators.
  for (size_t i = 0; i < animatorCount; ++i)
    if (Animator* a = animators_[i]) a->Advance(a->useUnscaledTime ? unscaled : clock.deltaTime);
  const size_t rigCount = rigs_.size();
  for (size_t i = 0; i < rigCount; ++i)
    if (CharacterRig* r = rigs_[i]) r->ApplyPose();
  running_ = false;
  if (holes_) {
    Compact(animators_);
    Compact(rigs_);
    holes_ = false;
  }
}

// --- Animator ------------------------------------------------------------------------------------

void Animator::SetController(AnimatorControllerPtr controller) {
  if (controller == controller_) return;
  controller_ = std::move(controller);
  Restart();
}

void Animator::Restart() {
  // Makes an Advance or RaiseEvents that is under way, with an event handler calling in here, stop
  // instead of going on with the old state.
  ++generation_;
  state_ = controller_ ? controller_->defaultState() : -1;
  // One flag per trigger, at the index FindTrigger returns. The count is taken here, so the
  // graph's triggers have to be in place by now.
  triggers_.assign(controller_ ? controller_->triggers().size() : 0, 0);
  returnState_ = -1;
  previous_ = -1;
  time_ = 0;
  previousTime_ = 0;
  passes_ = 0;
  fadeElapsed_ = 0;
  fadeDuration_ = 0;
}

void Animator::SetTrigger(std::string_view name) {
  if (!controller_) {
    // The flag belongs to the animator, not to the name: after the first warning, other triggers
    // sent without a graph are dropped silently.
    if (!reportedNoGraph_) {
      reportedNoGraph_ = true;
      Log::Warning("ANIM", "animator on '", gameObject().name(), "' has no graph; trigger '", name, "' ignored");
    }
    return;
  }
  const int i = controller_->FindTrigger(name);
  if (i < 0) {
    if (Engine::Exists()) AnimationSystem::Get().ReportUnknownTrigger(name, controller_->name(), gameObject().name());
    return;
  }
  triggers_[static_cast<size_t>(i)] = 1;
}

void Animator::ResetTrigger(std::string_view name) {
  if (!controller_) return;
  const int i = controller_->FindTrigger(name);
  if (i < 0) {
    if (Engine::Exists()) AnimationSystem::Get().ReportUnknownTrigger(name, controller_->name(), gameObject().name());
    return;
  }
  triggers_[static_cast<size_t>(i)] = 0;
}

bool Animator::IsTriggerSet(std::string_view name) const {
  if (!controller_) return false;
  const int i = controller_->FindTrigger(name);
  return i >= 0 && triggers_[static_cast<size_t>(i)] != 0;
}

void Animator::Play(std::string_view stateName, float normalized) {
  if (!controller_) return;
  const int i = controller_->FindState(stateName);
  if (i < 0) {
    if (Engine::Exists()) AnimationSystem::Get().ReportUnknownState(stateName, controller_->name());
    return;
  }
  // Enters without a fade and without touching returnState_ or the triggers. Events before the
  // start point are not raised.
  Enter(i, 0.f, false);
  const AnimatorState& s = controller_->states()[static_cast<size_t>(i)];
  if (!std::isfinite(normalized) || normalized < 0) normalized = 0;
  const float length = std::max(s.length, kMinLength);
  if (s.loop) {
    // For a looping state of length 2, a normalized time of 2.25 gives 2 completed passes and 0.5
    // s into the third. A one-shot is capped at its end instead.
    passes_ = std::floor(normalized);
    time_ = (normalized - passes_) * length;
  } else {
    time_ = std::min(normalized, 1.f) * length;
  }
}

const AnimatorState* Animator::currentState() const { return controller_ ? controller_->state(state_) : nullptr; }
const AnimatorState* Animator::previousState() const { return controller_ ? controller_->state(previous_) : nullptr; }

const std::string& Animator::currentStateName() const {
  const AnimatorState* s = currentState();
  return s ? s->name : kEmpty;
}

const std::string& Animator::currentClipName() const {
  const AnimatorState* s = currentState();
  return s ? s->clip : kEmpty;
}

bool Animator::IsInState(std::string_view name) const {
  const AnimatorState* s = currentState();
  return s && s->name == name;
}

float Animator::normalizedTime() const {
  const AnimatorState* s = currentState();
  if (!s) return 0;
  return passes_ + time_ / std::max(s->length, kMinLength);
}

float Animator::blendWeight() const {
  // With no fade running the current state has full weight. Otherwise 0.05 s into a 0.2 s fade
  // gives 0.25.
  if (previous_ < 0 || fadeDuration_ <= 0) return 1.f;
  return std::clamp(fadeElapsed_ / fadeDuration_, 0.f, 1.f);
}

void Animator::Enter(int state, float duration, bool remember) {
  ++generation_;
  if (remember) returnState_ = state_.get();
  // A fade starts from the current state alone: if another fade was still running, its outgoing
  // state is dropped. A duration of 0 leaves nothing to fade from, so the switch is immediate.
  previous_ = duration > 0 ? state_ : -1;
  previousTime_ = time_.get();
  fadeElapsed_ = 0;
  fadeDuration_ = duration;
  state_ = state;
  time_ = 0;
  passes_ = 0;
}

bool Animator::TryTransitions() {
  const AnimatorController& graph = *controller_;
  const AnimatorState& current = graph.states()[static_cast<size_t>(state_)];
  // A state counts as a one-shot here when it has a transition back to the previous state,
  // whatever its loop flag says.
  auto returnsToPrevious = [&](int state) {
    for (const AnimatorTransition& t : graph.transitions())
      if (t.from == state && t.toPrevious) return true;
    return false;
  };
  auto take = [&](const AnimatorTransition& t) {
    int target = t.to;
    // With no valid remembered state, for example when the one-shot was entered through Play right
    // after a restart, the return goes to the default state.
    if (t.toPrevious) target = graph.state(returnState_) ? returnState_ : graph.defaultState();
    if (target < 0) return false;
    if (t.trigger >= 0) triggers_[static_cast<size_t>(t.trigger)] = 0;
    // Asking for the state already playing uses the trigger up without a restart, so a
    // per-frame "Run" neither restarts the run nor lingers to fire later from another state.
    if (t.from < 0 && !t.canTransitionToSelf && target == state_) return false;
    // Entering a one-shot remembers what it interrupted; a one-shot interrupting another keeps
    // the memory, so shot after shot still returns to the run.
    const bool remember = returnsToPrevious(target) && !returnsToPrevious(state_);
    Enter(target, t.duration, remember);
    return true;
  };
  const float normalized = normalizedTime();
  for (const AnimatorTransition& t : graph.transitions()) {
    if (t.from < 0) {
      // A state that ignores any-state transitions leaves the trigger set, so it can still fire
      // once another state is entered.
      if (current.ignoresAnyState || !triggers_[static_cast<size_t>(t.trigger)]) continue;
      if (take(t)) return true;
    } else if (t.from == state_) {
      if (t.trigger >= 0 && !triggers_[static_cast<size_t>(t.trigger)]) continue;
      // A looping state can wait over several passes: exitTime 2.5 means halfway through the
      // third. A one-shot's normalized time stops at 1, so a larger exit time is lowered to 1 or
      // it would never be reached.
      if (t.hasExitTime && normalized < (current.loop ? t.exitTime : std::min(t.exitTime, 1.f))) continue;
      if (take(t)) return true;
    }
  }
  return false;
}

bool Animator::StillRunning() const { return IsAlive() && systemIndex_ >= 0; }

bool Animator::Dispatch(const AnimationEvent& event) {
  // Handlers may destroy this animator or its object, so both are looked up again by handle before
  // each component. The index is checked against the current list each time, since handlers may
  // also add or remove components.
  const ObjectHandle self = Handle();
  const ObjectHandle owner = gameObject().Handle();
  bool handled = false;
  for (size_t i = 0;; ++i) {
    auto* object = static_cast<GameObject*>(ResolveHandle(owner));
    if (!object || !ResolveHandle(self)) return handled;
    const auto& components = object->components();
    if (i >= components.size()) break;
    auto* b = dynamic_cast<Behaviour*>(components[i].get());
    if (!b || b == this || !b->IsActiveAndEnabled()) continue;
    bool done = false;
    if (auto* receiver = dynamic_cast<AnimationEventReceiver*>(b)) done = receiver->HandleAnimationEvent(event);
    // The plain call is the fallback for behaviours that are no receivers and for receivers that
    // declined. The loop goes on after a success, so several behaviours can handle one event.
    if (!done) done = b->OnAnimationEvent(event.function);
    handled = handled || done;
  }
  // The loop reaches this point only after both handles resolved in its last round, so
  // gameObject() can still be used.
  if (!handled && Engine::Exists()) AnimationSystem::Get().ReportUnhandledEvent(event.function, gameObject().name());
  return handled;
}

// The open end makes an event on a frame boundary fire once: at time 0.1 it is left out of [0,
// 0.1) and raised by [0.1, 0.2). The early break relies on AddEvent keeping events sorted by time.
void Animator::RaiseEvents(float from, float to, bool inclusiveEnd) {
  const AnimatorState& s = controller_->states()[static_cast<size_t>(state_)];
  if (s.events.empty()) return;
  const ObjectHandle self = Handle();
  const uint32_t generation = generation_;
  // Events of the window [from, to), or [from, to] at the end of a pass.
  for (size_t i = 0; i < s.events.size(); ++i) {
    const AnimationEvent& e = s.events[i];
    if (e.time < from) continue;
    if (e.time > to || (e.time == to && !inclusiveEnd)) break;
    Dispatch(e);
    // A handler may have destroyed this animator, turned it off, swapped its graph or changed
    // its state: the rest of this pass is no longer due.
    if (!ResolveHandle(self) || generation != generation_ || !StillRunning()) return;
  }
}

void Animator::Advance(float seconds) {
  if (!controller_ || state_ < 0) return;
  // Also keeps the state and event references used below valid until this call returns.
  const AnimatorControllerPtr keep = controller_;  // handlers may swap the graph mid-pass
  const ObjectHandle self = Handle();
  if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
  const float dt = seconds * (std::isfinite(speed) ? std::max(0.f, speed) : 1.f);

  // Runs before TryTransitions, so a fade started there takes its first step next frame, while the
  // new state's time already moves in this one.
  if (previous_ >= 0) {
    fadeElapsed_ += dt;
    previousTime_ += dt;
    if (fadeElapsed_ >= fadeDuration_) previous_ = -1;
  }
  TryTransitions();

  // Taken after TryTransitions, whose own state change must not count as stale. The handle is
  // tested first so that no member is read once the animator is destroyed.
  const uint32_t generation = generation_;
  auto stale = [&] { return !ResolveHandle(self) || generation != generation_ || !StillRunning(); };
  const AnimatorState& s = controller_->states()[static_cast<size_t>(state_)];
  const float length = std::max(s.length, kMinLength);
  const float step = dt * (std::isfinite(s.speed) ? std::max(0.f, s.speed) : 1.f);
  if (!s.loop) {
    // Transitions were already tried above, so a finished one-shot can still be left. Its events
    // at the very end are not raised a second time.
    if (time_ >= length) return;  // finished: holds the last pose
    const float to = time_ + step;
    if (to >= length) {
      RaiseEvents(time_, length, true);
      // Returning before time_ is written preserves the time set by a handler that called Play or
      // swapped the graph.
      if (stale()) return;
      time_ = length;
    } else {
      RaiseEvents(time_, to, false);
      if (stale()) return;
      time_ = to;
    }
    return;
  }
  float remaining = step;
  for (int pass = 0;; ++pass) {
    const float to = time_ + remaining;
    if (to < length) {
      RaiseEvents(time_, to, false);
      if (stale()) return;
      time_ = to;
      return;
    }
    RaiseEvents(time_, length, true);
    if (stale()) return;
    // The time beyond the end carries over: length 0.5, time 0.4 and a step of 0.3 leave 0.2 s for
    // the next pass.
    remaining = to - length;
    time_ = 0;
    passes_ += 1;
    if (pass + 1 >= kMaxPassesPerFrame) {
      // With length 0.5 and a step of 3.2 from time 0, four passes leave 1.2 s, which puts the
      // clip at 0.2 s. Events in the skipped stretch are not raised.
      time_ = std::fmod(remaining, length);
      return;
    }
  }
}

void Animator::OnEnable() {
  Restart();
  AnimationSystem::Get().Add(*this);
}

void Animator::OnDisable() {
  // Stops a pass whose event handler turned the animator off. Find is used below because the
  // engine or the system may already be gone at shutdown.
  ++generation_;
  if (AnimationSystem* s = AnimationSystem::Find()) s->Remove(*this);
}

}  // namespace bl
