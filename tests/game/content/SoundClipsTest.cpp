// The game's sound clips: every name the game asks for, its bus and priority, lengths and levels,
// loops that join, clips that differ, and a storm of them through the mixer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "content/SoundClips.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/ClipLibrary.h"
#include "tests/support/EngineFixture.h"

namespace bl {
namespace {

class SoundClipsTest : public test::EngineTest {
 protected:
  SoundClipsTest() { content::RegisterSoundClips(); }
  static float Peak(const char* name) {
    float m = 0;
    for (float v : ClipLibrary::Get().Find(name)->data()->samples) m = std::max(m, std::abs(v));
    return m;
  }
};

TEST_F(SoundClipsTest, EveryClipIsShortAudibleAndInRange) {
  for (const char* name : {"shot", "shotgun", "minigun", "hit", "coin", "click", "win", "lose"}) {
    AudioClipPtr c = ClipLibrary::Get().Find(name);
    ASSERT_NE(c, nullptr) << name;
    EXPECT_EQ(c->name(), name);
    EXPECT_GT(c->length(), 0.02f) << name;
    EXPECT_LT(c->length(), 2.f) << name;
    float peak = 0;
    for (float v : c->data()->samples) {
      ASSERT_TRUE(std::isfinite(v)) << name;
      peak = std::max(peak, std::abs(v));
    }
    EXPECT_GT(peak, 0.5f) << name;
    EXPECT_LE(peak, 1.f) << name;
  }
  EXPECT_LT(ClipLibrary::Get().Find("minigun")->length(), ClipLibrary::Get().Find("shotgun")->length())
      << "a rapid-fire shot is shorter than a heavy one";
}

// Every clip the game names, with what it is for.
struct Expect {
  const char* name;
  float maxSeconds;
  AudioBus bus;
  uint8_t priority;
};
const Expect kGameClips[] = {
    {"shot", 0.5f, AudioBus::Effects, AudioPriority::Normal},
    {"minigun", 0.2f, AudioBus::Effects, AudioPriority::Normal},
    {"shotgun", 0.8f, AudioBus::Effects, AudioPriority::Normal},
    {"allyshot", 0.5f, AudioBus::Effects, AudioPriority::Background},
    {"hit", 0.3f, AudioBus::Effects, AudioPriority::Important},
    {"monster_death", 0.8f, AudioBus::Effects, AudioPriority::Important},
    {"split", 0.8f, AudioBus::Effects, AudioPriority::Important},
    {"wall_hit", 0.5f, AudioBus::Effects, AudioPriority::Normal},
    {"wall_break", 1.2f, AudioBus::Effects, AudioPriority::Important},
    {"prop_break", 0.8f, AudioBus::Effects, AudioPriority::Important},
    {"pickup", 0.8f, AudioBus::Effects, AudioPriority::Important},
    {"coin", 0.6f, AudioBus::Effects, AudioPriority::Important},
    {"coin_drop", 0.4f, AudioBus::Effects, AudioPriority::Important},
    {"coin_tick", 0.1f, AudioBus::Effects, AudioPriority::Important},
    {"blast", 1.5f, AudioBus::Effects, AudioPriority::Important},
    {"click", 0.1f, AudioBus::Effects, AudioPriority::Important},
    {"win", 2.f, AudioBus::Effects, AudioPriority::Important},
    {"lose", 2.5f, AudioBus::Effects, AudioPriority::Important},
    {"stun", 0.8f, AudioBus::Effects, AudioPriority::Important},
    {"low_health", 0.7f, AudioBus::Effects, AudioPriority::Important},
    {"ambient_battle", 30.f, AudioBus::Music, AudioPriority::Music},
    {"ambient_menu", 30.f, AudioBus::Music, AudioPriority::Music},
};

TEST_F(SoundClipsTest, EveryClipTheGameNamesIsRegisteredWithItsBusAndPriority) {
  EXPECT_EQ(content::SoundClipNames().size(), std::size(kGameClips)) << "a built-in the table does not know";
  for (const Expect& e : kGameClips) {
    AudioClipPtr c = ClipLibrary::Get().Find(e.name);
    ASSERT_NE(c, nullptr) << e.name;
    EXPECT_TRUE(ClipLibrary::Get().Has(e.name)) << e.name;
    EXPECT_GT(c->length(), 0.02f) << e.name;
    EXPECT_LE(c->length(), e.maxSeconds) << e.name;
    EXPECT_EQ(c->data()->bus, e.bus) << e.name;
    EXPECT_EQ(c->data()->priority, e.priority) << e.name;
    const std::string name = e.name;
    EXPECT_EQ(c->data()->ducksMusic, name == "win" || name == "lose") << e.name << ": only end chords duck the loop";
    const std::vector<float>& s = c->data()->samples;
    float peak = 0;
    double square = 0;
    for (float v : s) {
      ASSERT_TRUE(std::isfinite(v)) << e.name;
      peak = std::max(peak, std::abs(v));
      square += static_cast<double>(v) * v;
    }
    EXPECT_GT(peak, 0.3f) << e.name;
    EXPECT_LE(peak, 0.95f) << e.name << ": headroom for the mix";
    EXPECT_GT(std::sqrt(square / static_cast<double>(s.size())), 0.01) << e.name << " is mostly silence";
    if (e.bus == AudioBus::Effects) {
      EXPECT_LT(std::abs(s.back()), 1e-3f) << e.name << " ends on a click";
    }
  }
  EXPECT_LT(Peak("allyshot"), Peak("shot")) << "allies' shots are softer than the gunner's";
}

TEST_F(SoundClipsTest, LoopsJoinWithoutAStep) {
  for (const char* name : {"ambient_battle", "ambient_menu"}) {
    const AudioClipPtr clip = ClipLibrary::Get().Find(name);
    const std::vector<float>& s = clip->data()->samples;
    ASSERT_GT(clip->length(), 4.f) << name << ": long enough not to sound like a loop";
    // The step across the seam is an ordinary one: no bigger than a few average steps inside.
    double steps = 0;
    for (size_t i = 1; i < s.size(); ++i) steps += std::abs(s[i] - s[i - 1]);
    const double average = steps / static_cast<double>(s.size() - 1);
    EXPECT_LE(std::abs(s.front() - s.back()), 4 * average) << name;
  }
}

TEST_F(SoundClipsTest, ClipsSoundDifferentFromEachOther) {
  // Normalised correlation of every pair over their common length: no two events are the same
  // sound at another level.
  const std::vector<std::string> names(content::SoundClipNames().begin(), content::SoundClipNames().end());
  for (size_t a = 0; a < names.size(); ++a)
    for (size_t b = a + 1; b < names.size(); ++b) {
      const auto& x = ClipLibrary::Get().Find(names[a])->data()->samples;
      const auto& y = ClipLibrary::Get().Find(names[b])->data()->samples;
      const size_t n = std::min(x.size(), y.size());
      double xy = 0, xx = 0, yy = 0;
      for (size_t i = 0; i < n; ++i) {
        xy += static_cast<double>(x[i]) * y[i];
        xx += static_cast<double>(x[i]) * x[i];
        yy += static_cast<double>(y[i]) * y[i];
      }
      EXPECT_LT(std::abs(xy) / std::sqrt(xx * yy + 1e-12), 0.9) << names[a] << " and " << names[b];
    }
}


constexpr int kRate = 44100;
constexpr int kTenMs = kRate / 100;

std::shared_ptr<const AudioClipData> BuiltIn(const char* name) {
  content::RegisterSoundClips();
  return std::make_shared<const AudioClipData>(ClipLibrary::Synthesize(name, kRate));
}

// Without the master's headroom, so levels read straight off the clips.
MixerSettings Unity() {
  MixerSettings s;
  s.masterGain = 1;
  s.levelerSeconds = 0;
  return s;
}

std::vector<float> Mix(AudioMixer& m, int frames) {
  std::vector<float> out(static_cast<size_t>(frames) * 2, 7.f);
  m.Mix(out.data(), frames);
  return out;
}

float Peak(const std::vector<float>& s) {
  float p = 0;
  for (float v : s) p = std::max(p, std::abs(v));
  return p;
}

TEST(SoundClips, ThirtyShotsASecondWithHitsStayUnderFullScaleWithoutFlatTops) {
  AudioMixer mixer(Unity());  // the loudest the master can be
  auto shot = BuiltIn("shot"), hit = BuiltIn("hit"), minigun = BuiltIn("minigun");
  std::vector<float> out;
  float lowestLimiterGain = 1;
  // Two seconds in 10 ms device buffers: a rifle shot every 1/30 s, a minigun round in between,
  // and a hit every 50 ms, each at full gain with a little panning.
  for (int buffer = 0; buffer < 200; ++buffer) {
    const int ms = buffer * 10;
    if (ms * 30 / 1000 != (ms + 10) * 30 / 1000) mixer.Play(shot, 1.f, 0.9f, false);
    if (buffer % 3 == 1) mixer.Play(minigun, 0.8f, 1.f, false);
    if (buffer % 5 == 2) mixer.Play(hit, 1.f, 1.f, false);
    const std::vector<float> part = Mix(mixer, kTenMs);
    out.insert(out.end(), part.begin(), part.end());
    lowestLimiterGain = std::min(lowestLimiterGain, mixer.limiterGain());
  }
  const float peak = Peak(out);
  double square = 0;
  for (float v : out) {
    ASSERT_TRUE(std::isfinite(v));
    square += static_cast<double>(v) * v;
  }
  const double rms = std::sqrt(square / static_cast<double>(out.size()));
  EXPECT_LE(peak, 1.f);
  EXPECT_LE(peak, mixer.settings().limiterCeiling + 1e-6f);
  EXPECT_LT(lowestLimiterGain, 0.8f) << "the sum went well past full scale: the limiter had work to do";
  EXPECT_GT(rms, 0.08) << "turned down, not crushed to silence";

  // A hard clip shows as runs of samples stuck at the same extreme value.
  int longestRun = 0, run = 0, nearCeiling = 0;
  for (size_t i = 0; i < out.size(); i += 2) {
    const float a = std::abs(out[i]);
    nearCeiling += a > 0.98f * peak;
    run = (a > 0.995f * peak && i >= 2 && std::abs(out[i - 2]) > 0.995f * peak) ? run + 1 : 0;
    longestRun = std::max(longestRun, run);
  }
  EXPECT_LT(longestRun, 3) << "flat-topped";
  EXPECT_LT(nearCeiling, static_cast<int>(out.size() / 2 / 500)) << "pinned at the ceiling";
}

}  // namespace
}  // namespace bl

namespace bl {
namespace {

TEST(SoundClips, CoinsLandingTogetherRingOnceNotInARoar) {
  // A splitter's children dying in one moment: seven kills' coins within a few frames.
  AudioMixer mixer(Unity());
  auto coins = BuiltIn("coin_drop");
  for (int i = 0; i < 7; ++i) {
    mixer.Play(coins, 0.8f, 0.8f, false);
    Mix(mixer, kRate / 100);  // 10 ms apart
  }
  EXPECT_EQ(mixer.counters().played, 1u);
  EXPECT_EQ(mixer.counters().merged, 6u);
  Mix(mixer, kRate / 5);
  mixer.Play(coins, 0.8f, 0.8f, false);
  EXPECT_EQ(mixer.counters().played, 2u) << "a later kill rings again";
}

}  // namespace
}  // namespace bl

namespace bl {
namespace {

// A biquad of the RBJ cookbook (high-pass or high shelf), run over a signal.
struct Biquad {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  static Biquad HighPass(double fs, double hz, double q) {
    const double w = 2 * 3.14159265358979 * hz / fs, alpha = std::sin(w) / (2 * q), c = std::cos(w), a0 = 1 + alpha;
    return {(1 + c) / 2 / a0, -(1 + c) / a0, (1 + c) / 2 / a0, -2 * c / a0, (1 - alpha) / a0};
  }
  static Biquad Shelf(double fs, double hz, double db, double q) {
    const double a = std::pow(10, db / 40), w = 2 * 3.14159265358979 * hz / fs, c = std::cos(w);
    const double s = 2 * std::sqrt(a) * std::sin(w) / (2 * q), a0 = (a + 1) - (a - 1) * c + s;
    return {a * ((a + 1) + (a - 1) * c + s) / a0, -2 * a * ((a - 1) + (a + 1) * c) / a0,
            a * ((a + 1) + (a - 1) * c - s) / a0, 2 * ((a - 1) - (a + 1) * c) / a0, ((a + 1) - (a - 1) * c - s) / a0};
  }
  std::vector<double> Run(const std::vector<double>& x) const {
    std::vector<double> y(x.size());
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (size_t i = 0; i < x.size(); ++i) {
      y[i] = b0 * x[i] + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
      x2 = x1, x1 = x[i], y2 = y1, y1 = y[i];
    }
    return y;
  }
};

double Energy(const std::vector<double>& x) {
  double e = 0;
  for (double v : x) e += v * v;
  return e;
}

TEST(SoundClips, EveryClipKeepsItsWeightThroughAPhoneSpeaker) {
  // A phone's speaker plays next to nothing below about 400 Hz: a 2nd-order high-pass there
  // stands in for it. Loudness as heard (K-weighted, as in loudness meters) may fall by 6 dB at most.
  content::RegisterSoundClips();
  for (std::string_view name : content::SoundClipNames()) {
    const AudioClipData clip = ClipLibrary::Synthesize(name, kRate);
    const double fs = clip.sampleRate;
    std::vector<double> x(clip.samples.begin(), clip.samples.end());
    const Biquad shelf = Biquad::Shelf(fs, 1681.97, 4.0, 0.7072), rumble = Biquad::HighPass(fs, 38.135, 0.5003);
    const Biquad speaker = Biquad::HighPass(fs, 400, 1 / std::sqrt(2.0));
    const double heard = Energy(rumble.Run(shelf.Run(x)));
    const double onPhone = Energy(rumble.Run(shelf.Run(speaker.Run(x))));
    const double lossDb = 10 * std::log10(heard / std::max(onPhone, 1e-30));
    EXPECT_LE(lossDb, 6.0) << name << " loses " << lossDb << " dB through a phone's speaker";
  }
}

}  // namespace
}  // namespace bl
