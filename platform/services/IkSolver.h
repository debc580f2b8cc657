#pragma once
// An inverse-kinematics solver over a short chain of bones. The chain is an ordered list of
// segments (root first); a segment may carry a joint. A joint has a default frame - the local
// position and rotation it returns to - and its current local position and rotation, which can
// be read and set (they are the bone transform's).
//
// Each frame (LateUpdate, after the animation) every joint is put at its default frame; then,
// with a `target` and a `weight` above 0, the jointed bones are turned (cyclic coordinate
// descent, `iterations` passes) so that the chain's tip reaches toward the target, blended by
// `weight`. Changing a default frame therefore changes the pose the solver bends from.
#include <optional>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace bl {

struct IkFrame {
  Vec3 position{0};
  Quat rotation{1, 0, 0, 0};
};

class IkJoint {
 public:
  IkJoint() = default;
  explicit IkJoint(Transform& bone);  // the default frame is the bone's current local placement

  IkFrame defaultFrame;
  Ref<Transform> bone;

  Vec3 localPosition() const;
  Quat localRotation() const;
  void SetLocalPosition(const Vec3& p);
  void SetLocalRotation(const Quat& q);
  // Puts the bone at its default frame.
  void ApplyDefaultFrame();
};

struct IkSegment {
  Ref<Transform> transform;
  std::optional<IkJoint> joint;
  bool HasJoint() const { return joint.has_value() && joint->bone; }
};

class IkSolver final : public Behaviour {
  BL_COMPONENT(IkSolver)

 public:
  IkSolver() = default;

  std::vector<IkSegment> chain;
  Ref<Transform> target;
  float weight = 1.f;  // [0, 1]
  int iterations = 8;
  float tolerance = 0.01f;  // world units

  // Appends a segment; with `withJoint` its joint's default frame is the bone's placement now.
  IkSegment& AddSegment(Transform& bone, bool withJoint = true);
  // The chain's tip (the last segment's transform position); zero when empty.
  Vec3 TipPosition() const;
  // Applies the default frames, then bends toward the target (also done each LateUpdate).
  void Solve();

  void LateUpdate() override { Solve(); }
  void VisitRefs(RefVisitor& v) override;
};

}  // namespace bl
