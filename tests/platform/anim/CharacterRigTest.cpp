// Procedural poses: the rig finds its bones, every game trigger has a pose, and the pose
// follows the animator.
#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "platform/anim/CharacterGraph.h"
#include "platform/anim/CharacterRig.h"
#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"
#include "tests/support/EngineFixture.h"

namespace bl {
namespace {

// Compares exactly, without a tolerance, so the smallest offset, turn or scale change on one bone
// counts as movement. A bone at rest has zero position, zero angles and a scale of 1.
bool IsRest(const RigPose& p) {
  for (const BonePose& b : p)
    if (b.position != Vec3(0) || b.eulerDegrees != Vec3(0) || b.scale != 1.f) return false;
  return true;
}

class CharacterRigTest : public test::EngineTest {
 protected:
  CharacterRigTest() : scene(&MakeScene()) {
    model = &scene->CreateObject("Model");
    rig = &BuildCharacterModel(*model);
    // Must come after BuildCharacterModel, which is what puts the Animator on the model.
    animator = model->GetComponent<Animator>();
  }
  Scene* scene;
  GameObject* model;
  CharacterRig* rig;
  Animator* animator;
};

// The face the skin portraits draw: two eyes either side, a little below the head's middle, and a
// smile below them, all on the front of the head (+z, where the figure looks) and moving with it.
TEST_F(CharacterRigTest, TheHeadWearsTheFaceOfThePortraits) {
  Transform* head = model->transform().Find("Root/Body/Head");
  ASSERT_NE(head, nullptr);
  const Transform* skull = head->Find("Skull");
  const Transform* left = head->Find("EyeL");
  const Transform* right = head->Find("EyeR");
  const Transform* smile = head->Find("Smile");
  ASSERT_TRUE(skull && left && right && smile);
  const Vec3 c = skull->localPosition();
  const float r = skull->localScale().x / 2;
  for (const Transform* eye : {left, right}) {
    const Vec3 at = eye->localPosition() - c;
    EXPECT_NEAR(std::abs(at.x), 0.38f * r, 0.05f * r) << "a third of the way out, as drawn";
    EXPECT_LT(at.y, 0.f) << "a little below the middle";
    EXPECT_GT(at.z, 0.8f * r) << "on the front";
    EXPECT_LT(glm::length(at), 1.05f * r) << "set into the head, not floating";
    EXPECT_EQ(eye->gameObject().GetComponent<MeshRenderer>()->material()->color, CharacterLook{}.eyes);
  }
  EXPECT_LT(left->localPosition().x * right->localPosition().x, 0.f) << "one each side";
  EXPECT_LT(smile->localPosition().y, left->localPosition().y - 0.3f * r) << "the smile below the eyes";
  EXPECT_GT(smile->localPosition().z - c.z, 0.8f * r);

  GameObject& plain = scene->CreateObject("Plain");
  CharacterLook look;
  look.withFace = false;
  BuildCharacterModel(plain, look);
  EXPECT_EQ(plain.transform().Find("Root/Body/Head/EyeL"), nullptr);
}

TEST_F(CharacterRigTest, EveryGameTriggerHasAPose) {
  const char* names[] = {"Walk", "Run", "Idle", "Rage", "PushBack", "Jump", "Stun",
                         "Die", "Shoot", "Duplicate", "Dance", "Reload", "Superpower"};
  for (const char* n : names) {
    RigPose p;
    ASSERT_TRUE(CharacterRig::SamplePose(n, 0.3f, 1.f, p)) << n;
    EXPECT_FALSE(IsRest(p)) << n << " moves something";
    EXPECT_GE(MakeCharacterGraph()->FindState(n), 0) << n << " is a state of the stock graph";
  }
  // A fresh pose, because the failed lookup must also leave its output at rest. The name differs
  // from the real "PushBack" by the case of one letter.
  RigPose p;
  EXPECT_FALSE(CharacterRig::SamplePose("Pushback", 0.3f, 1.f, p)) << "clip names are exact";
  EXPECT_TRUE(IsRest(p));
}

TEST_F(CharacterRigTest, TheModelHasEveryBoneWithMeshes) {
  // The cast relies on the RigBone values running from 0 without gaps up to kRigBoneCount.
  for (int i = 0; i < kRigBoneCount; ++i) EXPECT_NE(rig->bone(static_cast<RigBone>(i)), nullptr) << i;
  std::vector<MeshRenderer*> meshes;
  model->GetComponentsInChildren(meshes);
  EXPECT_GE(meshes.size(), 7u);
  EXPECT_TRUE(meshes.front()->material()->HasProperty("_FresnelColor")) << "flashable body";
  EXPECT_TRUE(rig->bone(RigBone::WeaponHand)->IsChildOf(*rig->bone(RigBone::ArmRight)));
}

TEST_F(CharacterRigTest, BonesFollowTheCurrentClipAndReturnToRestPlacements) {
  Transform* leg = rig->bone(RigBone::LegLeft);
  Transform* root = rig->bone(RigBone::Root);
  const Vec3 legRest = leg->localPosition();
  animator->SetTrigger("Run");
  Frames(10);
  const Quat a = leg->localRotation();
  Frames(7);
  // The dot product of two equal unit quaternions is 1, and for a turn of angle t it is cos(t/2).
  // A gap of 1e-4 therefore needs a turn of about 1.6 degrees between the two samples.
  EXPECT_GT(std::abs(glm::dot(a, leg->localRotation()) - 1.f), 1e-4f) << "the legs swing while running";
  EXPECT_EQ(leg->localPosition(), legRest) << "rotations only: the hip stays put";

  animator->SetTrigger("Die");
  Frames(90);  // the clip is a second long; it holds its end
  // Turning (0, 1, 0) by -90 degrees about x gives (0, 0, -1). The sign of z matters: a fall onto
  // the face would also bring y to 0.
  const Vec3 up = root->localRotation() * kUp;
  EXPECT_NEAR(up.y, 0.f, 1e-3f) << "lying down";
  EXPECT_NEAR(up.z, -1.f, 1e-3f) << "on its back";
  const Quat held = root->localRotation();
  Frames(30);
  EXPECT_EQ(root->localRotation(), held);
}

// A bone whose pose holds still is not turned again each frame, but one that something else
// turned meanwhile is put back, and one whose amplitude changed follows it.
TEST_F(CharacterRigTest, AHeldPoseIsKeptAgainstOtherWriters) {
  Transform* root = rig->bone(RigBone::Root);
  animator->SetTrigger("Die");
  Frames(90);
  const Quat held = root->localRotation();
  root->SetLocalRotation(EulerToQuat({0, 45, 0}));
  Frames(1);
  EXPECT_EQ(root->localRotation(), held) << "turned back to the held pose";
  rig->amplitude = 0.5f;
  Frames(1);
  EXPECT_NEAR((root->localRotation() * kUp).y, std::cos(glm::radians(45.f)), 1e-3f) << "half the fall";
}

TEST_F(CharacterRigTest, ATriggerCrossFadesFromThePreviousPose) {
  Transform* arm = rig->bone(RigBone::ArmRight);
  animator->SetTrigger("Dance");
  Frames(30);
  animator->SetTrigger("Shoot");
  Frames(1);
  // Fatal on purpose: once the fade is over, the comparison below would say nothing about
  // blending.
  ASSERT_LT(animator->blendWeight(), 1.f);
  RigPose shoot;
  // Samples at the animator's own state time, so the blend is the difference being measured and
  // not a shift in time.
  CharacterRig::SamplePose("Shoot", animator->stateTime(), 0.25f, shoot);
  const Quat pure = EulerToQuat(shoot[static_cast<size_t>(RigBone::ArmRight)].eulerDegrees);
  // The absolute value is needed because q and -q are the same rotation.
  EXPECT_LT(std::abs(glm::dot(arm->localRotation(), pure)), 0.9999f) << "not yet the shot pose alone";
  Frames(8);
  EXPECT_EQ(animator->blendWeight(), 1.f);
}

TEST_F(CharacterRigTest, CopiesPoseTheirOwnBones) {
  GameObject* copy = Instantiate(*model);
  ASSERT_NE(copy, nullptr);
  CharacterRig* other = copy->GetComponent<CharacterRig>();
  ASSERT_NE(other, nullptr);
  // Guards against a cloned rig that still points at the source's bones, in which case the jump
  // below would move the original.
  EXPECT_TRUE(other->bone(RigBone::Head)->IsChildOf(copy->transform()));
  copy->GetComponent<Animator>()->SetTrigger("Jump");
  Frames(20);
  EXPECT_GT(other->bone(RigBone::Root)->localPosition().y, 0.1f);
  EXPECT_EQ(rig->bone(RigBone::Root)->localPosition().y, 0.f) << "the original is not moved";
}

TEST_F(CharacterRigTest, MissingBonesAndUnknownClipsAreSkipped) {
  GameObject& odd = scene->CreateObject("Odd");
  GameObject& head = scene->CreateObject("Head", &odd.transform());
  // Placed off the origin, so that a pose which dropped the rest placement and wrote zero would be
  // noticed.
  head.transform().SetLocalPosition({0, 2, 0});
  auto g = std::make_shared<AnimatorController>("Odd");
  // State and clip have different names: the log check below looks for the clip, "Hover", and
  // expects one line over ten frames rather than one per frame.
  g->AddState("Float", "Hover", 1, true);
  odd.AddComponent<Animator>().SetController(g);
  CharacterRig& r = odd.AddComponent<CharacterRig>();
  EXPECT_EQ(r.bone(RigBone::Body), nullptr);
  EXPECT_EQ(r.bone(RigBone::Head), &head.transform());
  LogCapture log;
  Frames(10);
  EXPECT_EQ(log.Count("'Hover'"), 1);
  EXPECT_EQ(head.transform().localPosition(), Vec3(0, 2, 0)) << "rest pose";
}

}  // namespace
}  // namespace bl
