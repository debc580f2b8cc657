// The feedback-effects player: a scale punch and hits handed to its receivers.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/FeedbackReceiver.h"
#include "platform/services/FeedbackPlayer.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/EngineFixture.h"

namespace bl {
namespace {

// Stands in for a particle burst or a renderer flash.
class HitRecorder : public Behaviour, public FeedbackReceiver {
  BL_COMPONENT(HitRecorder)

 public:
  std::vector<FeedbackHit> hits;
  void OnFeedback(const FeedbackHit& hit) override { hits.push_back(hit); }
};

// Counts hits without keeping them, so an allocation check sees only the player's own.
class HitCounter : public Behaviour, public FeedbackReceiver {
  BL_COMPONENT(HitCounter)

 public:
  int hits = 0;
  void OnFeedback(const FeedbackHit&) override { ++hits; }
};

// Builds a Monster with two children: the Model that is punched and the Feedback object that
// carries the player. The burst lies below the player, where the search for receivers finds it. As
// the model is beside the player and not above it, a punch does not scale the player or its
// effects.
class FeedbackPlayerTest : public test::EngineTest {
 protected:
  FeedbackPlayerTest() : scene(&MakeScene()) {
    GameObject& monster = scene->CreateObject("Monster");
    model = &scene->CreateObject("Model", &monster.transform()).transform();
    GameObject& fx = scene->CreateObject("Feedback", &monster.transform());
    player = &fx.AddComponent<FeedbackPlayer>();
    player->punchTarget = model;
    burst = &scene->CreateObject("Burst", &fx.transform()).AddComponent<HitRecorder>();
  }
  Scene* scene;
  Transform* model;
  FeedbackPlayer* player;
  HitRecorder* burst;
};

TEST_F(FeedbackPlayerTest, APlayPunchesTheScaleAndSettlesBack) {
  // A starting scale other than 1 shows that the punch multiplies the model's own size: 2 x (1 +
  // 0.25 x 1) = 2.5.
  model->SetLocalScale(Vec3(2));
  player->punchScale = 0.25f;
  player->punchDuration = 0.3f;
  player->Play({1, 0, 1}, 1.f);
  float peak = 0;
  // 30 frames are 0.5 s, longer than the 0.3 s punch. The peak is sampled once a frame and may
  // fall between two samples, hence the tolerance below.
  for (int i = 0; i < 30; ++i) {
    Frames(1);
    peak = std::max(peak, model->localScale().x);
  }
  EXPECT_NEAR(peak, 2.5f, 0.05f) << "grows by punchScale x intensity";
  EXPECT_EQ(model->localScale(), Vec3(2)) << "and is back after the punch";

  player->Play(Vec3(0), 2.f);
  Frames(6);
  // The threshold lies above the 2.5 that an intensity of 1 reaches, so only the stronger punch
  // can pass it.
  EXPECT_GT(model->localScale().x, 2.6f) << "a stronger hit punches further";
  Frames(30);
  EXPECT_EQ(model->localScale(), Vec3(2));
}

// The hits come two frames apart, while earlier punches may still be running. If a new punch took
// the swollen scale as its base, the model would stay larger after the last one; it must return to
// exactly 1.
TEST_F(FeedbackPlayerTest, QuickRepeatsDoNotRatchetTheScale) {
  for (int i = 0; i < 8; ++i) {
    player->Play(Vec3(0), 1.f);
    Frames(2);
  }
  Frames(60);
  EXPECT_EQ(model->localScale(), Vec3(1));
  EXPECT_EQ(player->playCount(), 8);
}

TEST_F(FeedbackPlayerTest, ReceiversUnderThePlayerGetTheHit) {
  // Four places for a receiver: on the player's own object, on an active child, on an inactive
  // child, and outside the player's hierarchy. The search must reach the first two only.
  HitRecorder& own = player->gameObject().AddComponent<HitRecorder>();
  GameObject& hidden = scene->CreateObject("Hidden", &player->transform());
  HitRecorder& off = hidden.AddComponent<HitRecorder>();
  hidden.SetActive(false);
  HitRecorder& elsewhere = scene->CreateObject("Elsewhere").AddComponent<HitRecorder>();
  player->flashColor = Colors::Red;
  player->Play({3, 1, 2}, 0.5f);
  ASSERT_EQ(burst->hits.size(), 1u);
  EXPECT_EQ(burst->hits[0].position, Vec3(3, 1, 2));
  EXPECT_FLOAT_EQ(burst->hits[0].intensity, 0.5f);
  EXPECT_EQ(burst->hits[0].flashColor, Colors::Red);
  EXPECT_EQ(own.hits.size(), 1u);
  EXPECT_TRUE(off.hits.empty()) << "inactive receivers are skipped";
  EXPECT_TRUE(elsewhere.hits.empty());

  player->receivers = {Ref<Behaviour>(&elsewhere)};  // a list replaces the search
  player->Play(Vec3(0), 1.f);
  EXPECT_EQ(elsewhere.hits.size(), 1u);
  // Still one hit from the earlier play: once the list is filled, children are no longer searched.
  EXPECT_EQ(burst->hits.size(), 1u);
  Destroy(elsewhere.gameObject());
  Frames(1);
  player->Play(Vec3(0), 1.f);  // a destroyed receiver is skipped
  // The play counts even though its only listed receiver is gone.
  EXPECT_EQ(player->playCount(), 3);
}

TEST_F(FeedbackPlayerTest, BadIntensitiesAreClampedWithOneLogLine) {
  LogCapture log;
  for (int i = 0; i < 3; ++i) player->Play(Vec3(0), std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(log.Count("intensity"), 1);
  // A NaN intensity does not cancel the hit; receivers get it with intensity 0.
  ASSERT_EQ(burst->hits.size(), 3u);
  EXPECT_EQ(burst->hits[0].intensity, 0.f);
  Frames(5);
  EXPECT_EQ(model->localScale(), Vec3(1)) << "intensity 0: no punch";
  player->Play(Vec3(0), 1e6f);
  // Intensities are held within 0 to 10, so a million arrives as 10 and -4 as 0.
  EXPECT_EQ(burst->hits.back().intensity, 10.f);
  player->Play(Vec3(0), -4.f);
  EXPECT_EQ(burst->hits.back().intensity, 0.f);
  player->Play({std::numeric_limits<float>::infinity(), 0, 0}, 1.f);
  EXPECT_EQ(burst->hits.back().position, player->transform().position()) << "a bad position plays at the player";
}

TEST_F(FeedbackPlayerTest, APlayerWithoutTargetOrReceiversDoesNothingHarmful) {
  GameObject& lone = scene->CreateObject("Lone");
  FeedbackPlayer& p = lone.AddComponent<FeedbackPlayer>();
  p.Play({1, 1, 1}, 1.f);
  Frames(30);
  EXPECT_EQ(p.playCount(), 1);
  Destroy(model->gameObject());
  Frames(1);
  // With the model destroyed the punch has nothing to scale, yet the burst must still receive this
  // hit.
  player->Play(Vec3(0), 1.f);  // its punch target is gone
  Frames(30);
  EXPECT_EQ(burst->hits.size(), 1u);
}

TEST_F(FeedbackPlayerTest, APunchFollowsScaledTimeAndEndsWhenSwitchedOff) {
  player->punchDuration = 0.3f;
  player->Play(Vec3(0), 1.f);
  Frames(3);
  const Vec3 mid = model->localScale();
  // The punch must be under way here; at rest, the checks that it holds still would pass without
  // showing anything.
  ASSERT_GT(mid.x, 1.f);
  Time::SetTimeScale(0);
  Frames(30);
  EXPECT_EQ(model->localScale(), mid) << "a paused game holds the punch";
  Time::SetTimeScale(1);
  Frames(2);
  EXPECT_NE(model->localScale(), mid);

  Transform& monster = *model->parent();
  monster.gameObject().SetActive(false);
  // Checked without running a frame: the scale has to be restored during SetActive itself, as the
  // player below the monster gets no further updates while inactive.
  EXPECT_EQ(model->localScale(), Vec3(1)) << "an object switched off mid-punch keeps its own size";
  monster.gameObject().SetActive(true);
  Frames(30);
  // Switching back on must not resume the interrupted punch.
  EXPECT_EQ(model->localScale(), Vec3(1));

  player->SetEnabled(false);
  player->Play(Vec3(0), 1.f);
  Frames(5);
  EXPECT_EQ(model->localScale(), Vec3(1)) << "a switched-off player does not punch";
  EXPECT_EQ(burst->hits.size(), 2u) << "but its receivers still get the hit";
}

// A battle hits monsters many times a frame: once warm, neither the punches (started, overlapping,
// settling) nor handing the hits out may allocate, with receivers searched or listed.
TEST_F(FeedbackPlayerTest, WarmHitsAllocateNothing) {
  // The recorder grows a vector with each hit, and that allocation would be counted against the
  // player.
  Destroy(burst->gameObject());
  HitCounter& searched = scene->CreateObject("Sparks", &player->transform()).AddComponent<HitCounter>();
  GameObject& other = scene->CreateObject("Other");
  Transform& otherModel = scene->CreateObject("Model", &other.transform()).transform();
  FeedbackPlayer& listing = other.AddComponent<FeedbackPlayer>();
  listing.punchTarget = &otherModel;
  HitCounter& listed = scene->CreateObject("Flash").AddComponent<HitCounter>();
  listing.receivers = {Ref<Behaviour>(&listed)};
  Frames(1);
  // One play of each kind and time to settle let first-use allocations happen before the baseline
  // is taken.
  player->Play(Vec3(0), 1.f);
  listing.Play(Vec3(0), 1.f);
  Frames(30);

  const long before = test::AllocationCount();
  for (int frame = 0; frame < 240; ++frame) {
    // A hit every three frames overlaps punches on one target, while the other player is hit every
    // 20 frames through its list.
    if (frame % 3 == 0) player->Play({1, 0, 1}, 1.5f);
    if (frame % 20 == 0) listing.Play({1, 0, 1}, 1.f);
    Frames(1);
  }
  Frames(30);
  EXPECT_EQ(test::AllocationCount() - before, 0);
  // 240 / 3 = 80 hits in the loop plus one from the warm-up; the listed counter gets 240 / 20 = 12
  // plus one. The exact totals show that the hits were really delivered while nothing was
  // allocated.
  EXPECT_EQ(searched.hits, 81);
  EXPECT_EQ(listed.hits, 13);
  EXPECT_EQ(model->localScale(), Vec3(1)) << "every punch settled";
  EXPECT_EQ(otherModel.localScale(), Vec3(1));
}

}  // namespace
}  // namespace bl
