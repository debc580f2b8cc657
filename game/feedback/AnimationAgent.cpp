/*
 * HandleAnimationEvent matches a clip event's function name and passes one of its parameters to
 * the method of that name; event lists can call those methods directly. Sounds go on to
 * SoundManager, while removal is left to a destroyMe component added to the object.
 */
#include "game/feedback/AnimationAgent.h"

#include "game/feedback/SoundManager.h"
#include "game/feedback/destroyMe.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/core/GameObject.h"

void AnimationAgent::Awake() { OnAwakeEvent.Invoke(); }

void AnimationAgent::OnEnable() { OnEnableEvent.Invoke(); }

void AnimationAgent::PlayAudioClipOnSelf(bl::AudioClipPtr clip) {
  SoundManager::PlaySound(clip, &gameObject(), volume, audioRolloffMode, AudioSourceSpatialBlend,
                          AudioSourceMaxDistance);
}

void AnimationAgent::PlayAudioClip2D(bl::AudioClipPtr clip) { SoundManager::PlaySound2D(clip); }

void AnimationAgent::PlayParticleSystem(int index) {
  if (index < 0 || index >= static_cast<int>(particles.size())) return;
  if (bl::ParticleEffect* effect = particles[static_cast<size_t>(index)].Get()) {
    // The stop comes first, so an effect that is still running is halted before its new start.
    effect->Stop();
    effect->Play();
  }
}

void AnimationAgent::StopParticleSystem(int index) {
  if (index < 0 || index >= static_cast<int>(particles.size())) return;
  if (bl::ParticleEffect* effect = particles[static_cast<size_t>(index)].Get()) effect->Stop();
}

void AnimationAgent::DestroyAfterATime(float destroyTime) {
  // Each call adds a separate countdown and the shortest wins: after calls with 5 and then 2
  // seconds, the object goes after about 2.
  gameObject().AddComponent<destroyMe>().SetDeathTimer(destroyTime);
}

bool AnimationAgent::HandleAnimationEvent(const bl::AnimationEvent& event) {
  // Clip events carry no clip: the sound events name theirs.
  if (event.function == "PlayAudioClipOnSelf") {
    PlayAudioClipOnSelf(bl::ClipLibrary::Get().Find(event.stringParameter));
  } else if (event.function == "PlayAudioClip2D") {
    PlayAudioClip2D(bl::ClipLibrary::Get().Find(event.stringParameter));
  } else if (event.function == "PlayParticleSystem") {
    PlayParticleSystem(event.intParameter);
  } else if (event.function == "StopParticleSystem") {
    StopParticleSystem(event.intParameter);
  } else if (event.function == "DestroyAfterATime") {
    DestroyAfterATime(event.floatParameter);
  } else {
    // False means the name is not handled here; a known name returns true even if its index was
    // skipped.
    return false;
  }
  return true;
}
