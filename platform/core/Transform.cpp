#include "platform/core/Transform.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace bl {

Transform& Component::transform() const { return owner_->transform(); }

void Transform::MarkDirty() {
  Marks& m = marks_;
  // The subtree of a dirty node is already dirty, with its cached values invalid, so ten writes
  // without a read walk it once.
  if (m.dirty) return;
  m.dirty = true;
  m.valid = 0;
  ++m.stamp;
  for (Transform* c : children_) c->MarkDirty();
}

void Transform::SetLocalRotation(const Quat& q) {
  if (SameBits(q, localRotation_)) return;  // a value read back: normalising again could move a bit
  const float len = glm::length(q);
  // Too short a quaternion, or one with NaN, becomes the identity. The second comparison catches
  // input that differs only in length, such as w = 2 with zero x, y and z on an unrotated node.
  const Quat unit = len > 1e-6f ? q / len : IdentityRotation();
  if (SameBits(unit, localRotation_)) return;
  localRotation_ = unit;
  Changed();
}

const Mat4& Transform::WorldMatrix() const {
  Observe();
  WorldCache& w = world_;
  uint8_t& valid = marks_->valid;
  if (!(valid & kMatrix)) {
    // Every world matrix is affine (last row 0 0 0 1), so translate * rotate * scale and the
    // parent's product are written out for the top three rows only: the same products summed in
    // the same order as the full 4x4 products, less the terms that are exactly zero.
    const glm::mat3 r = glm::mat3_cast(localRotation_);
    const Vec3 c0 = r[0] * localScale_.x, c1 = r[1] * localScale_.y, c2 = r[2] * localScale_.z;
    const Vec3& t = localPosition_;
    Mat4& m = w.matrix;
    if (parent_) {
      const Mat4& p = parent_->WorldMatrix();
      const Vec3 p0(p[0]), p1(p[1]), p2(p[2]), p3(p[3]);
      m[0] = Vec4(p0 * c0.x + p1 * c0.y + p2 * c0.z, 0.f);
      m[1] = Vec4(p0 * c1.x + p1 * c1.y + p2 * c1.z, 0.f);
      m[2] = Vec4(p0 * c2.x + p1 * c2.y + p2 * c2.z, 0.f);
      m[3] = Vec4(p0 * t.x + p1 * t.y + p2 * t.z + p3, 1.f);
    } else {
      m[0] = Vec4(c0, 0.f);
      m[1] = Vec4(c1, 0.f);
      m[2] = Vec4(c2, 0.f);
      m[3] = Vec4(t, 1.f);
    }
    valid |= kMatrix;
  }
  return w.matrix;
}

Mat4 Transform::LocalToWorldMatrix() const { return WorldMatrix(); }

Mat4 Transform::WorldToLocalMatrix() const { return glm::inverse(WorldMatrix()); }

Vec3 Transform::TransformPoint(const Vec3& local) const { return Vec3(WorldMatrix() * Vec4(local, 1.f)); }

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
  return Vec3(WorldToLocalMatrix() * Vec4(world, 1.f));
}

Vec3 Transform::position() const {
  // A root's world position is its local one, so no cache is filled and no mark needs clearing.
  if (!parent_) return localPosition_;
  Observe();
  WorldCache& w = world_;
  uint8_t& valid = marks_->valid;
  if (!(valid & kPosition)) {
    w.position = parent_->TransformPoint(localPosition_);
    valid |= kPosition;
  }
  return w.position;
}

Quat Transform::rotation() const {
  if (!parent_) return localRotation_;
  Observe();
  WorldCache& w = world_;
  uint8_t& valid = marks_->valid;
  if (!(valid & kRotation)) {
    w.rotation = parent_->rotation() * localRotation_;
    valid |= kRotation;
  }
  return w.rotation;
}

Vec3 Transform::lossyScale() const {
  if (!parent_) return localScale_;
  Observe();
  WorldCache& w = world_;
  uint8_t& valid = marks_->valid;
  if (!(valid & kScale)) {
    w.scale = parent_->lossyScale() * localScale_;
    valid |= kScale;
  }
  return w.scale;
}

void Transform::SetPosition(const Vec3& world) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(world) : world);
}

void Transform::SetRotation(const Quat& world) {
  SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * world : world);
}

void Transform::LookAt(const Vec3& target, const Vec3& worldUp) {
  const Vec3 d = target - position();
  if (glm::length(d) < 1e-6f) return;
  SetRotation(LookRotation(d, worldUp));
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

void Transform::SetParent(Transform* newParent, bool keepWorldPlacement) {
  if (newParent == parent_) return;
  if (!Engine::Current().MayReparent(*this, newParent)) return;
  // A cycle would make root(), IsChildOf and the walk up in WorldMatrix run without end.
  if (newParent && newParent->IsChildOf(*this)) {
    Log::Warning("CORE", "cannot parent '", gameObject().name(), "' under its own descendant '",
                 newParent->gameObject().name(), "'");
    return;
  }
  // Read before the links change, since afterwards these would be computed through the new parent.
  const Vec3 worldPos = position();
  const Quat worldRot = rotation();
  const Vec3 worldScale = lossyScale();
  GameObject& self = gameObject();
  Engine& engine = Engine::Current();
  if (parent_) {
    std::erase(parent_->children_, this);
  } else {
    engine.RemoveRoot(self);
  }
  parent_ = newParent;
  MarkDirty();
  ++engine.hierarchyVersion_;
  if (newParent) {
    newParent->children_.push_back(this);
    if (self.scene_ != newParent->gameObject().scene_) engine.SetSceneRecursive(self, newParent->gameObject().scene_);
  } else {
    engine.AddRoot(self, self.scene_);
  }
  if (keepWorldPlacement) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    const Vec3 parentScale = newParent ? newParent->lossyScale() : Vec3(1);
    // A world scale of 6 under a parent scale of 2 becomes 3. Where the parent's scale is 0 the
    // world value is stored as it is, avoiding a division by zero.
    SetLocalScale(Vec3(parentScale.x != 0 ? worldScale.x / parentScale.x : worldScale.x,
                       parentScale.y != 0 ? worldScale.y / parentScale.y : worldScale.y,
                       parentScale.z != 0 ? worldScale.z / parentScale.z : worldScale.z));
  }
  // Comes last, when links, scene and placement are settled, because a new parent can change
  // whether the object is active.
  engine.OnActiveChanged(self);
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) {
    Log::Warning("CORE", "'", gameObject().name(), "' has no child ", index, " (it has ", childCount(), ")");
    return nullptr;
  }
  return children_[static_cast<size_t>(index)];
}

// Each part takes the first child of that name and never goes back to try a later one with the
// same name. An empty path gives nullptr, and "a/" gives the same result as "a".
Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (const Transform* c : current->children_)
      if (c->gameObject().name() == part) { next = c; break; }
    if (!next) return nullptr;
    current = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return current == this ? nullptr : const_cast<Transform*>(current);
}

int Transform::GetSiblingIndex() const {
  const std::vector<Transform*>* list = nullptr;
  if (parent_) list = &parent_->children_;
  if (!list) {
    const Scene* s = gameObject().scene();
    if (!s) return 0;
    const auto& roots = s->roots();
    auto it = std::find(roots.begin(), roots.end(), &gameObject());
    return it == roots.end() ? 0 : static_cast<int>(it - roots.begin());
  }
  auto it = std::find(list->begin(), list->end(), this);
  return static_cast<int>(it - list->begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) {
    if (Scene* s = gameObject().scene()) {
      auto& roots = s->roots_;
      // The node is taken out first, so index counts positions among the others: moving A to 1 in
      // A, B, C gives B, A, C. Clamping then keeps the insertion within the list. The pose does
      // not depend on sibling order, so nothing is marked.
      std::erase(roots, &gameObject());
      index = std::clamp(index, 0, static_cast<int>(roots.size()));
      roots.insert(roots.begin() + index, &gameObject());
    }
    return;
  }
  auto& list = parent_->children_;
  std::erase(list, this);
  index = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + index, this);
}

// The clamp in SetSiblingIndex turns this large index into the end of the list.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

}  // namespace bl
