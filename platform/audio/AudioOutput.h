#pragma once
// The sound device as the audio module sees it: mono clips played as voices with a left and a
// right gain. The window backend mixes them with AudioMixer on the device's thread; headless runs
// use the null output, and audio sources keep their own timing either way.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace bl {

// Which volume control a clip answers to.
enum class AudioBus : uint8_t { Effects, Music };

// How much a clip matters when voices run short: a new voice takes the place of a playing one of
// lower priority, never of a higher one.
namespace AudioPriority {
constexpr uint8_t Background = 40;  // sounds of many distant shooters
constexpr uint8_t Normal = 128;
constexpr uint8_t Important = 200;  // feedback the player must hear: hits, coins, buttons
constexpr uint8_t Music = 255;      // loops are never taken over
}  // namespace AudioPriority

struct AudioClipData {
  std::string name;
  int sampleRate = 44100;
  std::vector<float> samples;  // mono, each in [-1, 1]
  AudioBus bus = AudioBus::Effects;
  uint8_t priority = AudioPriority::Normal;
  // Each start plays up to this fraction faster or slower (and higher or lower), so a sound
  // repeated many times a second does not sound mechanical.
  float pitchVariation = 0;
  // While it plays, the music bus steps back (an end chord over the battle's loop).
  bool ducksMusic = false;
  // Starts of this clip within this many seconds of an earlier one sound once (0: the mixer's own
  // window). For sounds that land in bunches, like coins.
  float mergeSeconds = 0;
  float Length() const { return sampleRate > 0 ? static_cast<float>(samples.size()) / sampleRate : 0.f; }
};

using VoiceId = uint32_t;  // 0 = no voice

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual VoiceId Play(std::shared_ptr<const AudioClipData> clip, float gainLeft, float gainRight, bool loop) = 0;
  virtual void SetGains(VoiceId voice, float gainLeft, float gainRight) = 0;
  virtual void Stop(VoiceId voice) = 0;
  // Silences everything while the window is minimised or unfocused.
  virtual void SetSuspended(bool suspended) = 0;
};

class NullAudioOutput final : public AudioOutput {
 public:
  VoiceId Play(std::shared_ptr<const AudioClipData>, float, float, bool) override { return ++next_; }
  void SetGains(VoiceId, float, float) override {}
  void Stop(VoiceId) override {}
  void SetSuspended(bool) override {}

 private:
  VoiceId next_ = 0;
};

}  // namespace bl
