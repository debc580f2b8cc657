#pragma once
// Placement of a scene object: a parent, ordered children and a local position, rotation and
// scale. World values are computed through the parent chain on each read. Euler angles are in
// degrees (applied Z, X, then Y); `forward` is the rotated +Z axis.
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace bl {

class Transform final : public Component {
  BL_COMPONENT(Transform)

 public:
  Transform() = default;
  // A copy keeps the local placement; parent and children are linked by whoever copies the tree.
  Transform(const Transform& other)
      : Component(other), localPosition_(other.localPosition_), localRotation_(other.localRotation_),
        localScale_(other.localScale_) {}

  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  Vec3 localEulerAngles() const { return QuatToEuler(localRotation_); }
  void SetLocalPosition(const Vec3& p) { localPosition_ = p; }
  void SetLocalRotation(const Quat& q);
  void SetLocalScale(const Vec3& s) { localScale_ = s; }
  void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(EulerToQuat(degrees)); }

  Vec3 position() const;
  Quat rotation() const;
  Vec3 eulerAngles() const { return QuatToEuler(rotation()); }
  // Product of the scales up the chain (exact without rotated non-uniform scales).
  Vec3 lossyScale() const;
  void SetPosition(const Vec3& world);
  void SetRotation(const Quat& world);
  void SetEulerAngles(const Vec3& degrees) { SetRotation(EulerToQuat(degrees)); }
  void SetPositionAndRotation(const Vec3& p, const Quat& q) { SetPosition(p); SetRotation(q); }

  Vec3 forward() const { return rotation() * kForward; }
  Vec3 right() const { return rotation() * kRight; }
  Vec3 up() const { return rotation() * kUp; }
  // Turns so that forward points at the target; nothing happens when the target is here.
  void LookAt(const Vec3& target, const Vec3& worldUp = kUp);
  void LookAt(const Transform& target, const Vec3& worldUp = kUp) { LookAt(target.position(), worldUp); }
  void Translate(const Vec3& worldDelta) { SetPosition(position() + worldDelta); }
  void Rotate(const Vec3& eulerDegrees) { SetLocalRotation(localRotation_ * EulerToQuat(eulerDegrees)); }

  Mat4 LocalToWorldMatrix() const;
  Mat4 WorldToLocalMatrix() const;
  Vec3 TransformPoint(const Vec3& local) const;
  Vec3 InverseTransformPoint(const Vec3& world) const;
  Vec3 TransformDirection(const Vec3& local) const { return rotation() * local; }

  Transform* parent() const { return parent_; }
  Transform& root();
  // keepWorldPlacement: the world position, rotation and scale stay (the local ones change);
  // otherwise the local ones stay. A parent that is this transform or one of its descendants is
  // refused with a log line. Moving under another scene's object moves into that scene.
  void SetParent(Transform* newParent, bool keepWorldPlacement = true);
  bool IsChildOf(const Transform& ancestor) const;  // true for itself too

  int childCount() const { return static_cast<int>(children_.size()); }
  // nullptr (and a log line) when out of range.
  Transform* GetChild(int index) const;
  // A direct child by name, or a path "a/b/c" of names; nullptr when absent.
  Transform* Find(std::string_view nameOrPath) const;
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();

 private:
  friend class GameObject;
  friend class Engine;
  Vec3 localPosition_{0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
};

}  // namespace bl
