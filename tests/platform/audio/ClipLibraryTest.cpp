// The procedural sound clips.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>

#include "platform/audio/ClipLibrary.h"
#include "tests/support/EngineFixture.h"

namespace bl {
namespace {

class ClipLibraryTest : public test::EngineTest {
 protected:
  static float Peak(const char* name) {
    float m = 0;
    for (float v : ClipLibrary::Get().Find(name)->data()->samples) m = std::max(m, std::abs(v));
    return m;
  }
};

TEST_F(ClipLibraryTest, EveryBuiltInClipIsShortAudibleAndInRange) {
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

TEST_F(ClipLibraryTest, ClipsAreSharedAndDeterministic) {
  AudioClipPtr a = ClipLibrary::Get().Find("shot");
  EXPECT_EQ(ClipLibrary::Get().Find("shot"), a) << "one clip, shared";
  const AudioClipData again = ClipLibrary::Synthesize("shot");
  EXPECT_EQ(again.samples, a->data()->samples);
  EXPECT_NE(ClipLibrary::Synthesize("hit").samples, again.samples);
}

TEST_F(ClipLibraryTest, UnknownNamesLogOnceAndAddedClipsAreFound) {
  LogCapture log;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ClipLibrary::Get().Find("explosion"), nullptr);
  EXPECT_EQ(ClipLibrary::Get().Find("Shot"), nullptr) << "names are exact";
  EXPECT_EQ(log.Count("'explosion'"), 1);
  EXPECT_EQ(log.Count("'Shot'"), 1);
  EXPECT_FALSE(ClipLibrary::Get().Has("explosion"));
  AudioClipData d;
  d.name = "explosion";
  d.samples.assign(100, 0.1f);
  ClipLibrary::Get().Add(AudioClip::Make(d));
  ASSERT_NE(ClipLibrary::Get().Find("explosion"), nullptr);
  EXPECT_TRUE(ClipLibrary::Synthesize("explosion").samples.empty());
}

}  // namespace
}  // namespace bl

namespace bl {
namespace {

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
    {"blast", 1.5f, AudioBus::Effects, AudioPriority::Important},
    {"click", 0.1f, AudioBus::Effects, AudioPriority::Important},
    {"win", 2.f, AudioBus::Effects, AudioPriority::Important},
    {"lose", 2.5f, AudioBus::Effects, AudioPriority::Important},
    {"stun", 0.8f, AudioBus::Effects, AudioPriority::Important},
    {"low_health", 0.7f, AudioBus::Effects, AudioPriority::Important},
    {"ambient_battle", 30.f, AudioBus::Music, AudioPriority::Music},
    {"ambient_menu", 30.f, AudioBus::Music, AudioPriority::Music},
};

TEST_F(ClipLibraryTest, EveryClipTheGameNamesIsBuiltInWithItsBusAndPriority) {
  EXPECT_EQ(ClipLibrary::BuiltInNames().size(), std::size(kGameClips)) << "a built-in the table does not know";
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

TEST_F(ClipLibraryTest, LoopsJoinWithoutAStep) {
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

TEST_F(ClipLibraryTest, ClipsSoundDifferentFromEachOther) {
  // Normalised correlation of every pair over their common length: no two events are the same
  // sound at another level.
  const auto& names = ClipLibrary::BuiltInNames();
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

}  // namespace
}  // namespace bl
