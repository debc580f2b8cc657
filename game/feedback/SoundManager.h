#pragma once
// The one sound service, on an object of the menu scene that lives for the whole run. Every play
// makes its own audio source and removes it once the clip has had its length of scaled time, so
// sounds overlap freely; flat sounds collect on the service's own object. While `mute` is set
// nothing plays. An absent clip, object or service skips the play.
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

class SoundManager final : public bl::Behaviour {
  BL_COMPONENT(SoundManager)

 public:
  static inline bl::Ref<SoundManager> instance;

  bool mute = false;

  // Positioned on `obj`.
  static void PlaySound(const bl::AudioClipPtr& clip, bl::GameObject* obj, float volume, bl::AudioRolloffMode mode,
                        float spatialBlend, float maxDistance);
  // Flat.
  static void PlaySound2D(const bl::AudioClipPtr& clip);
  // Flips `mute` and returns its new value (false without a service).
  static bool ChangeActiveState();
  static void SetLoadSetting(bool isMute);

  void Awake() override;

 private:
  void Play(bl::AudioSource& source);
  bl::Routine destroyAudiuoSource(bl::Ref<bl::AudioSource> source, float seconds);
};
