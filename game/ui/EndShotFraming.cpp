#include "game/ui/EndShotFraming.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/enemies/Enemy_Base.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"

#include <glm/gtx/quaternion.hpp>

namespace {

constexpr float kStandingAim = 1.0f;  // chest height
constexpr float kFallenAim = 0.4f;
constexpr float kPathRadius = 0.15f;  // the cast is this thick: a post touching the line still hides a face
constexpr float kFlat = 0.05f;        // boxes thinner than this (ground, decals) never stand in the way
constexpr float kNearStep = 0.25f;  // metres between the looks along the view for what stands before the lens
constexpr float kNearShare = 0.55f;  // of the way to the gunner: nearer than this stands in front of the view
constexpr float kStandingHips = 0.75f;
constexpr float kStandingHead = 1.6f;
constexpr float kLowPoint = 0.3f;      // the height of a lying body
constexpr float kFallenLength = 1.7f;  // feet to head of the gunner on his back
constexpr float kFallWidth = 0.5f;     // the fall's path is this thick on each side (arms flung out)
constexpr std::array<float, 8> kFallTurns{0, 45, -45, 90, -90, 135, -135, 180};  // degrees tried, in order

// `v` (on the ground) turned about the up axis by `degrees`, as the placements are.
bl::Vec3 Turned(const bl::Vec3& v, float degrees) {
  const float a = glm::radians(degrees);
  return {v.x * std::cos(a) + v.z * std::sin(a), 0, -v.x * std::sin(a) + v.z * std::cos(a)};
}

// Where the gunner stands on screen (-1..1, up positive): above the result card in portrait,
// left of it in landscape.
bl::Vec2 Anchor(float aspect) { return aspect > 1.f ? bl::Vec2(-0.4f, 0.f) : bl::Vec2(0.f, 0.26f); }

// The segment from a to b meets the box grown by `grow` (slab test).
bool SegmentMeetsBox(const bl::Vec3& a, const bl::Vec3& b, const bl::Bounds& box, float grow) {
  const bl::Vec3 lo = box.min() - bl::Vec3(grow), hi = box.max() + bl::Vec3(grow);
  const bl::Vec3 d = b - a;
  float t0 = 0, t1 = 1;
  for (int axis = 0; axis < 3; ++axis) {
    if (std::abs(d[axis]) < 1e-6f) {
      if (a[axis] < lo[axis] || a[axis] > hi[axis]) return false;
      continue;
    }
    float near = (lo[axis] - a[axis]) / d[axis], far = (hi[axis] - a[axis]) / d[axis];
    if (near > far) std::swap(near, far);
    t0 = std::max(t0, near);
    t1 = std::min(t1, far);
    if (t0 > t1) return false;
  }
  return true;
}

bool Under(const bl::Transform& t, const bl::Transform* root) {
  for (const bl::Transform* p = &t; p; p = p->parent())
    if (p == root) return true;
  return false;
}

bool Drawn(const bl::Renderer& r) { return r.IsEnabled() && r.gameObject().activeInHierarchy(); }

}  // namespace

EndShotFraming* EndShotFraming::Frame(bl::VirtualCamera& camera, bl::Transform& subject, bl::Transform& own, bool fallen) {
  EndShotFraming* framing = camera.gameObject().GetComponent<EndShotFraming>();
  if (!framing) framing = &camera.gameObject().AddComponent<EndShotFraming>();
  framing->subject_ = &subject;
  framing->own_ = &own;
  framing->camera_ = &camera;
  framing->fallen_ = fallen;
  const bl::Vec3 f = own.forward();
  const bl::Vec2 flat(f.x, f.z);
  framing->facing_ = glm::length(flat) > 1e-4f ? bl::Vec3(flat.x, 0, flat.y) / glm::length(flat) : bl::Vec3(0, 0, 1);
  // Everything drawn now, gathered once: nothing new is built once the battle is over.
  std::vector<Seen>& seen = framing->seen_.get();
  for (Seen& s : seen) framing->Restore(s);
  seen.clear();
  for (bl::Renderer* r : bl::FindObjectsOfType<bl::Renderer>())
    if (!Under(r->transform(), &own)) seen.push_back({r, 1.f, false, r->gameObject().GetComponentInParent<Enemy_Base>() != nullptr});
  camera.lookAt = nullptr;  // turned here, so the gunner sits where the page leaves room
  camera.follow = nullptr;
  if (fallen) framing->TurnToFallClear();
  framing->Choose();
  framing->Place();
  framing->FadeWhatIsInTheWay();
  framing->recheckIn_ = framing->recheckSeconds;
  return framing;
}

bl::Vec3 EndShotFraming::Feet() const {
  const bl::Transform* s = subject_.get().Get();
  return s ? s->position() : bl::Vec3(0);
}

bl::Vec3 EndShotFraming::Aim() const {
  // A fallen gunner lies on his back: the middle of his body, behind where his feet stand.
  if (fallen_) return Feet() - facing_.get() * (kFallenLength * 0.5f) + bl::Vec3(0, kFallenAim, 0);
  return Feet() + bl::Vec3(0, kStandingAim, 0);
}

std::array<bl::Vec3, EndShotFraming::kTargets> EndShotFraming::targets() const {
  // Standing, a wall up to his belt is where he fought from and may stay in the shot.
  if (!fallen_) return {Feet() + bl::Vec3(0, kStandingHips, 0), Aim(), Feet() + bl::Vec3(0, kStandingHead, 0)};
  const bl::Vec3 feet = Feet() + bl::Vec3(0, kLowPoint, 0);
  return {feet, Aim(), feet - facing_.get() * kFallenLength};
}

bl::Vec3 EndShotFraming::PlacementPosition(const Placement& p) const {
  return Feet() + Turned(facing_, p.yawDegrees) * p.distance + bl::Vec3(0, p.height, 0);
}

bool EndShotFraming::InTheWay(const bl::Vec3& from, const bl::Bounds& box) const {
  if (box.extents.y < kFlat) return false;
  for (const bl::Vec3& target : targets())
    if (SegmentMeetsBox(from, target, box, kPathRadius)) return true;
  // Well short of the gunner and in the frame, a post or an ally stands large in front of the
  // view though he shows beside it.
  const float limit = std::min(nearClear, kNearShare * glm::length(Aim() - from));
  if (glm::length(glm::clamp(from, box.min(), box.max()) - from) >= limit) return false;
  // The box's points nearest to the middle of the view, a step at a time out to the limit.
  const View view = ViewFrom(from);
  const bl::Quat back = glm::inverse(view.rotation);
  const bl::Vec3 ahead = view.rotation * bl::Vec3(0, 0, 1);
  for (float d = kNearStep; d < limit; d += kNearStep) {
    const bl::Vec3 q = glm::clamp(from + ahead * d, box.min(), box.max()) - from;
    const bl::Vec3 local = back * q;
    if (glm::length(q) < limit && local.z > 0 && std::abs(local.x) < local.z * view.tanX &&
        std::abs(local.y) < local.z * view.tanY)
      return true;
  }
  return false;
}

EndShotFraming::View EndShotFraming::ViewFrom(const bl::Vec3& from) const {
  const bl::VirtualCamera* camera = camera_.get().Get();
  const bl::Camera* main = bl::Camera::Main();
  const float aspect = main ? main->aspect() : 9.f / 16.f;
  View view;
  view.tanY = std::tan(glm::radians(camera ? camera->lens.fieldOfView : 60.f) * 0.5f);
  view.tanX = view.tanY * aspect;
  const bl::Vec3 to = Aim() - from;
  if (glm::length(to) < 1e-4f) return view;
  const bl::Vec2 anchor = Anchor(aspect);
  // Turned so that the aim, straight ahead of the plain look, lands at the anchor instead.
  const bl::Vec3 seen = glm::normalize(bl::Vec3(anchor.x * view.tanX, anchor.y * view.tanY, 1.f));
  view.rotation = bl::LookRotation(glm::normalize(to)) * glm::rotation(seen, bl::Vec3(0, 0, 1));
  return view;
}

int EndShotFraming::Blockers(const bl::Vec3& from) const {
  int count = 0;
  for (const Seen& s : seen_.get()) {
    const bl::Renderer* r = s.renderer.Get();
    if (!r || !Drawn(*r)) continue;
    const bl::Bounds box = r->bounds();
    if (box.extents.y < kFlat) continue;
    bl::Bounds grown = box;
    grown.extents += bl::Vec3(clearance);
    if (grown.Contains(from)) return -1;
    if (!s.passing && InTheWay(from, box)) ++count;
  }
  return count;
}

void EndShotFraming::TurnToFallClear() {
  bl::Transform* own = own_.get().Get();
  if (!own) return;
  const bl::Vec3 feet = Feet() + bl::Vec3(0, kLowPoint, 0);
  int best = std::numeric_limits<int>::max();
  float turn = 0;
  for (const float degrees : kFallTurns) {
    const bl::Vec3 back = -Turned(facing_, degrees);
    const bl::Vec3 hips = feet + back * kFallWidth, head = feet + back * kFallenLength;
    int hit = 0;
    for (const Seen& s : seen_.get())
      if (const bl::Renderer* r = s.renderer.Get(); r && Drawn(*r) && r->bounds().extents.y >= kFlat)
        hit += SegmentMeetsBox(hips, head, r->bounds(), kFallWidth) ? 1 : 0;
    if (hit >= best) continue;
    best = hit;
    turn = degrees;
    if (hit == 0) break;
  }
  if (turn == 0) return;
  own->SetRotation(glm::angleAxis(glm::radians(turn), bl::Vec3(0, 1, 0)) * own->rotation());
  facing_ = Turned(facing_, turn);
}

void EndShotFraming::Choose() {
  int best = std::numeric_limits<int>::max();
  chosen_ = 0;
  for (int i = 0; i < kPlacements; ++i) {
    const int blockers = Blockers(PlacementPosition(kTried[i]));
    if (blockers < 0 || blockers >= best) continue;
    best = blockers;
    chosen_ = i;
    if (blockers == 0) break;
  }
  blockers_ = best == std::numeric_limits<int>::max() ? -1 : best;
  position_ = PlacementPosition(kTried[chosen_]);
}

void EndShotFraming::Place() {
  bl::VirtualCamera* camera = camera_.get().Get();
  if (!camera) return;
  if (glm::length(Aim() - position_.get()) < 1e-4f) return;
  camera->transform().SetPositionAndRotation(position_, ViewFrom(position_).rotation);
}

void EndShotFraming::FadeWhatIsInTheWay() {
  const bl::Vec3 from = position_;
  for (Seen& s : seen_.get()) {
    bl::Renderer* r = s.renderer.Get();
    if (!r) continue;
    const bool inTheWay = Drawn(*r) && InTheWay(from, r->bounds());
    if (inTheWay && !s.faded) {
      const auto& own = r->OwnMaterial();
      s.alpha = own->color.a;
      own->color.a = std::min(s.alpha, fadedAlpha);
      s.faded = true;
    } else if (!inTheWay && s.faded) {
      Restore(s);
    }
  }
}

void EndShotFraming::Restore(Seen& s) {
  if (!s.faded) return;
  s.faded = false;
  if (bl::Renderer* r = s.renderer.Get())
    if (r->material()) r->OwnMaterial()->color.a = s.alpha;
}

bool EndShotFraming::IsFaded(const bl::Renderer& renderer) const {
  for (const Seen& s : seen_.get())
    if (s.renderer.Get() == &renderer) return s.faded;
  return false;
}

void EndShotFraming::LateUpdate() {
  if (!camera_.get()) return;
  Place();
  recheckIn_ = recheckIn_ - bl::Time::UnscaledDeltaTime();
  if (recheckIn_ > 0) return;
  recheckIn_ = recheckSeconds;
  FadeWhatIsInTheWay();  // the monsters wander off and may cross the shot
}

void EndShotFraming::OnDisable() {
  for (Seen& s : seen_.get()) Restore(s);
}
