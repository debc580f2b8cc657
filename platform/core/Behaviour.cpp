/*
 * Passes enable changes and routine calls on a behaviour to the current Engine, which delivers the
 * hooks and holds the routine scheduler. A routine starts only on a live, active object whose
 * lifecycle has begun; otherwise the caller gets an empty handle.
 */
#include "platform/core/Behaviour.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace bl {

Behaviour::~Behaviour() = default;

void Behaviour::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  if (enabled && IsBeingDestroyed()) {
    Log::Warning("CORE", "cannot enable ", TypeName(), " on '", gameObject().name(), "': it is being destroyed");
    return;
  }
  enabled_ = enabled;
  // The flag has already changed here, because the engine reads enabled_ to choose between
  // activating and deactivating. On a destroyed object the flag changes and no hook runs.
  if (gameObject().IsAlive()) Engine::Current().OnBehaviourEnabledChanged(*this);
}

bool Behaviour::IsActiveAndEnabled() const {
  return enabled_ && gameObject().activeInHierarchy();
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
  if (IsBeingDestroyed()) {
    Log::Warning("ROUTINE", "cannot start a routine on '", gameObject().name(), "' (", TypeName(),
                 "): it is being destroyed");
    return {};
  }
  if (!IsAlive() || !gameObject().activeInHierarchy() || !gameObject().lifecycleStarted_) {
    Log::Warning("ROUTINE", "cannot start a routine on '", gameObject().name(), "' (", TypeName(),
                 "): the object is inactive or destroyed");
    return {};
  }
  return Engine::Current().Routines().Start(*this, std::move(routine));
}

void Behaviour::StopRoutine(const RoutineHandle& handle) { Engine::Current().Routines().Stop(handle); }

void Behaviour::StopAllRoutines() { Engine::Current().Routines().StopAll(*this); }

}  // namespace bl
