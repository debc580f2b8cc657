// The software mixer: loudness under a storm of shots, the voice cap, merged restarts, fades.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <vector>

#include "platform/audio/AudioMixer.h"

namespace bl {
namespace {

constexpr int kRate = 44100;
constexpr int kTenMs = kRate / 100;

std::shared_ptr<const AudioClipData> Flat(float value, size_t samples, uint8_t priority = AudioPriority::Normal,
                                          int rate = kRate) {
  AudioClipData d;
  d.name = "flat";
  d.sampleRate = rate;
  d.samples.assign(samples, value);
  d.priority = priority;
  return std::make_shared<const AudioClipData>(std::move(d));
}

// Without the master's headroom, so levels read straight off the clips.
MixerSettings Unity() {
  MixerSettings s;
  s.masterGain = 1;
  return s;
}

std::vector<float> Mix(AudioMixer& m, int frames) {
  std::vector<float> out(static_cast<size_t>(frames) * 2, 7.f);  // 7: must all be overwritten
  m.Mix(out.data(), frames);
  return out;
}

float Peak(const std::vector<float>& s) {
  float p = 0;
  for (float v : s) p = std::max(p, std::abs(v));
  return p;
}

TEST(AudioMixer, QuietMixesPassUntouched) {
  AudioMixer mixer;
  const float master = mixer.settings().masterGain;
  mixer.Play(Flat(0.25f, 1000), 1.f, 0.5f, false);
  const std::vector<float> out = Mix(mixer, 100);
  for (int i = 0; i < 100; ++i) {
    ASSERT_FLOAT_EQ(out[static_cast<size_t>(i) * 2], 0.25f * master) << i;
    ASSERT_FLOAT_EQ(out[static_cast<size_t>(i) * 2 + 1], 0.125f * master) << i;
  }
  EXPECT_FLOAT_EQ(mixer.limiterGain(), 1.f);
}

TEST(AudioMixer, ImportantSoundsTakeOverVoicesFromBackgroundOnes) {
  MixerSettings s;
  s.voices = 4;
  AudioMixer mixer(s);
  std::vector<VoiceId> ally;
  // Distinct clips, so none of them merge; the second is the quietest.
  for (int i = 0; i < 4; ++i)
    ally.push_back(mixer.Play(Flat(0.1f, 44100, AudioPriority::Background), i == 1 ? 0.2f : 0.6f, i == 1 ? 0.2f : 0.6f, false));
  Mix(mixer, 64);
  ASSERT_EQ(mixer.sounding(), 4);

  const VoiceId hit = mixer.Play(Flat(0.1f, 44100, AudioPriority::Important), 0.5f, 0.5f, false);
  EXPECT_NE(hit, 0u);
  EXPECT_TRUE(mixer.playing(hit));
  EXPECT_FALSE(mixer.playing(ally[1])) << "the quietest background voice gave way";
  EXPECT_TRUE(mixer.playing(ally[0]) && mixer.playing(ally[2]) && mixer.playing(ally[3]));
  EXPECT_EQ(mixer.counters().stolen, 1u);

  // Fill the rest with important sounds: a further background shot is refused, an equal one
  // that is louder takes the quietest place.
  for (int i = 0; i < 3; ++i) mixer.Play(Flat(0.1f, 44100, AudioPriority::Important), 0.5f, 0.5f, false);
  EXPECT_EQ(mixer.Play(Flat(0.1f, 44100, AudioPriority::Background), 1, 1, false), 0u);
  EXPECT_EQ(mixer.counters().dropped, 1u);
  EXPECT_EQ(mixer.Play(Flat(0.1f, 44100, AudioPriority::Important), 0.3f, 0.3f, false), 0u)
      << "a quieter equal does not push out a louder one";
  EXPECT_NE(mixer.Play(Flat(0.1f, 44100, AudioPriority::Important), 0.9f, 0.9f, false), 0u);
  EXPECT_EQ(mixer.sounding(), 4);
}

TEST(AudioMixer, TheSameClipStartedWithinAFewMillisecondsIsOneVoice) {
  AudioMixer mixer, single;
  auto clip = Flat(0.2f, 4410);
  const VoiceId a = mixer.Play(clip, 0.5f, 0.5f, false);
  const VoiceId b = mixer.Play(clip, 0.8f, 0.3f, false);
  EXPECT_NE(b, 0u);
  EXPECT_NE(a, b);
  EXPECT_EQ(mixer.sounding(), 1);
  EXPECT_EQ(mixer.counters().merged, 1u);
  single.Play(clip, 0.8f, 0.5f, false);  // the louder of each side
  EXPECT_EQ(Mix(mixer, 200), Mix(single, 200));
  mixer.Stop(b);  // a merged start owns no voice: stopping it leaves the sound alone
  EXPECT_TRUE(mixer.playing(a));

  Mix(mixer, 400);  // 600 frames: past the merge window
  mixer.Play(clip, 0.5f, 0.5f, false);
  EXPECT_EQ(mixer.sounding(), 2) << "a later restart is a voice of its own";
  mixer.Play(Flat(0.2f, 4410), 0.5f, 0.5f, false);
  EXPECT_EQ(mixer.sounding(), 3) << "another clip is never merged";
  AudioMixer loops;
  loops.Play(clip, 1, 1, true);
  loops.Play(clip, 1, 1, true);
  EXPECT_EQ(loops.sounding(), 2) << "loops are never merged";
}

TEST(AudioMixer, StoppedAndTakenOverVoicesFadeInsteadOfClicking) {
  MixerSettings s = Unity();
  s.voices = 1;
  AudioMixer mixer(s);
  const VoiceId v = mixer.Play(Flat(0.5f, 44100, AudioPriority::Background), 1, 1, false);
  Mix(mixer, 32);
  mixer.Stop(v);
  EXPECT_FALSE(mixer.playing(v));
  std::vector<float> out = Mix(mixer, 256);
  EXPECT_GT(out[0], 0.45f) << "no jump to silence";
  float previous = out[0];
  for (size_t i = 2; i < out.size(); i += 2) {
    ASSERT_LE(out[i], previous + 1e-6f) << "falls steadily";
    ASSERT_LE(previous - out[i], 0.02f) << "in small steps";
    previous = out[i];
  }
  EXPECT_EQ(out[out.size() - 2], 0.f) << "and has ended within the buffer";

  mixer.Play(Flat(0.5f, 44100, AudioPriority::Background), 1, 1, false);
  Mix(mixer, 32);
  mixer.Play(Flat(-0.5f, 44100, AudioPriority::Important), 1, 1, false);
  out = Mix(mixer, 4);
  EXPECT_NEAR(out[0], 0.f, 0.02f) << "the old voice's tail and the new voice overlap for a moment";
}

TEST(AudioMixer, PlaybackFollowsTheClipsRateAndLoops) {
  struct Case {
    int clipRate;
    bool loop;
    int soundingFrames;  // of 600 mixed
  };
  const Case cases[] = {{kRate, false, 100}, {kRate / 2, false, 200}, {kRate * 2, false, 50}, {kRate / 2, true, 600}};
  for (const Case& c : cases) {
    AudioMixer mixer;
    const VoiceId v = mixer.Play(Flat(0.3f, 100, AudioPriority::Normal, c.clipRate), 1, 1, c.loop);
    const std::vector<float> out = Mix(mixer, 600);
    int sounding = 0;
    for (size_t i = 0; i < out.size(); i += 2) sounding += out[i] > 0.1f;
    EXPECT_NEAR(sounding, c.soundingFrames, 1) << c.clipRate << (c.loop ? " loop" : "");
    EXPECT_EQ(mixer.playing(v), c.loop) << "a one-shot frees its voice at its end";
  }
}

TEST(AudioMixer, SuspensionSilencesAndHoldsThePlace) {
  AudioMixer mixer(Unity());
  const VoiceId v = mixer.Play(Flat(0.3f, 200), 1, 1, false);
  Mix(mixer, 100);
  mixer.SetSuspended(true);
  EXPECT_EQ(Peak(Mix(mixer, 500)), 0.f);
  mixer.SetSuspended(false);
  EXPECT_TRUE(mixer.playing(v));
  const std::vector<float> out = Mix(mixer, 200);
  EXPECT_FLOAT_EQ(out[2 * 99], 0.3f) << "the rest of the clip plays after the pause";
  EXPECT_EQ(out[2 * 100], 0.f);
}

TEST(AudioMixer, BadInputIsSilentNotFatal) {
  AudioMixer mixer(Unity());
  EXPECT_EQ(mixer.Play(nullptr, 1, 1, false), 0u);
  EXPECT_EQ(mixer.Play(Flat(0.3f, 0), 1, 1, false), 0u) << "an empty clip";
  EXPECT_EQ(mixer.Play(Flat(0.3f, 10, AudioPriority::Normal, 0), 1, 1, false), 0u) << "no sample rate";
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const VoiceId v = mixer.Play(Flat(nan, 50), 1, 1, false);
  mixer.Play(Flat(0.3f, 50), nan, std::numeric_limits<float>::infinity(), false);
  std::vector<float> out = Mix(mixer, 100);
  for (float s : out) ASSERT_TRUE(std::isfinite(s));
  EXPECT_FLOAT_EQ(out[1], 0.3f) << "an infinite gain is full gain, NaN none";
  EXPECT_EQ(out[0], 0.f);
  mixer.SetGains(v, 1, 1);  // on a finished voice
  mixer.Stop(12345);
  mixer.Mix(nullptr, 100);
  mixer.Mix(out.data(), 0);
}

}  // namespace
}  // namespace bl

namespace bl {
namespace {

TEST(AudioMixer, RepeatsOfAClipVaryInPitchWithinItsRange) {
  for (const float variation : {0.f, 0.1f}) {
    AudioMixer mixer(Unity());
    AudioClipData d;
    d.name = "rattle";
    d.samples.assign(1000, 0.5f);
    d.pitchVariation = variation;
    auto clip = std::make_shared<const AudioClipData>(std::move(d));
    std::set<int> lengths;
    for (int i = 0; i < 20; ++i) {
      mixer.Play(clip, 1, 1, false);
      const std::vector<float> out = Mix(mixer, 1500);
      int sounding = 0;
      for (size_t f = 0; f < out.size(); f += 2) sounding += out[f] > 0.1f;
      lengths.insert(sounding);
    }
    if (variation == 0) {
      EXPECT_EQ(lengths, std::set<int>{1000});
    } else {
      EXPECT_GE(lengths.size(), 5u) << "each repeat differs";
      EXPECT_GE(*lengths.begin(), 1000 / 1.1 - 1);
      EXPECT_LE(*lengths.rbegin(), 1000 / 0.9 + 1);
    }
  }
}

}  // namespace
}  // namespace bl

namespace bl {
namespace {

TEST(AudioMixer, AnEndChordDucksTheMusicAndLetsItBack) {
  MixerSettings s = Unity();
  s.duckLevel = 0.25f;
  s.duckSeconds = 0.1f;
  AudioMixer mixer(s);
  AudioClipData loop;
  loop.name = "loop";
  loop.samples.assign(1000, 0.4f);
  loop.bus = AudioBus::Music;
  mixer.Play(std::make_shared<const AudioClipData>(std::move(loop)), 1, 1, true);
  AudioClipData chord;
  chord.name = "chord";
  chord.samples.assign(kRate / 2, 0.f);  // silent itself: what is heard is the loop
  chord.ducksMusic = true;
  auto chordClip = std::make_shared<const AudioClipData>(std::move(chord));
  EXPECT_FLOAT_EQ(Mix(mixer, 100)[0], 0.4f);
  mixer.Play(chordClip, 1, 1, false);
  const std::vector<float> during = Mix(mixer, kRate / 4);
  EXPECT_LT(during[2], 0.4f) << "the glide starts at once";
  EXPECT_GT(during[2], 0.38f) << "without a jump";
  for (size_t i = 2; i < during.size(); i += 2) ASSERT_LE(during[i], during[i - 2] + 1e-6f);
  EXPECT_NEAR(during[during.size() - 2], 0.1f, 1e-4f) << "held at the duck level";
  Mix(mixer, kRate / 4 + kRate / 5);  // the chord ends, the loop comes back
  EXPECT_NEAR(Mix(mixer, 10)[0], 0.4f, 1e-4f);
}

}  // namespace
}  // namespace bl
