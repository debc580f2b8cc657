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

// Each call creates a separate clip object, even though the name is the same. Tests that need
// several voices at once depend on this, because starts of one shared clip can merge. The constant
// value makes the expected output simply value times gain.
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
  s.highPassHz = 0;  // and no high-pass or leveler, so a flat clip stays flat
  s.levelerSeconds = 0;
  return s;
}

// The output is interleaved stereo, two floats per frame: even indices are left and odd ones
// right. Tests that step by 2 from index 0 read the left side.
std::vector<float> Mix(AudioMixer& m, int frames) {
  std::vector<float> out(static_cast<size_t>(frames) * 2, 7.f);  // 7: must all be overwritten
  m.Mix(out.data(), frames);
  return out;
}

// NaN samples are passed over, because std::max keeps p when the comparison with NaN is false.
// Callers that care about NaN have to test for it separately.
float Peak(const std::vector<float>& s) {
  float p = 0;
  for (float v : s) p = std::max(p, std::abs(v));
  return p;
}

TEST(AudioMixer, QuietMixesPassUntouched) {
  MixerSettings s;
  s.highPassHz = 0;
  s.levelerSeconds = 0;
  AudioMixer mixer(s);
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

  // The samples have the same level as the background clips, so priority and gain alone decide who
  // gives way.
  const VoiceId hit = mixer.Play(Flat(0.1f, 44100, AudioPriority::Important), 0.5f, 0.5f, false);
  EXPECT_NE(hit, 0u);
  EXPECT_TRUE(mixer.playing(hit));
  EXPECT_FALSE(mixer.playing(ally[1])) << "the quietest background voice gave way";
  EXPECT_TRUE(mixer.playing(ally[0]) && mixer.playing(ally[2]) && mixer.playing(ally[3]));
  EXPECT_EQ(mixer.counters().stolen, 1u);

  // Fill the rest with important sounds: a further background shot is refused, an equal one
  // that is louder takes the quietest place.
  for (int i = 0; i < 3; ++i) mixer.Play(Flat(0.1f, 44100, AudioPriority::Important), 0.5f, 0.5f, false);
  // Four important voices at gain 0.5 now hold all the places. Even at full gain the background
  // clip gets id 0, because priority is weighed before loudness.
  EXPECT_EQ(mixer.Play(Flat(0.1f, 44100, AudioPriority::Background), 1, 1, false), 0u);
  EXPECT_EQ(mixer.counters().dropped, 1u);
  EXPECT_EQ(mixer.Play(Flat(0.1f, 44100, AudioPriority::Important), 0.3f, 0.3f, false), 0u)
      << "a quieter equal does not push out a louder one";
  // Louder than the 0.5 of its equals, so it replaces one of them and the number of voices stays
  // at four.
  EXPECT_NE(mixer.Play(Flat(0.1f, 44100, AudioPriority::Important), 0.9f, 0.9f, false), 0u);
  EXPECT_EQ(mixer.sounding(), 4);
}

TEST(AudioMixer, TheSameClipStartedWithinAFewMillisecondsIsOneVoice) {
  AudioMixer mixer(Unity()), single(Unity());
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
  std::vector<float> out = Mix(mixer, kRate / 40);  // 25 ms
  EXPECT_GT(out[0], 0.45f) << "no jump to silence";
  float previous = out[0];
  int falling = 0;
  for (size_t i = 2; i < out.size(); i += 2) {
    ASSERT_LE(out[i], previous + 1e-6f) << "falls steadily";
    ASSERT_LE(previous - out[i], 0.5f / (kRate * 0.005f)) << "over at least 5 ms";
    falling += out[i] > 0;
    previous = out[i];
  }
  EXPECT_LE(falling, kRate / 50) << "and over at most 20 ms";
  EXPECT_EQ(out[out.size() - 2], 0.f) << "and has ended within the buffer";

  mixer.Play(Flat(0.5f, 44100, AudioPriority::Background), 1, 1, false);
  Mix(mixer, 32);
  mixer.Play(Flat(-0.5f, 44100, AudioPriority::Important), 1, 1, false);
  out = Mix(mixer, 4);
  EXPECT_NEAR(out[0], 0.f, 0.02f) << "the old voice's tail and the new voice overlap for a moment";
  const std::vector<float> later = Mix(mixer, kRate / 20);
  EXPECT_FLOAT_EQ(later[later.size() - 2], -0.5f) << "then only the new voice sounds";
}

TEST(AudioMixer, PlaybackFollowsTheClipsRateAndLoops) {
  struct Case {
    int clipRate;
    bool loop;
    int soundingFrames;  // of 600 mixed
  };
  // A loop fades in over its first 10 ms (441 frames): a third of the way up it passes 0.1.
  const Case cases[] = {{kRate, false, 100}, {kRate / 2, false, 200}, {kRate * 2, false, 50}, {kRate / 2, true, 600 - 147}};
  for (const Case& c : cases) {
    AudioMixer mixer(Unity());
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
  const VoiceId v = mixer.Play(Flat(0.3f, kRate), 1, 1, false);
  Mix(mixer, 100);
  mixer.SetSuspended(true);
  EXPECT_FALSE(mixer.FadedOut());
  const std::vector<float> fading = Mix(mixer, kRate / 50);
  EXPECT_GT(fading[0], 0.29f) << "fades, does not cut";
  EXPECT_EQ(fading[fading.size() - 2], 0.f) << "silent within 20 ms";
  EXPECT_TRUE(mixer.FadedOut());
  EXPECT_EQ(Peak(Mix(mixer, 500)), 0.f);
  mixer.SetSuspended(false);
  EXPECT_TRUE(mixer.playing(v));
  const std::vector<float> back = Mix(mixer, kRate / 50);
  EXPECT_LT(back[0], 0.01f) << "fades back in";
  EXPECT_FLOAT_EQ(back[back.size() - 2], 0.3f) << "the clip goes on where it was";
  // Its full second: 100 frames before, 20 ms of fade out, 20 ms since; the rest is still to come.
  const std::vector<float> rest = Mix(mixer, kRate);
  int sounding = 0;
  for (size_t i = 0; i < rest.size(); i += 2) sounding += rest[i] > 0.1f;
  EXPECT_NEAR(sounding, kRate - 100 - kRate / 50 - kRate / 50, 2);
}

TEST(AudioMixer, BadInputIsSilentNotFatal) {
  AudioMixer mixer(Unity());
  EXPECT_EQ(mixer.Play(nullptr, 1, 1, false), 0u);
  EXPECT_EQ(mixer.Play(Flat(0.3f, 0), 1, 1, false), 0u) << "an empty clip";
  EXPECT_EQ(mixer.Play(Flat(0.3f, 10, AudioPriority::Normal, 0), 1, 1, false), 0u) << "no sample rate";
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const VoiceId v = mixer.Play(Flat(nan, 50), 1, 1, false);
  // Played together with the NaN clip, so the output also shows that one bad voice does not spoil
  // another in the same mix.
  mixer.Play(Flat(0.3f, 50), nan, std::numeric_limits<float>::infinity(), false);
  std::vector<float> out = Mix(mixer, 100);
  for (float s : out) ASSERT_TRUE(std::isfinite(s));
  EXPECT_FLOAT_EQ(out[1], 0.3f) << "an infinite gain is full gain, NaN none";
  EXPECT_EQ(out[0], 0.f);
  // The calls from here to the end have no result to check; returning normally is the whole test.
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
    // Holds the distinct playing lengths in frames, so its size tells how many different pitches
    // were heard.
    std::set<int> lengths;
    for (int i = 0; i < 20; ++i) {
      mixer.Play(clip, 1, 1, false);
      // Longer than the slowest repeat, about 1111 frames, so each one ends before the next starts
      // and they neither overlap nor merge.
      const std::vector<float> out = Mix(mixer, 1500);
      int sounding = 0;
      for (size_t f = 0; f < out.size(); f += 2) sounding += out[f] > 0.1f;
      lengths.insert(sounding);
    }
    if (variation == 0) {
      EXPECT_EQ(lengths, std::set<int>{1000});
    } else {
      EXPECT_GE(lengths.size(), 5u) << "each repeat differs";
      // Pitch changes the playing speed: 10% faster gives 1000 / 1.1, about 909 frames, and 10%
      // slower 1000 / 0.9, about 1111. One frame of slack allows for rounding at the end.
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
  Mix(mixer, kRate / 2);  // the music loop's fade in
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

namespace bl {
namespace {

// The largest step between neighbouring samples of one channel.
float LargestStep(const std::vector<float>& out, int channel) {
  float m = 0;
  for (size_t i = 2 + static_cast<size_t>(channel); i < out.size(); i += 2) m = std::max(m, std::abs(out[i] - out[i - 2]));
  return m;
}

TEST(AudioMixer, EveryGainChangeGlidesOverAFewMilliseconds) {
  // A flat loop makes any step in gain a step in the output. Each change, at once after the last
  // or mid-glide, must spread over 5 to 20 ms.
  struct Change {
    float left, right;
    const char* what;
  };
  const Change changes[] = {{0.f, 0.f, "mute"}, {1.f, 1.f, "unmute"}, {0.3f, 1.f, "a slider drag"},
                            {1.f, 0.2f, "a pan across"}, {0.5f, 0.5f, "back to centre"}};
  AudioMixer mixer(Unity());
  const VoiceId v = mixer.Play(Flat(0.5f, kRate), 1, 1, true);
  std::vector<float> out = Mix(mixer, kRate / 20);
  EXPECT_LE(LargestStep(out, 0), 0.5f / (kRate * 0.005f)) << "the loop fades in";
  const float allowed = 0.5f / (kRate * 0.005f) + 1e-5f;  // the whole change in 5 ms at the least
  float previousLeft = 1.f;
  for (const Change& c : changes) {
    mixer.SetGains(v, c.left, c.right);
    const std::vector<float> part = Mix(mixer, kRate / 25);  // 40 ms
    std::vector<float> joined = {out[out.size() - 2], out[out.size() - 1]};
    joined.insert(joined.end(), part.begin(), part.end());
    EXPECT_LE(LargestStep(joined, 0), allowed) << c.what;
    EXPECT_LE(LargestStep(joined, 1), allowed) << c.what;
    EXPECT_FLOAT_EQ(part[part.size() - 2], 0.5f * c.left) << c.what << ": arrived";
    EXPECT_FLOAT_EQ(part[part.size() - 1], 0.5f * c.right) << c.what;
    if (c.left != previousLeft) {
      int gliding = 0;
      for (size_t i = 0; i < part.size(); i += 2) gliding += part[i] != part[part.size() - 2];
      EXPECT_LE(gliding, kRate / 50) << c.what << ": within 20 ms";
    }
    previousLeft = c.left;
    out = part;
  }
  // Changed again mid-glide: still no step.
  mixer.SetGains(v, 0, 0);
  const std::vector<float> half = Mix(mixer, kRate / 400);
  mixer.SetGains(v, 1, 1);
  std::vector<float> joined = half;
  const std::vector<float> more = Mix(mixer, kRate / 25);
  joined.insert(joined.end(), more.begin(), more.end());
  EXPECT_LE(LargestStep(joined, 0), allowed);
}

TEST(AudioMixer, TheMasterHighPassTakesTheRumbleAndKeepsTheMidRange) {
  AudioMixer mixer;  // the game's settings
  auto sine = [](float hz) {
    AudioClipData d;
    d.name = "sine";
    for (int i = 0; i < kRate; ++i) d.samples.push_back(0.3f * std::sin(6.2831853f * hz * static_cast<float>(i) / kRate));
    return std::make_shared<const AudioClipData>(std::move(d));
  };
  MixerSettings noLeveler;
  noLeveler.levelerSeconds = 0;
  auto level = [&](float hz) {
    AudioMixer m(noLeveler);
    m.Play(sine(hz), 1, 1, false);
    Mix(m, kRate / 2);  // settle
    return Peak(Mix(m, kRate / 4));
  };
  const float master = mixer.settings().masterGain;
  EXPECT_LT(level(25), 0.3f * master * 0.4f) << "25 Hz: under a phone's, and most speakers', range";
  EXPECT_GT(level(1000), 0.3f * master * 0.98f) << "1 kHz passes";
  EXPECT_GT(level(300), 0.3f * master * 0.9f) << "gently: 300 Hz hardly touched";
}

}  // namespace
}  // namespace bl

namespace bl {
namespace {

TEST(AudioMixer, TheLevelerBringsQuietAndLoudMixesTowardOneLoudnessAndHoldsThroughSilence) {
  MixerSettings s;
  s.highPassHz = 0;
  const float target = s.levelerTarget;
  auto rmsAfter = [&](float level, float seconds) {
    AudioMixer m(s);
    m.Play(Flat(level, kRate), 1, 1, true);  // 1 s loop of a flat level: RMS = level x master
    std::vector<float> out;
    for (int i = 0; i < static_cast<int>(seconds * 100); ++i) out = Mix(m, kTenMs);
    double sq = 0;
    for (float v : out) sq += static_cast<double>(v) * v;
    return static_cast<float>(std::sqrt(sq / static_cast<double>(out.size())));
  };
  const float master = s.masterGain;
  const float quiet = 0.6f * target / master, loud = 1.6f * target / master;
  EXPECT_NEAR(rmsAfter(quiet, 0.05f), quiet * master, 0.01f) << "at first it passes as it is";
  EXPECT_NEAR(rmsAfter(quiet, 20), target, 0.01f) << "a quiet mix is raised to the target";
  EXPECT_NEAR(rmsAfter(loud, 20), target, 0.01f) << "a loud one lowered";
  const float whisper = 0.3f * target / master;
  EXPECT_NEAR(rmsAfter(whisper, 20), whisper * master * s.levelerRange, 0.002f) << "no more than its range";

  // Through silence the gain holds: the next sound is not blasted in at full boost.
  AudioMixer m(s);
  const VoiceId v = m.Play(Flat(loud, kRate), 1, 1, true);
  for (int i = 0; i < 2000; ++i) Mix(m, kTenMs);
  m.Stop(v);
  for (int i = 0; i < 1000; ++i) Mix(m, kTenMs);
  m.Play(Flat(loud, kRate), 1, 1, true);
  Mix(m, kRate / 20);
  const std::vector<float> after = Mix(m, kTenMs);
  EXPECT_NEAR(after[0], target, 0.01f) << "it comes back where it left off";
}

}  // namespace
}  // namespace bl

namespace bl {
namespace {

TEST(AudioMixer, MusicHandsOverInACrossfadeAndCarriesOnWhereItStopped) {
  MixerSettings s = Unity();
  AudioMixer mixer(s);
  // A ramp of a loop, so the place in it can be read off the output.
  auto loop = [](const char* name) {
    AudioClipData d;
    d.name = name;
    d.bus = AudioBus::Music;
    for (int i = 0; i < kRate * 4; ++i) d.samples.push_back(0.1f + 0.4f * static_cast<float>(i) / (kRate * 4.f));
    return std::make_shared<const AudioClipData>(std::move(d));
  };
  const auto battle = loop("battle"), menu = loop("menu");
  VoiceId v = mixer.Play(battle, 1, 1, true);
  Mix(mixer, kRate);  // one second in
  const float before = Mix(mixer, 1)[0];
  // A level ends: its loop stops as the menu's starts.
  mixer.Stop(v);
  const VoiceId m = mixer.Play(menu, 1, 1, true);
  const std::vector<float> handover = Mix(mixer, kRate);
  float lowest = 1;
  for (size_t i = 0; i < handover.size(); i += 2) lowest = std::min(lowest, handover[i]);
  EXPECT_GT(lowest, 0.5f * 0.1f) << "no hole between the two loops";
  EXPECT_LE(LargestStep(handover, 0), 1.f / (kRate * 0.005f)) << "and no step";
  // The next level: the battle's loop goes on where it stopped (plus the tail heard meanwhile).
  mixer.Stop(m);
  v = mixer.Play(battle, 1, 1, true);
  Mix(mixer, kRate);  // both fades done
  const float resumed = Mix(mixer, 1)[0];
  const float oneSecond = 0.4f / 4.f;
  EXPECT_GT(resumed, before + oneSecond) << "not from its start";
  EXPECT_NEAR(resumed, before + 2.f * oneSecond, 0.6f * oneSecond) << "from where it stopped, plus its fade and this second";
}

}  // namespace
}  // namespace bl
