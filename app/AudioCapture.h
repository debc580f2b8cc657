#pragma once
// What a player would hear, recorded: the game's sounds through the real mixer (the device's
// settings), pulled one frame's worth after each frame and written as a stereo 32-bit float WAV
// file (--audio-out). For measuring the mix headless: loudness, peaks, placement, ramps.
#include <string>
#include <vector>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioOutput.h"

namespace app {

class AudioCapture final : public bl::AudioOutput {
 public:
  bl::VoiceId Play(std::shared_ptr<const bl::AudioClipData> clip, float l, float r, bool loop) override {
    return mixer.Play(std::move(clip), l, r, loop);
  }
  void SetGains(bl::VoiceId v, float l, float r) override { mixer.SetGains(v, l, r); }
  void Stop(bl::VoiceId v) override { mixer.Stop(v); }
  void SetSuspended(bool s) override { mixer.SetSuspended(s); }

  // Mixes `seconds` more (whole frames, the remainder carried to the next call).
  void Listen(double seconds);
  const std::vector<float>& samples() const { return samples_; }  // interleaved left, right
  // False, with `error` naming the file, when it cannot be written.
  bool Write(const std::string& path, std::string& error) const;

  bl::AudioMixer mixer;

 private:
  std::vector<float> samples_;
  double owed_ = 0;  // frames not yet mixed
};

// Interleaved float samples as a 32-bit float WAV file.
bool WriteFloatWav(const std::string& path, const std::vector<float>& samples, int channels, int rate,
                   std::string& error);

}  // namespace app
