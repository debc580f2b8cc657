#pragma once
// The one sound service, on an object of the menu scene that lives for the whole run. Every play
// makes its own audio source and removes it once the clip has had its length of scaled time, so
// sounds overlap freely; flat sounds, and sounds placed at a point, collect on the service's own
// object. The removals wait in one list checked each frame (not a routine per sound), so a
// battle's stream of sounds costs no more than the sources themselves. While `mute` is set
// nothing plays. An absent clip, object or service skips the play. The comfort settings' mono
// switch reaches the audio engine from here too.
//
// It also sets the audio engine's bus volumes from the player's comfort settings (effects and
// music, followed through their `changed` event); while muted the music bus is silent too, so the
// ambient loops stop being heard along with everything else.
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/NotCopied.h"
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
  // Flat, a clip of the library by name (an unknown name logs once and plays nothing).
  static void PlayByName(std::string_view clipName);
  // At a point of the battlefield: panned by its place on screen and a little softer on the far
  // side (through the battle camera's listener; flat without one). It stays at that point, so it
  // plays out even when what made it is gone at once (a monster's death).
  static void PlaySoundAt(const bl::AudioClipPtr& clip, const bl::Vec3& at);
  static void PlayByNameAt(std::string_view clipName, const bl::Vec3& at);
  static constexpr float kPlacedMaxDistance = 60.f;  // the fall-off's span past the listener's near distance
  // Flips `mute` and returns its new value (false without a service).
  static bool ChangeActiveState();
  static void SetLoadSetting(bool isMute);

  // The interface click, for buttons' persistent listeners.
  void PlayClick();

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void ApplyVolumes();
  bl::NotCopied<int> comfortListener_;
  void Play(bl::AudioSource& source);
  struct Playing {
    bl::Ref<bl::AudioSource> source;
    double removeAt = 0;  // scaled time
  };
  bl::NotCopied<std::vector<Playing>> playing_;
};
