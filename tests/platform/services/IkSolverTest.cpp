// The inverse-kinematics solver: joints' default frames, reading and setting them, bending.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/services/IkSolver.h"
#include "tests/support/EngineFixture.h"

namespace bl {
namespace {

// Builds a straight arm two units long whose root, tip and goal are easy to compute by hand. The
// tests change bones, joints or solver settings, then call Frames before reading the pose.
class IkSolverTest : public test::EngineTest {
 protected:
  // A two-bone arm: shoulder at the origin, elbow 1 up, hand 1 further up.
  IkSolverTest() : scene(&MakeScene()) {
    GameObject& dummy = scene->CreateObject("Dummy");
    solver = &dummy.AddComponent<IkSolver>();
    shoulder = &scene->CreateObject("Spine", &dummy.transform()).transform();
    elbow = &scene->CreateObject("Chest", shoulder).transform();
    elbow->SetLocalPosition({0, 1, 0});
    hand = &scene->CreateObject("Head", elbow).transform();
    hand->SetLocalPosition({0, 1, 0});
    // Segments go in from root to tip, so chain indices 0, 1 and 2 are shoulder, elbow and hand.
    // The bones are positioned first because a joint records its bone's frame as the default. The
    // hand only marks the tip and needs no joint.
    solver->AddSegment(*shoulder);
    solver->AddSegment(*elbow);
    solver->AddSegment(*hand, /*withJoint*/ false);
    goal = &scene->CreateObject("Goal").transform();
  }
  Scene* scene;
  IkSolver* solver;
  Transform *shoulder, *elbow, *hand, *goal;
};

TEST_F(IkSolverTest, JointsReturnToTheirDefaultFrameEachFrame) {
  ASSERT_EQ(solver->chain.size(), 3u);
  EXPECT_TRUE(solver->chain[0].HasJoint());
  EXPECT_FALSE(solver->chain[2].HasJoint());
  IkJoint& j = *solver->chain[1].joint;
  EXPECT_EQ(j.defaultFrame.position, Vec3(0, 1, 0)) << "recorded from the bone";
  EXPECT_EQ(j.localPosition(), Vec3(0, 1, 0));

  elbow->SetLocalEulerAngles({40, 0, 0});  // an animation or a stray write
  Frames(1);
  EXPECT_NEAR(glm::dot(elbow->localRotation(), IdentityRotation()), 1.f, 1e-6f) << "back to the default frame";

  // What the wall ally does to look down: every joint's default frame gets an extra rotation.
  const Quat down = EulerToQuat({30, 0, 0});
  // The extra turn is multiplied on the right, so it applies in the joint's own frame. Both
  // defaults start as identity, so each result should equal the added rotation itself.
  for (IkSegment& s : solver->chain)
    if (s.HasJoint()) s.joint->defaultFrame.rotation = s.joint->defaultFrame.rotation * down;
  Frames(1);
  // A quaternion and its negation are the same rotation, so the dot product may be 1 or -1; abs
  // accepts both.
  EXPECT_NEAR(std::abs(glm::dot(shoulder->localRotation(), down)), 1.f, 1e-6f);
  EXPECT_NEAR(std::abs(glm::dot(elbow->localRotation(), down)), 1.f, 1e-6f);
  EXPECT_EQ(hand->localRotation(), IdentityRotation()) << "a segment without a joint is left alone";

  // The joint's setters write to the bone at once: no frame runs between the call and the check.
  j.SetLocalPosition({0, 2, 0});
  EXPECT_EQ(elbow->localPosition(), Vec3(0, 2, 0));
  j.SetLocalRotation(EulerToQuat({0, 90, 0}));
  EXPECT_NEAR(std::abs(glm::dot(j.localRotation(), EulerToQuat({0, 90, 0}))), 1.f, 1e-6f);
}

TEST_F(IkSolverTest, TheChainBendsTowardTheTarget) {
  struct Case {
    const char* what;
    Vec3 goal;
    bool reachable;
  };
  // The arm reaches 2 units. The first goal is about 1.44 from the shoulder, the second about 1.56
  // and the last 5.
  const Case cases[] = {
      {"reachable to the side", {1.2f, 0.8f, 0}, true},
      {"reachable in front", {0, 1, 1.2f}, true},
      {"out of reach", {0, 0, 5}, false},
  };
  solver->target = goal;
  solver->tolerance = 0.005f;
  solver->iterations = 20;
  for (const Case& c : cases) {
    goal->SetPosition(c.goal);
    Frames(1);
    if (c.reachable) {
      EXPECT_LT(Distance(solver->TipPosition(), c.goal), 0.02f) << c.what;
    } else {
      // The shoulder is at the origin, so the tip's position is also its direction from the
      // shoulder. A dot product above 0.999 allows about 2.5 degrees of error.
      const Vec3 reach = glm::normalize(solver->TipPosition());
      EXPECT_GT(glm::dot(reach, glm::normalize(c.goal)), 0.999f) << c.what << ": stretched toward it";
    }
    EXPECT_NEAR(Distance(elbow->position(), hand->position()), 1.f, 1e-4f) << "bones keep their length";
  }
}

TEST_F(IkSolverTest, WeightBlendsFromTheDefaultPose) {
  solver->target = goal;
  goal->SetPosition({1.5f, 0.5f, 0});
  solver->weight = 0;
  Frames(1);
  EXPECT_NEAR(Distance(solver->TipPosition(), Vec3(0, 2, 0)), 0.f, 1e-5f);
  solver->weight = 1;
  Frames(1);
  const Vec3 full = solver->TipPosition();
  solver->weight = 0.5f;
  Frames(1);
  const Vec3 half = solver->TipPosition();
  // Half weight must differ clearly from both ends, but no exact midpoint is required.
  EXPECT_GT(Distance(half, Vec3(0, 2, 0)), 0.1f);
  EXPECT_GT(Distance(half, full), 0.1f);
  // NaN fails every ordered comparison, so a range check can let it through and spoil the pose.
  solver->weight = std::numeric_limits<float>::quiet_NaN();
  Frames(1);
  EXPECT_NEAR(Distance(solver->TipPosition(), Vec3(0, 2, 0)), 0.f, 1e-5f) << "NaN weight: the default pose";
}

TEST_F(IkSolverTest, CopiesBendTheirOwnBones) {
  // The bones are descendants of the copied object, so the copied chain has to point at the cloned
  // bones, not the originals.
  GameObject* copy = Instantiate(solver->gameObject());
  IkSolver* other = copy->GetComponent<IkSolver>();
  ASSERT_EQ(other->chain.size(), 3u);
  EXPECT_TRUE(other->chain[0].joint->bone->IsChildOf(copy->transform()));
  EXPECT_TRUE(other->chain[2].transform->IsChildOf(copy->transform()));
  Destroy(hand->gameObject());
  Frames(1);
  solver->target = goal;  // a chain with a lost bone solves what is left without crashing
  Frames(2);
}

}  // namespace
}  // namespace bl
