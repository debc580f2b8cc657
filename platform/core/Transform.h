#pragma once
// Placement of a scene object: a parent, ordered children and a local position, rotation and
// scale. Euler angles are in degrees (applied Z, X, then Y); `forward` is the rotated +Z axis.
//
// World values are cached. A change of the local values or of the parent marks the node and its
// descendants; a read recomputes only marked nodes, each value on first use. changeStamp() grows
// whenever the world pose (position, rotation or scale) may have changed - through this node, an
// ancestor or a re-parent - so a system keeps the stamp it last saw instead of comparing poses.
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/NotCopied.h"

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
  void SetLocalPosition(const Vec3& p) {
    if (SameBits(p, localPosition_)) return;
    localPosition_ = p;
    Changed();
  }
  void SetLocalRotation(const Quat& q);
  void SetLocalScale(const Vec3& s) {
    if (SameBits(s, localScale_)) return;
    localScale_ = s;
    Changed();
  }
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

  // Grows when the world pose may have changed since the last read; never shrinks. Setting a
  // value equal to the current one changes nothing.
  uint64_t changeStamp() const {
    Observe();
    return marks_->stamp;
  }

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

  // Invariant: every descendant of a dirty node is dirty, so marking stops at a dirty node.
  struct Marks {
    uint64_t stamp = 1;
    uint8_t valid = 0;  // which of the cached world values are current
    // Set by a change, cleared up the chain by the next read: while set nobody has seen the
    // current stamp, so a further change need not grow it.
    bool dirty = true;
  };
  struct WorldCache {
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1};
    Mat4 matrix{1.f};
  };
  enum : uint8_t { kMatrix = 1, kPosition = 2, kRotation = 4, kScale = 8 };

  // Bit for bit: writing the value already held changes nothing, while -0 after 0 still counts.
  template <class T>
  static bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
  }
  void Changed() {
    if (!marks_->dirty) MarkDirty();
  }
  // A fresh node is dirty, so the engine may fill the local values and links of a new copy
  // directly, as long as it reads nothing from it before.
  void MarkDirty();
  void Observe() const {
    for (const Transform* t = this; t && t->marks_->dirty; t = t->parent_) t->marks_->dirty = false;
  }
  const Mat4& WorldMatrix() const;

  // The marks sit next to the local values: a write touches both, and nothing else.
  mutable NotCopied<Marks> marks_;
  Vec3 localPosition_{0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  mutable NotCopied<WorldCache> world_;
};

}  // namespace bl
