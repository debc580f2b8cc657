#pragma once
// A Behaviour is a component with an enabled flag and the engine's lifecycle moments:
//   Awake       once, when its object is first active in the hierarchy (after the whole batch
//               of new objects - a loaded scene or a copied template - exists);
//   OnEnable    each time it becomes active and enabled (right after Awake the first time);
//   Start       once, at the start of the next update phase after it first became active and
//               enabled, before its first Update;
//   Update / LateUpdate  every frame while active, enabled and started; every LateUpdate of a
//               frame runs after every Update of it;
//   OnDisable   each time it stops being active and enabled (also before destruction);
//   OnDestroy   once, when destroyed, if Awake ran.
// Contacts and named animation events arrive through the same interface.
#include <cstdint>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/NotCopied.h"
#include "platform/core/Routine.h"

namespace bl {

class Collider;
struct Collision;

class Behaviour : public Component {
 public:
  Behaviour() = default;
  // Copies carry the data of the original but none of its lifecycle state or routines.
  Behaviour(const Behaviour&) = default;
  ~Behaviour() override;
  Behaviour* AsBehaviour() final { return this; }

  bool IsEnabled() const { return enabled_; }
  // Enabling a behaviour that is being destroyed is refused with a log line.
  void SetEnabled(bool enabled);
  // Active in the hierarchy and enabled.
  bool IsActiveAndEnabled() const;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The base Update and LateUpdate do nothing, and tell the engine so: after their first call the
  // behaviour leaves that list for good and is never called for it again (an override that does
  // work never calls them).
  virtual void Update() { noUpdate_ = true; }
  virtual void LateUpdate() { noLateUpdate_ = true; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // Like Update, the base contact hooks tell the physics that this behaviour does not take that
  // report, which then passes it by (an override never calls them).
  virtual void OnCollisionEnter(const Collision&) { noContacts_ |= kCollisionEnterHook; }
  virtual void OnTriggerEnter(Collider&) { noContacts_ |= kTriggerEnterHook; }
  virtual void OnTriggerExit(Collider&) { noContacts_ |= kTriggerExitHook; }
  static constexpr uint8_t kCollisionEnterHook = 1, kTriggerEnterHook = 2, kTriggerExitHook = 4;
  bool TakesContact(uint8_t hook) const { return !(noContacts_ & hook); }
  // A named animation event on this object's animator. Return true when handled.
  virtual bool OnAnimationEvent(std::string_view) { return false; }

  // Runs the routine up to its first wait at once. Fails (log line, empty handle) while the
  // object is inactive, destroyed or being destroyed. Routines end when the object becomes inactive or is
  // destroyed; disabling the behaviour alone does not stop them.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(const RoutineHandle& handle);
  void StopAllRoutines();

 private:
  friend class Engine;
  friend class GameObject;
  friend class RoutineScheduler;
  bool enabled_ = true;
  NotCopied<bool> awoken_;
  NotCopied<bool> started_;
  NotCopied<bool> enabledCalled_;  // OnEnable ran and OnDisable has not yet
  NotCopied<bool> startQueued_;
  NotCopied<bool> destroyedCalled_;
  NotCopied<int32_t, -1> updateIndex_;  // slot in the engine's update list, -1 when not listed
  NotCopied<int32_t, -1> lateIndex_;    // slot in its late-update list
  NotCopied<bool> noUpdate_;            // Update is the base one: never listed again
  NotCopied<bool> noLateUpdate_;
  NotCopied<uint8_t> noContacts_;       // contact hooks left to the base
  NotCopied<int32_t> routineCount_;     // live routines owned, so stopping can skip the scan
};

}  // namespace bl
