#pragma once
// Lets animations and scene-configured event lists play sounds and particle effects and schedule
// the removal of their object. Clip events carry no clip, so the sound events name theirs: the
// event's string parameter is looked up in the clip library. Handled clip events:
//   "PlayAudioClipOnSelf" (string: clip name), "PlayAudioClip2D" (string: clip name),
//   "PlayParticleSystem" / "StopParticleSystem" (int: index), "DestroyAfterATime" (float: seconds).
#include <string_view>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/render/ParticleEffect.h"

class AnimationAgent final : public bl::Behaviour, public bl::AnimationEventReceiver {
  BL_COMPONENT(AnimationAgent)

 public:
  float AudioSourceSpatialBlend = 0.85f;
  float AudioSourceMaxDistance = 60;  // world units
  float volume = 1;
  std::vector<bl::Ref<bl::ParticleEffect>> particles;
  bl::AudioRolloffMode audioRolloffMode = bl::AudioRolloffMode::Custom;
  bl::Event<> OnAwakeEvent;   // invoked when the object is created
  bl::Event<> OnEnableEvent;  // invoked whenever the object becomes active

  void PlayAudioClipOnSelf(bl::AudioClipPtr clip);
  void PlayAudioClip2D(bl::AudioClipPtr clip);
  // An index out of range is skipped.
  void PlayParticleSystem(int index);
  void StopParticleSystem(int index);
  void DestroyAfterATime(float destroyTime);

  void Awake() override;
  void OnEnable() override;
  bool HandleAnimationEvent(const bl::AnimationEvent& event) override;
  void VisitRefs(bl::RefVisitor& v) override {
    Behaviour::VisitRefs(v);
    v(particles);
    v(OnAwakeEvent);
    v(OnEnableEvent);
  }
};
