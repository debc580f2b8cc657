#pragma once
// The sound device of windowed runs: an SDL2 audio device whose callback pulls stereo float
// frames from an AudioMixer (voice cap, merging, soft limiter). Without an audio device, or on
// SDL's dummy driver, it logs one line and does nothing, like NullAudioOutput; voice ids are
// handed out either way.
#include <memory>

#include "platform/audio/AudioOutput.h"

namespace bl {

struct AudioOptions {
  int sampleRate = 44100;
  int chunkSize = 1024;  // frames per device buffer: smaller is lower latency, more wake-ups
  int channels = 24;     // voices that can sound at once
};

class SdlAudioOutput final : public AudioOutput {
 public:
  SdlAudioOutput();
  ~SdlAudioOutput() override;
  SdlAudioOutput(const SdlAudioOutput&) = delete;
  SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

  // Opens the device; false (and silent operation) when there is none.
  bool Open(const AudioOptions& options = {});
  void Close();
  bool IsSilent() const;

  // A voice that cannot start (no clip, every voice more important) returns 0.
  VoiceId Play(std::shared_ptr<const AudioClipData> clip, float gainLeft, float gainRight, bool loop) override;
  void SetGains(VoiceId voice, float gainLeft, float gainRight) override;
  void Stop(VoiceId voice) override;
  void SetSuspended(bool suspended) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace bl
