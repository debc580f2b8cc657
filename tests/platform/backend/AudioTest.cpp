/*
 * Checks the path from a clip's float samples to what the mixer takes. ConvertClip resamples to
 * the device rate and writes interleaved 16-bit stereo, and ToMixerGains splits two ear gains into
 * one volume and a panning pair. The last test runs SdlAudioOutput on SDL's dummy driver, where it
 * must keep accepting calls without a device.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/backend/AudioConvert_internal.h"
#include "platform/backend/SdlAudioOutput.h"
#include "platform/core/Log.h"

namespace bl::backend {
namespace {

AudioClipData Clip(int rate, std::vector<float> samples) {
  AudioClipData c;
  c.name = "test";
  c.sampleRate = rate;
  c.samples = std::move(samples);
  return c;
}

TEST(AudioConvert, SameRateCopiesIntoBothChannels) {
  std::vector<int16_t> out;
  ConvertClip(Clip(44100, {0.f, 0.5f, -0.5f, 1.f, -1.f}), 44100, out);
  ASSERT_EQ(out.size(), 10u);
  // Full scale is 32767 on both sides, so -1 gives -32767 and not -32768. 0.5 falls between two
  // integers, hence the tolerance of 1.
  const int16_t expected[] = {0, 16384, -16384, 32767, -32767};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_NEAR(out[i * 2], expected[i], 1) << i;
    EXPECT_EQ(out[i * 2], out[i * 2 + 1]) << i;
  }
}

TEST(AudioConvert, ResamplesKeepingTheDuration) {
  // 22050 Hz ramp -> 44100 Hz: twice the frames, midpoints interpolated.
  std::vector<int16_t> out;
  ConvertClip(Clip(22050, {0.f, 0.5f, 1.f}), 44100, out);
  ASSERT_EQ(out.size(), 6u * 2);
  EXPECT_NEAR(out[2], 8192, 2);   // between 0 and 0.5
  EXPECT_NEAR(out[4], 16384, 2);  // 0.5
  // 48000 -> 44100, one second stays one second.
  ConvertClip(Clip(48000, std::vector<float>(48000, 0.25f)), 44100, out);
  EXPECT_EQ(out.size(), 44100u * 2);
}

TEST(AudioConvert, BadSamplesBecomeSafe) {
  std::vector<int16_t> out;
  ConvertClip(Clip(44100, {3.f, -7.f, std::numeric_limits<float>::quiet_NaN()}), 44100, out);
  ASSERT_EQ(out.size(), 6u);
  EXPECT_EQ(out[0], 32767);
  EXPECT_EQ(out[2], -32767);
  EXPECT_EQ(out[4], 0);
  // A clip without a usable rate gives no frames. The vector still holds the last result, so the
  // call must also clear it.
  ConvertClip(Clip(0, {0.5f}), 44100, out);
  EXPECT_TRUE(out.empty());
  ConvertClip(Clip(44100, {}), 44100, out);
  EXPECT_TRUE(out.empty());
}

TEST(AudioConvert, GainsToVolumeAndPanning) {
  struct Case {
    float l, r;
    int volume, left, right;
  };
  // The louder ear sets the volume out of 128, and panning gives each ear's share of it out of
  // 255: gains 0 and 0.25 make volume 32 with panning 0 and 255. Silence keeps the panning
  // centred.
  const Case cases[] = {
      {1, 1, 128, 255, 255},   {0.5f, 0.5f, 64, 255, 255}, {1, 0, 128, 255, 0},     {0, 0.25f, 32, 0, 255},
      {1, 0.5f, 128, 255, 128}, {0, 0, 0, 255, 255},        {2, -1, 128, 255, 0},    // clamped
      {std::numeric_limits<float>::quiet_NaN(), 1, 128, 0, 255},
  };
  for (const Case& c : cases) {
    const MixerGains g = ToMixerGains(c.l, c.r);
    EXPECT_EQ(g.volume, c.volume) << c.l << "," << c.r;
    EXPECT_EQ(g.left, c.left) << c.l << "," << c.r;
    EXPECT_EQ(g.right, c.right) << c.l << "," << c.r;
  }
}

TEST(SdlAudio, DummyDriverPlaysSilentlyLikeTheNullOutput) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  LogCapture log;
  SdlAudioOutput out;
  // Open reports failure, yet the output stays usable: Play below still hands out distinct,
  // nonzero ids.
  EXPECT_FALSE(out.Open());
  EXPECT_TRUE(out.IsSilent());
  int backendLines = 0;
  for (const LogLine& l : log.Lines()) backendLines += l.tag == "BACKEND";
  EXPECT_EQ(backendLines, 1);
  auto clip = std::make_shared<AudioClipData>(Clip(44100, std::vector<float>(100, 0.1f)));
  const VoiceId a = out.Play(clip, 1, 1, false), b = out.Play(clip, 1, 1, true);
  EXPECT_NE(a, 0u);
  EXPECT_NE(b, 0u);
  EXPECT_NE(a, b);
  out.SetGains(a, 0.5f, 0.5f);
  out.Stop(b);
  out.SetSuspended(true);
  out.SetSuspended(false);
  out.Close();
}

}  // namespace
}  // namespace bl::backend
