// Virtual cameras: the highest priority drives the brain's camera, blends, and noise.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/VirtualCamera.h"
#include "tests/support/EngineFixture.h"

namespace bl {
namespace {

// Sets up virtual cameras and checks where the brain puts the real camera. The camera and its
// brain sit on one object; the virtual cameras are separate objects that compete by priority.
// Changes to priority, targets, gains or active state are followed by at least one frame before
// the camera is read, since the brain's choice and placement are checked per frame. Blending is
// off by default, so a switch shows its final position after a single frame.
class VirtualCameraTest : public test::EngineTest {
 protected:
  VirtualCameraTest() : scene(&MakeScene()) {
    GameObject& o = scene->CreateObject("Main Camera");
    camera = &o.AddComponent<Camera>();
    brain = &o.AddComponent<CameraBrain>();
    brain->blendTime = 0;  // cuts unless a test asks for a blend
  }
  // The order of calls matters when priorities tie: the camera made later is also the one enabled
  // later.
  VirtualCamera& Virtual(const std::string& name, int priority, const Vec3& position) {
    GameObject& o = scene->CreateObject(name);
    o.transform().SetPosition(position);
    VirtualCamera& v = o.AddComponent<VirtualCamera>();
    v.priority = priority;
    return v;
  }
  Vec3 CameraPosition() const { return camera->transform().position(); }

  Scene* scene;
  Camera* camera;
  CameraBrain* brain;
};

TEST_F(VirtualCameraTest, TheHighestPriorityActiveVirtualCameraIsLive) {
  VirtualCamera& low = Virtual("Low", 5, {1, 0, 0});
  VirtualCamera& high = Virtual("High", 20, {2, 0, 0});
  VirtualCamera& mid = Virtual("Mid", 10, {3, 0, 0});
  Frames(1);
  EXPECT_EQ(brain->activeVirtualCamera(), &high);
  EXPECT_TRUE(high.IsLive());
  EXPECT_FALSE(low.IsLive());
  EXPECT_EQ(CameraPosition(), Vec3(2, 0, 0));

  high.gameObject().SetActive(false);  // an inactive one does not count, whatever its priority
  Frames(1);
  EXPECT_EQ(brain->activeVirtualCamera(), &mid);
  EXPECT_EQ(CameraPosition(), Vec3(3, 0, 0));

  low.priority = 1000;  // the way the battle raises a camera
  Frames(1);
  EXPECT_EQ(brain->activeVirtualCamera(), &low);
  // Low and Mid now both stand at 1000. Mid was created after Low and neither has been switched
  // off since, so Mid wins.
  mid.priority = 1000;  // a tie goes to the one turned on last
  Frames(1);
  EXPECT_EQ(brain->activeVirtualCamera(), &mid);
  // Disabling the component alone takes it out of the contest; its object stays active.
  mid.SetEnabled(false);
  Frames(1);
  EXPECT_EQ(brain->activeVirtualCamera(), &low);
}

TEST_F(VirtualCameraTest, FollowAndLookAtTargetsPlaceTheCameraWithTheLens) {
  GameObject& player = scene->CreateObject("Player");
  player.transform().SetPosition({4, 0, 4});
  VirtualCamera& v = Virtual("Follow", 10, Vec3(0));
  v.follow = &player.transform();
  v.followOffset = {0, 10, -6};
  v.lookAt = &player.transform();
  v.lens.fieldOfView = 40;
  Frames(1);
  // Target (4, 0, 4) plus offset (0, 10, -6). The offset is added in world axes here, as the
  // player is not rotated.
  EXPECT_EQ(CameraPosition(), Vec3(4, 10, -2));
  const Vec3 toPlayer = glm::normalize(Vec3(4, 0, 4) - Vec3(4, 10, -2));
  // Both vectors have length 1, so a dot product of 1 means that the camera looks straight at the
  // player.
  EXPECT_NEAR(glm::dot(camera->transform().forward(), toPlayer), 1.f, 1e-5f);
  EXPECT_FLOAT_EQ(camera->fieldOfView, 40.f);
  EXPECT_EQ(v.transform().position(), Vec3(4, 10, -2)) << "the virtual camera moves with its target";

  player.transform().SetPosition({0, 0, 0});
  Frames(1);
  EXPECT_EQ(CameraPosition(), Vec3(0, 10, -6));
  Destroy(player);  // a lost target leaves the last placement's transform in charge
  Frames(2);
  EXPECT_EQ(CameraPosition(), Vec3(0, 10, -6));
}

TEST_F(VirtualCameraTest, ASwitchBlendsOverTheBlendTime) {
  brain->blendTime = 0.5f;
  VirtualCamera& a = Virtual("A", 10, {0, 0, 0});
  VirtualCamera& b = Virtual("B", 5, {10, 0, 0});
  // This frame makes A live first; without it the later priority change would be the first choice,
  // which is a cut, and not a switch.
  Frames(1);
  EXPECT_EQ(CameraPosition(), Vec3(0)) << "the first camera is a cut";
  b.priority = 20;
  Frames(15);  // a quarter second
  EXPECT_TRUE(brain->isBlending());
  // Halfway in time, with bounds wide enough that the test does not depend on the exact easing
  // curve.
  EXPECT_GT(CameraPosition().x, 1.f);
  EXPECT_LT(CameraPosition().x, 9.f);
  // 35 frames since the switch are about 0.58 s, past the 0.5 s blend.
  Frames(20);
  EXPECT_FALSE(brain->isBlending());
  EXPECT_EQ(CameraPosition(), Vec3(10, 0, 0));
  (void)a;
}

TEST_F(VirtualCameraTest, NoiseGainsShakeTheDrivenCameraAndZeroAmplitudeStopsIt) {
  VirtualCamera& v = Virtual("Battle", 10, {0, 5, 0});
  Frames(1);
  ASSERT_EQ(CameraPosition(), Vec3(0, 5, 0));

  v.Noise().amplitudeGain = 1;
  v.Noise().frequencyGain = 1;
  float largest = 0;
  Vec3 previous = CameraPosition();
  int moves = 0;
  for (int i = 0; i < 30; ++i) {
    Frames(1);
    largest = std::max(largest, Distance(CameraPosition(), Vec3(0, 5, 0)));
    if (CameraPosition() != previous) ++moves;
    previous = CameraPosition();
  }
  EXPECT_GT(largest, 0.02f) << "the shake moves the camera";
  // With gain 1 an offset of at most the amplitude on each of three axes has a length of at most
  // amplitude x sqrt(3). The small addition absorbs float rounding.
  EXPECT_LE(largest, v.noise.positionAmplitude * std::sqrt(3.f) + 1e-4f);
  EXPECT_EQ(moves, 30) << "and keeps moving it";
  EXPECT_EQ(v.transform().position(), Vec3(0, 5, 0)) << "the virtual camera itself stays";

  // Frequency gain 0 freezes the shake where it is: offset held, no more movement.
  v.Noise().frequencyGain = 0;
  // One frame under the new gain comes before the sample, so that the held offset is compared with
  // itself and not with an earlier one.
  Frames(1);
  const Vec3 frozen = CameraPosition();
  Frames(5);
  EXPECT_EQ(CameraPosition(), frozen);

  // A bigger amplitude gain shakes further from the same noise.
  v.Noise().amplitudeGain = 3;
  Frames(1);
  // The frequency gain is still 0, so the noise is read at the same point and only the gain
  // differs: from 1 to 3, hence three times the distance.
  EXPECT_NEAR(Distance(CameraPosition(), Vec3(0, 5, 0)), 3.f * Distance(frozen, Vec3(0, 5, 0)), 1e-4f);

  // The noise runs again, so the return to rest below is due to the zero amplitude and not to the
  // freeze.
  v.Noise().frequencyGain = 1;
  v.Noise().amplitudeGain = 0;  // the shake ends at once
  Frames(1);
  EXPECT_EQ(CameraPosition(), Vec3(0, 5, 0));
  // The shake may turn the camera as well as move it, so the rotation has to return too.
  EXPECT_EQ(camera->transform().rotation(), v.transform().rotation());
}

TEST_F(VirtualCameraTest, NoiseCountsScaledTimeAndOddGainsAreHarmless) {
  VirtualCamera& v = Virtual("Battle", 10, {0, 5, 0});
  v.Noise().amplitudeGain = 1;
  Frames(1);
  Time::SetTimeScale(0);  // paused: the shake holds still
  const Vec3 held = CameraPosition();
  Frames(5);
  EXPECT_EQ(CameraPosition(), held);
  Time::SetTimeScale(1);
  v.Noise().amplitudeGain = -1;  // a shaker left at its unset values
  v.Noise().frequencyGain = -1;
  Frames(3);
  // A loose bound: the test asks only that negative gains keep the camera near its place, not
  // which offset they give.
  EXPECT_LT(Distance(CameraPosition(), Vec3(0, 5, 0)), 1.f);
  LogCapture log;
  v.Noise().amplitudeGain = std::numeric_limits<float>::quiet_NaN();
  Frames(3);
  EXPECT_EQ(CameraPosition(), Vec3(0, 5, 0)) << "NaN gain: no shake rather than a broken camera";
  EXPECT_EQ(log.Count("noise gains"), 1);
}

TEST_F(VirtualCameraTest, WithoutAnyVirtualCameraTheCameraKeepsItsPlacement) {
  camera->transform().SetPosition({1, 2, 3});
  // With no virtual camera to choose, the brain must leave the transform alone instead of writing
  // a default placement.
  Frames(2);
  EXPECT_EQ(CameraPosition(), Vec3(1, 2, 3));
  EXPECT_EQ(brain->activeVirtualCamera(), nullptr);
}

}  // namespace
}  // namespace bl
