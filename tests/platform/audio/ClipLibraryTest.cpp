// The procedural sound clips.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/ClipLibrary.h"
#include "tests/support/EngineFixture.h"

namespace bl {
namespace {

class ClipLibraryTest : public test::EngineTest {};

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
