#pragma once
// Plays a clip. Play() starts it from the beginning; it sounds until its clip length of scaled
// time has passed (a looping source until Stop), then isPlaying() turns false. While the time
// scale is 0 a source does not end. Turning the source off (or its object) stops it.
//
// Gains: volume x (1 - spatialBlend + spatialBlend x attenuation(distance to the listener)),
// panned left/right by the listener's side in proportion to spatialBlend. Attenuation:
//   Logarithmic: minDistance / distance (1 inside minDistance);
//   Linear:      from 1 at minDistance to 0 at maxDistance;
//   Custom:      `customRolloff` points (distance / maxDistance, gain), linear between them;
//                empty = 1 at 0 down to 0 at maxDistance along a smooth curve.
// Beyond maxDistance the attenuation stays at its maxDistance value.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/NotCopied.h"

namespace bl {

enum class AudioRolloffMode : uint8_t { Logarithmic, Linear, Custom };

class AudioSource final : public Behaviour {
  BL_COMPONENT(AudioSource)

 public:
  AudioClipPtr clip;
  float volume = 1.f;         // [0, 1]
  float spatialBlend = 0.f;   // 0 flat, 1 fully positioned
  float minDistance = 1.f;    // world units
  float maxDistance = 500.f;  // world units
  AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
  std::vector<Vec2> customRolloff;
  bool loop = false;
  bool mute = false;
  // Heard at `point` (world) instead of at its object: a short sound of something that may be
  // gone before it ends.
  bool atPoint = false;
  Vec3 point{0.f};
  bool playOnEnable = false;

  // Without a clip: one log line per source, nothing plays.
  void Play();
  void Stop();
  bool isPlaying() const;
  // Seconds of scaled time since Play (0 when not playing).
  float time() const;
  // The attenuation above for a distance (world units).
  float Attenuation(float distance) const;

  void OnEnable() override;
  void OnDisable() override;

  // The sound service adds a source for every sound and removes it after the clip, several a
  // frame in a battle: the memory of removed sources is kept for the next ones.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size) noexcept;

 private:
  friend class AudioSystem;
  NotCopied<VoiceId> voice_;
  NotCopied<double> startTime_;
  NotCopied<float, -1> gainLeft_, gainRight_;  // last sent to the output
  NotCopied<bool> playing_;
  NotCopied<bool> starting_;  // asked to play this frame; its voice starts with the frame's last gains
  NotCopied<bool> reportedNoClip_;
  NotCopied<int32_t, -1> systemIndex_;
};

}  // namespace bl
