// The clip registry: recipes made once and shared, unknown names, clips added to one engine; and
// the synthesis primitives recipes are made of.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/ClipLibrary.h"
#include "platform/audio/Synth.h"
#include "tests/support/EngineFixture.h"

namespace bl {
namespace {

class ClipLibraryTest : public test::EngineTest {};

std::atomic<int> madeCount{0};

AudioClipData Beep(int rate) {
  ++madeCount;
  AudioClipData d;
  d.sampleRate = rate;
  synth::Canvas c{d.samples, rate};
  synth::Tone(c, {0, 0.05f, 880, 880, 0.5f});
  d.priority = AudioPriority::Important;
  return d;
}

TEST_F(ClipLibraryTest, RecipesAreMadeOnceSharedAndDeterministic) {
  ClipLibrary::Register("test_beep", &Beep);
  madeCount = 0;
  AudioClipPtr a = ClipLibrary::Get().Find("test_beep");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->name(), "test_beep");
  EXPECT_EQ(madeCount.load(), 0) << "taking a clip makes no data yet";
  EXPECT_EQ(a->data()->priority, AudioPriority::Important) << "the recipe's own settings";
  EXPECT_NEAR(a->length(), 0.05f, 0.001f);
  EXPECT_EQ(ClipLibrary::Get().Find("test_beep"), a) << "one clip, shared";
  engine.reset();  // the next engine of the process shares the made clip
  engine = std::make_unique<Engine>();
  EXPECT_EQ(ClipLibrary::Get().Find("test_beep"), a);
  EXPECT_LE(madeCount.load(), 1);
  EXPECT_EQ(ClipLibrary::Synthesize("test_beep").samples, a->data()->samples);
  EXPECT_EQ(ClipLibrary::Synthesize("test_beep", 22050).sampleRate, 22050);
  const std::vector<std::string> names = ClipLibrary::RecipeNames();
  EXPECT_NE(std::find(names.begin(), names.end(), "test_beep"), names.end());
}

// A lazy clip asked for its data from several threads at once makes it once, under its own name.
TEST(LazyClip, IsMadeOnceOnFirstUseFromAnyThread) {
  std::atomic<int> made{0};
  AudioClipPtr clip = AudioClip::MakeLazy("lazy", [&made] {
    ++made;
    AudioClipData d = Beep(8000);
    d.name = "another";
    return d;
  });
  EXPECT_EQ(clip->name(), "lazy");
  std::vector<std::thread> readers;
  std::atomic<int> heard{0};
  for (int i = 0; i < 4; ++i) readers.emplace_back([&] { heard += clip->data()->samples.empty() ? 0 : 1; });
  for (std::thread& t : readers) t.join();
  EXPECT_EQ(made.load(), 1);
  EXPECT_EQ(heard.load(), 4);
  EXPECT_EQ(clip->data()->name, "lazy");
  EXPECT_NEAR(clip->length(), 0.05f, 0.001f);
  EXPECT_EQ(clip->sampleRate(), 8000);
}

TEST_F(ClipLibraryTest, UnknownNamesLogOnceAndAddedClipsAreFound) {
  LogCapture log;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ClipLibrary::Get().Find("explosion"), nullptr);
  EXPECT_EQ(ClipLibrary::Get().Find("Explosion"), nullptr) << "names are exact";
  EXPECT_EQ(log.Count("'explosion'"), 1);
  EXPECT_EQ(log.Count("'Explosion'"), 1);
  EXPECT_FALSE(ClipLibrary::Get().Has("explosion"));
  AudioClipData d;
  d.name = "explosion";
  d.samples.assign(100, 0.1f);
  ClipLibrary::Get().Add(AudioClip::Make(d));
  ASSERT_NE(ClipLibrary::Get().Find("explosion"), nullptr);
  EXPECT_TRUE(ClipLibrary::Get().Has("explosion"));
  EXPECT_TRUE(ClipLibrary::Synthesize("explosion").samples.empty()) << "added, not a recipe";
}

// The energy of `s` in a band, by correlation with sines (enough for a test's few bins).
double BandEnergy(const std::vector<float>& s, int rate, float lowHz, float highHz) {
  double total = 0;
  for (float f = lowHz; f <= highHz; f += 25.f) {
    double re = 0, im = 0;
    for (size_t i = 0; i < s.size(); ++i) {
      const double ph = 2 * 3.14159265358979 * f * static_cast<double>(i) / rate;
      re += s[i] * std::cos(ph);
      im += s[i] * std::sin(ph);
    }
    total += re * re + im * im;
  }
  return total;
}

TEST(Synth, BandBurstsSitInTheirBandAndSaturationAddsHarmonics) {
  constexpr int kRate = 44100;
  std::vector<float> band;
  synth::Canvas c{band, kRate};
  synth::Noise n{synth::Seed("band")};
  synth::BandBurst(c, {0, 0.2f, 0.8f, 0.001f, 0.1f, 1200, 1200, 3}, n);
  ASSERT_FALSE(band.empty());
  EXPECT_GT(BandEnergy(band, kRate, 1000, 1400), 5 * BandEnergy(band, kRate, 100, 500));
  for (float v : band) ASSERT_TRUE(std::isfinite(v));

  std::vector<float> low;
  synth::Canvas d{low, kRate};
  synth::Tone(d, {0, 0.2f, 80, 80, 0.9f, 0.002f, 10.f});
  const double before = BandEnergy(low, kRate, 240, 240);
  synth::Saturate(low, 3.f);
  EXPECT_GT(BandEnergy(low, kRate, 240, 240), 10 * before) << "the third harmonic of 80 Hz appears";
  EXPECT_NEAR(synth::PeakOf(low), 0.9f, 0.05f) << "the level is kept";

  synth::Normalize(low, 0.5f, false);
  EXPECT_NEAR(synth::PeakOf(low), 0.5f, 1e-4f);
  EXPECT_EQ(low.back(), 0.f) << "a one-shot ends on silence";
  EXPECT_NEAR(synth::Note(12), 880.f, 0.01f);
}

}  // namespace
}  // namespace bl
