// Particle effects: play from the start, stop, their end, scale, and their billboards.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/RenderSystem.h"
#include "tests/support/EngineFixture.h"

namespace bl {
namespace {

// Plays a small particle burst and checks its particle count, its playing state and the billboards
// it adds to the draw list. The fixture places one effect at (0, 0, 10) in front of a camera and
// gives it ten particles, but does not start it. Tests adjust the burst before or during play and
// advance it with Frames, where 60 frames make a second. The counts are read straight from the
// effect, while billboards are looked at only after a frame.
class ParticleEffectTest : public test::EngineTest {
 protected:
  ParticleEffectTest() : scene(&MakeScene()) {
    scene->CreateObject("Camera").AddComponent<Camera>();
    GameObject& o = scene->CreateObject("Sparks");
    o.transform().SetPosition({0, 0, 10});
    fx = &o.AddComponent<ParticleEffect>();
    fx->burst.count = 10;
    // Equal minimum and maximum remove the random spread, so the whole burst dies at the same
    // moment and the end can be timed in frames.
    fx->burst.lifetimeMin = fx->burst.lifetimeMax = 0.5f;
    fx->burst.duration = 0.1f;
  }
  Scene* scene;
  ParticleEffect* fx;
};

TEST_F(ParticleEffectTest, PlayReleasesTheBurstAndEndsAfterTheLastParticle) {
  EXPECT_FALSE(fx->isPlaying());
  fx->Play();
  EXPECT_TRUE(fx->isPlaying());
  // Read before any frame has run: the burst is released inside Play itself.
  EXPECT_EQ(fx->particleCount(), 10);
  Frames(1);
  EXPECT_EQ(RenderSystem::Get().drawList().billboards.size(), 10u);
  Frames(27);  // 28 frames < 0.5 s
  EXPECT_TRUE(fx->isPlaying());
  // 33 frames in total, about 0.55 s, which is past the 0.5 s lifetime.
  Frames(5);
  EXPECT_FALSE(fx->isPlaying());
  EXPECT_EQ(fx->particleCount(), 0);
  EXPECT_TRUE(RenderSystem::Get().drawList().billboards.empty());
}

TEST_F(ParticleEffectTest, PlayAgainStartsFromTheBeginningAndStopEndsAtOnce) {
  fx->Play();
  Frames(20);
  const Vec3 travelled = fx->particles().front().position;
  fx->Play();  // stop-then-play from the start
  EXPECT_EQ(fx->particleCount(), 10);
  for (const auto& p : fx->particles()) {
    EXPECT_EQ(p.age, 0.f);
    EXPECT_EQ(p.position, Vec3(0, 0, 10));
  }
  // Shows that the particles had really moved before the restart; otherwise the position check
  // above would prove nothing.
  EXPECT_NE(travelled, Vec3(0, 0, 10));
  fx->Stop();
  EXPECT_FALSE(fx->isPlaying());
  EXPECT_EQ(fx->particleCount(), 0);
}

TEST_F(ParticleEffectTest, ContinuousAndLoopingEmissionAndTheCap) {
  fx->burst.count = 0;
  fx->burst.rate = 60;
  fx->burst.duration = 0.5f;
  fx->Play();
  Frames(10);
  // 60 per second over 10 frames of 1/60 s gives 10; the margin of one allows for rounding at a
  // frame's edge.
  EXPECT_NEAR(fx->particleCount(), 10, 1);
  fx->burst.loop = true;
  fx->burst.count = 50;
  fx->burst.maxParticles = 40;
  // 70 frames since Play are about 1.17 s. Without the loop, 0.5 s of emission plus 0.5 s of
  // lifetime would be over by then.
  Frames(60);
  EXPECT_TRUE(fx->isPlaying()) << "a loop plays until stopped";
  EXPECT_LE(fx->particleCount(), 40);
  fx->gameObject().SetActive(false);
  EXPECT_FALSE(fx->isPlaying()) << "an inactive object's effect stops";
}

TEST_F(ParticleEffectTest, TheObjectScaleSizesTheEffectAndPlayOnEnablePlays) {
  // A fixed speed makes the distance travelled comparable between two plays, whichever way the
  // first particle flies.
  fx->burst.speedMin = fx->burst.speedMax = 2;
  fx->Play();
  Frames(6);
  const float small = Distance(fx->particles().front().position, Vec3(0, 0, 10));
  fx->transform().SetLocalScale(Vec3(3));
  fx->Play();
  Frames(6);
  const float large = Distance(fx->particles().front().position, Vec3(0, 0, 10));
  EXPECT_NEAR(large, 3 * small, 1e-3f);
  EXPECT_FLOAT_EQ(fx->sizeScale(), 3.f);

  fx->playOnEnable = true;
  // Switched off first, because the object is already active and only a real change to active
  // enables the component again.
  fx->gameObject().SetActive(false);
  fx->gameObject().SetActive(true);
  EXPECT_TRUE(fx->isPlaying());
}

TEST_F(ParticleEffectTest, AFeedbackHitBurstsAtThePositionScaledByIntensity) {
  FeedbackHit hit;
  hit.position = {1, 2, 3};
  hit.intensity = 2;
  fx->OnFeedback(hit);
  EXPECT_EQ(fx->transform().position(), Vec3(1, 2, 3));
  // 10 particles x intensity 2. The next hit, at intensity 0, replaces these instead of adding to
  // them, so the count falls to 0.
  EXPECT_EQ(fx->particleCount(), 20);
  hit.intensity = 0;
  fx->OnFeedback(hit);
  EXPECT_EQ(fx->particleCount(), 0);
  hit.intensity = std::numeric_limits<float>::quiet_NaN();
  hit.position = {std::numeric_limits<float>::quiet_NaN(), 0, 0};
  fx->OnFeedback(hit);
  EXPECT_EQ(fx->transform().position(), Vec3(1, 2, 3)) << "a NaN position keeps the old one";
  // One frame with the NaN hit behind it, to run the update and the drawing after bad input.
  Frames(1);
}

TEST_F(ParticleEffectTest, TheBlendModeOfEachEffectReachesItsBillboards) {
  GameObject& o = scene->CreateObject("Flash");
  o.transform().SetPosition({1, 0, 10});
  ParticleEffect& flash = o.AddComponent<ParticleEffect>();
  flash.burst = fx->burst;
  flash.additive = true;
  fx->Play();
  flash.Play();
  Frames(1);
  int additive = 0, blended = 0;
  for (const Billboard& b : RenderSystem::Get().drawList().billboards) (b.additive ? additive : blended)++;
  EXPECT_EQ(additive, 10);
  EXPECT_EQ(blended, 10);
}

}  // namespace
}  // namespace bl
