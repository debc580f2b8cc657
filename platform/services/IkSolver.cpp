/*
 * Bends a chain of bones in place: Solve puts the jointed bones back at their default frames,
 * turns them one by one until the last segment's transform comes near the goal, then mixes the
 * result with the default frames when the weight is below 1. The pose lives in the bones'
 * transforms alone, so each turn shows at once in the tip position that the next turn reads. The
 * reset comes first, which keeps one solve from building on the turns of the one before.
 */
#include "platform/services/IkSolver.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"

namespace bl {

namespace {
bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The shortest turn taking unit vector a onto unit vector b.
Quat TurnBetween(const Vec3& a, const Vec3& b) {
  const float d = glm::dot(a, b);
  if (d >= 1.f - 1e-6f) return IdentityRotation();
  if (d <= -1.f + 1e-6f) {
    // Opposite vectors have a zero cross product, so any perpendicular axis will do for the half
    // turn. Crossing with kRight would also vanish for a vector along x, so kUp takes over from
    // |a.x| = 0.9.
    const Vec3 axis = SafeNormalize(glm::cross(a, std::abs(a.x) < 0.9f ? kRight : kUp));
    return glm::angleAxis(3.1415927f, axis);
  }
  const Vec3 c = glm::cross(a, b);
  // w = 1 + cos and a vector part of length sin give the half-angle turn once normalized: at 90
  // degrees both are 1, and w becomes 0.707, the cosine of 45.
  return glm::normalize(Quat(1.f + d, c.x, c.y, c.z));
}
}  // namespace

IkJoint::IkJoint(Transform& b) : bone(&b) {
  defaultFrame.position = b.localPosition();
  defaultFrame.rotation = b.localRotation();
}

Vec3 IkJoint::localPosition() const { return bone ? bone->localPosition() : defaultFrame.position; }
Quat IkJoint::localRotation() const { return bone ? bone->localRotation() : defaultFrame.rotation; }

void IkJoint::SetLocalPosition(const Vec3& p) {
  if (bone && Finite(p)) bone->SetLocalPosition(p);
}

void IkJoint::SetLocalRotation(const Quat& q) {
  if (bone) bone->SetLocalRotation(q);
}

void IkJoint::ApplyDefaultFrame() {
  if (!bone) return;
  bone->SetLocalPosition(defaultFrame.position);
  bone->SetLocalRotation(defaultFrame.rotation);
}

IkSegment& IkSolver::AddSegment(Transform& b, bool withJoint) {
  IkSegment s;
  s.transform = &b;
  if (withJoint) s.joint = IkJoint(b);
  chain.push_back(std::move(s));
  return chain.back();
}

Vec3 IkSolver::TipPosition() const {
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    if (it->transform) return it->transform->position();
  return Vec3(0);
}

void IkSolver::Solve() {
  for (IkSegment& s : chain)
    if (s.HasJoint()) s.joint->ApplyDefaultFrame();

  const Transform* goal = target.Get();
  const float w = std::isfinite(weight) ? std::clamp(weight, 0.f, 1.f) : 0.f;
  if (!goal || w <= 0 || chain.size() < 2) return;
  const Vec3 goalPos = goal->position();
  Transform* tip = chain.back().transform.Get();
  if (!tip || !Finite(goalPos)) return;

  // Cyclic coordinate descent: from the joint nearest the tip back to the root, turn each joint
  // so the tip swings toward the goal.
  const int passes = std::clamp(iterations, 0, 64);
  const float tol = std::max(0.f, std::isfinite(tolerance) ? tolerance : 0.f);
  for (int pass = 0; pass < passes; ++pass) {
    if (Distance(tip->position(), goalPos) <= tol) break;
    // The last segment is skipped: turning the tip does not move its own position.
    for (int i = static_cast<int>(chain.size()) - 2; i >= 0; --i) {
      IkSegment& s = chain[static_cast<size_t>(i)];
      if (!s.HasJoint()) continue;
      Transform& joint = *s.joint->bone;
      const Vec3 pivot = joint.position();
      const Vec3 toTip = tip->position() - pivot, toGoal = goalPos - pivot;
      // Within 1e-5 units of the pivot there is no usable direction to normalize.
      if (glm::dot(toTip, toTip) < 1e-10f || glm::dot(toGoal, toGoal) < 1e-10f) continue;
      const Quat turn = TurnBetween(glm::normalize(toTip), glm::normalize(toGoal));
      if (!std::isfinite(turn.w)) continue;
      joint.SetRotation(glm::normalize(turn * joint.rotation()));
    }
  }
  if (w >= 1.f) return;
  // Blend each joint between its default frame and the solved pose.
  for (IkSegment& s : chain)
    if (s.HasJoint()) {
      Transform& b = *s.joint->bone;
      b.SetLocalRotation(glm::slerp(s.joint->defaultFrame.rotation, b.localRotation(), w));
    }
}

void IkSolver::VisitRefs(RefVisitor& v) {
  Behaviour::VisitRefs(v);
  v(target);
  for (IkSegment& s : chain) {
    v(s.transform);
    if (s.joint) v(s.joint->bone);
  }
}

}  // namespace bl
