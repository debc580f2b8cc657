/*
 * Turns a clip's float samples into 16-bit stereo frames, and a pair of side gains into one volume
 * plus panning. Both paths turn NaN into zero and clamp before rounding to integers.
 */
#include "platform/backend/AudioConvert_internal.h"

#include <algorithm>
#include <cmath>

namespace bl::backend {

namespace {
// NaN from a broken generator becomes silence; anything loud is clipped.
float Clean(float s) { return s == s ? std::clamp(s, -1.f, 1.f) : 0.f; }
}  // namespace

void ConvertClip(const AudioClipData& clip, int deviceRate, std::vector<int16_t>& stereo) {
  stereo.clear();
  const size_t n = clip.samples.size();
  if (n == 0 || clip.sampleRate <= 0 || deviceRate <= 0) return;
  // Source samples per output frame: 22050 Hz into 44100 gives 0.5, so 100 samples become 200
  // frames, the odd ones halfway between neighbours. The last frame has no right neighbour and
  // repeats the final sample.
  const double step = static_cast<double>(clip.sampleRate) / deviceRate;
  const size_t outFrames = static_cast<size_t>(std::ceil(static_cast<double>(n) / step));
  stereo.resize(outFrames * 2);
  for (size_t i = 0; i < outFrames; ++i) {
    const double at = static_cast<double>(i) * step;
    const size_t i0 = std::min(static_cast<size_t>(at), n - 1);
    const size_t i1 = std::min(i0 + 1, n - 1);
    const float t = static_cast<float>(at - static_cast<double>(i0));
    const float s = Clean(clip.samples[i0]) + (Clean(clip.samples[i1]) - Clean(clip.samples[i0])) * t;
    const auto v = static_cast<int16_t>(std::lround(s * 32767.f));
    stereo[i * 2] = v;
    stereo[i * 2 + 1] = v;
  }
}

MixerGains ToMixerGains(float gainLeft, float gainRight) {
  auto clean = [](float g) { return g == g ? std::clamp(g, 0.f, 1.f) : 0.f; };
  const float l = clean(gainLeft), r = clean(gainRight);
  const float loud = std::max(l, r);
  MixerGains m;
  m.volume = static_cast<int>(std::lround(loud * 128.f));
  // Silence skips the division and keeps 255 on both sides. Gains 0.5 and 0.25 give volume 64,
  // left 255, right 128.
  if (loud > 0) {
    m.left = static_cast<uint8_t>(std::lround(l / loud * 255.f));
    m.right = static_cast<uint8_t>(std::lround(r / loud * 255.f));
  }
  return m;
}

}  // namespace bl::backend
