#pragma once
// Pure parts of the mixer output, testable without a device.
#include <cstdint>
#include <vector>

#include "platform/audio/AudioOutput.h"

namespace bl::backend {

// Mono float samples -> interleaved signed 16-bit stereo at `deviceRate` (linear resampling,
// clipped to [-1, 1]). Both channels carry the same signal; panning is the mixer's job.
void ConvertClip(const AudioClipData& clip, int deviceRate, std::vector<int16_t>& stereo);

// Left/right gains -> a channel volume (0..128) and panning (0..255 per side). The louder side
// gets the full panning value so quiet voices keep the mixer's volume resolution.
struct MixerGains {
  int volume = 0;
  uint8_t left = 255;
  uint8_t right = 255;
};
MixerGains ToMixerGains(float gainLeft, float gainRight);

}  // namespace bl::backend
