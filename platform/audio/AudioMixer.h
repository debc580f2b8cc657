#pragma once
// The software mixer behind the sound device: mono clips become stereo float frames.
//
// - A fixed number of voices. When all are busy, a new voice takes over the playing voice of the
//   lowest priority (the quietest of those, then the one furthest along), if that one's priority is
//   lower, or equal and it is no louder; otherwise the new voice is dropped (Play returns 0).
// - No gain ever steps: a voice that is taken over or stopped fades out, a gain change glides to
//   its new value, a loop fades in, and suspension fades the whole output out and back in, each
//   over `rampSeconds`.
// - Music carries on: a music loop hands over to the next one in a crossfade (`musicFadeSeconds`
//   out, half that in), and a music clip started again goes on from where it last stopped, so
//   the battle's loop runs on from one level into the next instead of starting over.
// - The same clip started again while an earlier start has played less than `mergeSeconds` is
//   merged into it: one voice at the louder of the gains. Twenty guns firing in one frame are one
//   shot, not twenty times as loud. A clip may ask for a longer window of its own
//   (AudioClipData::mergeSeconds): seven coins landing together ring once.
// - Each start of a clip with a pitch variation plays at a slightly different rate, chosen from
//   the start's serial number (deterministic).
// - While a clip that ducks music plays, music-bus voices glide down to `duckLevel`, and back up
//   after it.
// - A gentle high-pass on the sum (`highPassHz`, first order) takes away the rumble no phone
//   speaker plays, which would only eat the headroom.
// - A slow leveler on the sum keeps its loudness near `levelerTarget` (an RMS level) within
//   `levelerRange` either way: a quiet menu and a busy late battle come out alike. It follows
//   over seconds, holds through silence, and moves its gain sample by sample.
// - A soft limiter on the sum: below the knee the mix passes untouched; above it the level is
//   bent smoothly toward the ceiling (instant attack, slow release), so the output never
//   exceeds the ceiling and loud passages are turned down rather than flat-topped.
//
// Play, SetGains, Stop and SetSuspended come from the game's thread, Mix from the device's; a
// mutex guards the voices. Nothing allocates after construction.
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/AudioOutput.h"

namespace bl {

struct MixerSettings {
  int sampleRate = 44100;     // of the output
  int voices = 24;            // sounding at once, 1..250
  float mergeSeconds = 0.012f;
  float masterGain = 0.9f;    // before the limiter: headroom for a busy battle
  float limiterKnee = 0.5f;   // level where the limiter starts to bend
  // Under 1 dB below full scale, so that the peaks between samples stay under it too.
  float limiterCeiling = 0.78f;
  float limiterReleaseSeconds = 0.15f;
  float duckLevel = 0.35f;
  float duckSeconds = 0.25f;  // for the whole glide
  float rampSeconds = 0.01f;  // every gain change, fade in and fade out
  float musicFadeSeconds = 0.5f;
  float highPassHz = 80.f;    // 0: none
  float levelerTarget = 0.115f;   // RMS of the sum after the master gain
  float levelerRange = 2.f;      // the most it raises or lowers (a factor)
  float levelerSeconds = 3.f;    // how long it listens; 0: no leveler
};

class AudioMixer final : public AudioOutput {
 public:
  explicit AudioMixer(const MixerSettings& settings = {});

  VoiceId Play(std::shared_ptr<const AudioClipData> clip, float gainLeft, float gainRight, bool loop) override;
  void SetGains(VoiceId voice, float gainLeft, float gainRight) override;
  void Stop(VoiceId voice) override;
  // While suspended the output fades to silence and voices hold their place; it fades back in.
  void SetSuspended(bool suspended) override;
  // True once a suspension's fade has reached silence (a device can then close without a click).
  bool FadedOut() const;

  // Writes `frames` interleaved stereo frames (left, right), each within +-limiterCeiling.
  void Mix(float* out, int frames);

  struct Counters {
    uint64_t played = 0;   // voices started
    uint64_t merged = 0;   // starts folded into a voice of the same clip
    uint64_t stolen = 0;   // voices taken over by a more important one
    uint64_t dropped = 0;  // starts refused: every voice was more important
  };
  Counters counters() const;
  int sounding() const;  // voices playing now (fading tails not counted)
  bool playing(VoiceId voice) const;
  const MixerSettings& settings() const { return settings_; }
  // The limiter's current gain reduction (1 = none), for measurements.
  float limiterGain() const;

 private:
  struct Voice {
    std::shared_ptr<const AudioClipData> clip;
    double position = 0;  // in clip samples
    double step = 1;      // clip samples per output frame
    float left = 0, right = 0;              // now
    float toLeft = 0, toRight = 0;          // where the gains glide to
    float stepLeft = 0, stepRight = 0;      // per frame
    VoiceId id = 0;
    int fade = 0;  // > 0: fading out, frames left
    int fadeLength = 1;
    bool loop = false;
    bool active = false;
  };
  static constexpr int kTails = 8;
  static constexpr int kBlock = 256;

  Voice* Find(VoiceId id);
  const Voice* Find(VoiceId id) const;
  int ChooseVictim() const;
  void StartTail(Voice& v);
  void GlideTo(Voice& v, float left, float right);
  // Adds a voice into the block; false once it has finished.
  bool MixVoice(Voice& v, int frames, float duckFrom, float duckTo);
  void Limit(float* out, int frames);
  void HighPass(int frames);
  void Level(int frames);

  MixerSettings settings_;
  mutable std::mutex mutex_;
  std::vector<Voice> voices_;
  std::array<Voice, kTails> tails_;
  std::array<float, kBlock * 2> block_{};
  uint32_t serial_ = 0;
  bool suspended_ = false;
  int rampFrames_ = 441;
  int musicFadeFrames_ = 22050;
  // Where each music clip last stopped (a few: the game has two loops).
  std::array<std::pair<const AudioClipData*, double>, 4> musicPlace_{};
  size_t nextMusicPlace_ = 0;
  float output_ = 1;  // the suspension's fade: 1 playing, 0 silent
  float highPassCoefficient_ = 0;
  float highPassState_[2] = {0, 0};
  float meanSquare_ = -1;  // the leveler's; -1 until it has heard something
  float levelGain_ = 1;
  float envelope_ = 0;
  float duck_ = 1;
  float release_ = 0.9999f;
  Counters counters_;
};

}  // namespace bl
