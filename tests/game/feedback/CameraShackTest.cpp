/*
 * Checks the camera shakers through numbers alone: the amplitude and frequency gains on a virtual
 * camera's noise, and the shaking flag. The fixture puts the main shaker on the first camera;
 * tests start a shake, step frames of about 1/60 s and read the gains. The rule behind much of it
 * is that a running shake turns new requests away, so a flag left set by a disable or an inactive
 * object would block later shakes. CameraShake is separate and only sets a trigger on an animator.
 */
#include <gtest/gtest.h>

#include "game/feedback/CameraShake.h"
#include "game/feedback/Mox_CameraShack.h"
#include "platform/anim/Animator.h"
#include "platform/core/Time.h"
#include "tests/support/EngineFixture.h"

namespace {

class CameraShackTest : public bl::test::EngineTest {
 protected:
  CameraShackTest() : scene(&MakeScene()) {
    bl::GameObject& o = scene->CreateObject("Battle Camera");
    // Inactive while it is built, so the shaker wakes with its camera and its main flag in place.
    o.SetActive(false);
    camera = &o.AddComponent<bl::VirtualCamera>();
    shaker = &o.AddComponent<Mox_CameraShack>();
    shaker->isMainCameraShake = true;
    o.SetActive(true);
    Frames(1);
  }
  float Amplitude() const { return camera->noise.amplitudeGain; }
  float Frequency() const { return camera->noise.frequencyGain; }

  bl::Scene* scene;
  bl::VirtualCamera* camera;
  Mox_CameraShack* shaker;
};

TEST_F(CameraShackTest, TheMainShakerIsPublishedAndShakesItsOwnCamera) {
  EXPECT_EQ(Mox_CameraShack::instance(), shaker);
  scene->CreateObject("Side Camera").AddComponent<bl::VirtualCamera>();
  auto& side = scene->CreateObject("Side Shaker").AddComponent<Mox_CameraShack>();
  EXPECT_EQ(Mox_CameraShack::instance(), shaker) << "only a main shaker is published";
  Frames(1);
  EXPECT_EQ(shaker->ShakenCamera(), camera);
  EXPECT_EQ(side.ShakenCamera(), camera) << "without a camera of its own: the first one found";
}

TEST_F(CameraShackTest, RequestsDuringAShakeAreIgnoredAndOnlyTheAmplitudeResets) {
  shaker->StartShack(2, 3);
  EXPECT_TRUE(shaker->IsCameraShaking());
  EXPECT_FLOAT_EQ(Amplitude(), 2);
  EXPECT_FLOAT_EQ(Frequency(), 3);
  Frames(12);
  shaker->StartShack(5, 5, 10);  // neither extended nor strengthened
  Frames(12);
  shaker->StartShack();
  EXPECT_FLOAT_EQ(Amplitude(), 2);
  Frames(5);
  // 29 frames, about 0.48 s; two more make 0.52 s and pass the half second. Had the second request
  // restarted the timer, the shake would still be on.
  EXPECT_TRUE(shaker->IsCameraShaking());
  Frames(2);  // 0.5 s after the first request
  EXPECT_FALSE(shaker->IsCameraShaking());
  EXPECT_FLOAT_EQ(Amplitude(), 0);
  EXPECT_FLOAT_EQ(Frequency(), 3);

  shaker->StartShack();
  EXPECT_FLOAT_EQ(Amplitude(), 1);
  EXPECT_FLOAT_EQ(Frequency(), 1);
}

TEST_F(CameraShackTest, AShakeWaitsOutAPause) {
  shaker->StartShack();
  bl::Time::SetTimeScale(0);
  // About 1.7 s of real time, over three times the length of a shake. The 31 frames after it then
  // cover the whole half second.
  Frames(100);
  EXPECT_TRUE(shaker->IsCameraShaking());
  bl::Time::SetTimeScale(1);
  Frames(31);
  EXPECT_FALSE(shaker->IsCameraShaking());
}

TEST_F(CameraShackTest, TheAnimationShakeWithItsDefaultsEndsOnTheNextFrame) {
  shaker->StartShackAnimation();
  EXPECT_FLOAT_EQ(Amplitude(), -1);
  EXPECT_FLOAT_EQ(Frequency(), -1);
  Frames(1);
  EXPECT_FALSE(shaker->IsCameraShaking());
  EXPECT_FLOAT_EQ(Amplitude(), 0);

  shaker->SetAnimationValues(0.5f, 2, 1);
  shaker->StartShackAnimation();
  EXPECT_FLOAT_EQ(Amplitude(), 0.5f);
  EXPECT_FLOAT_EQ(Frequency(), 2);
}

TEST_F(CameraShackTest, DisablingMidShakeEndsItSoLaterShakesStillWork) {
  shaker->StartShack();
  shaker->gameObject().SetActive(false);
  EXPECT_FALSE(shaker->IsCameraShaking());
  EXPECT_FLOAT_EQ(Amplitude(), 0);
  shaker->gameObject().SetActive(true);
  Frames(60);
  shaker->StartShack(0.7f);
  EXPECT_TRUE(shaker->IsCameraShaking());
  EXPECT_FLOAT_EQ(Amplitude(), 0.7f);
  Frames(31);
  EXPECT_FALSE(shaker->IsCameraShaking());

  shaker->StartShack();
  shaker->SetEnabled(false);  // the behaviour alone: its routine would run on, so it is stopped too
  EXPECT_FALSE(shaker->IsCameraShaking());
  shaker->SetEnabled(true);
  shaker->StartShack(0.3f);
  EXPECT_FLOAT_EQ(Amplitude(), 0.3f);
}

TEST_F(CameraShackTest, AnInactiveShakerLeavesTheCameraStillAndStaysReady) {
  shaker->gameObject().SetActive(false);
  shaker->StartShack();
  // A flag set here would stay set, since no routine runs on an inactive object to clear it.
  EXPECT_FALSE(shaker->IsCameraShaking());
  EXPECT_FLOAT_EQ(Amplitude(), 0);
  shaker->gameObject().SetActive(true);
  shaker->StartShack();
  EXPECT_TRUE(shaker->IsCameraShaking());
}

TEST(CameraShackAlone, WithNoCameraAtAllNothingHappens) {
  // An engine of its own, because the fixture always brings a camera that the shaker would find.
  bl::Engine engine;
  engine.RegisterScene("Empty", [](bl::Scene&) {});
  bl::Scene* scene = engine.LoadScene("Empty");
  auto& shaker = scene->CreateObject("Shaker").AddComponent<Mox_CameraShack>();
  engine.RunFrames(1);
  shaker.StartShack();
  EXPECT_FALSE(shaker.IsCameraShaking());
  EXPECT_EQ(shaker.ShakenCamera(), nullptr);
}

TEST_F(CameraShackTest, CameraShakeFiresItsTrigger) {
  bl::GameObject& rig = scene->CreateObject("Rig");
  auto& animator = rig.AddComponent<bl::Animator>();
  auto graph = std::make_shared<bl::AnimatorController>();
  graph->AddState("Still", "Still", 1, true);
  graph->AddTrigger("CameraShakeTrigger");
  animator.SetController(graph);
  auto& shake = rig.AddComponent<CameraShake>();
  shake.ShakeCamera();  // without an animator: nothing
  shake.CamerShakeAnimator = &animator;
  shake.ShakeCamera();
  // No frame has run and the graph has no transition to consume the trigger, so it can still be
  // read.
  EXPECT_TRUE(animator.IsTriggerSet("CameraShakeTrigger"));
}

}  // namespace
