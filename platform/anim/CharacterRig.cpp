#include "platform/anim/CharacterRig.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/anim/CharacterGraph.h"
#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace bl {

namespace {

constexpr float kTau = 6.2831853f;
constexpr float kPi = 3.1415927f;

// Smoothstep with its input clamped, so poses can pass a phase that starts below 0 or runs past 1
// to delay a motion or finish it early.
float Smooth(float t) {
  t = std::clamp(t, 0.f, 1.f);
  return t * t * (3.f - 2.f * t);
}

BonePose& B(RigPose& p, RigBone b) { return p[static_cast<size_t>(b)]; }

// Each pose takes the phase p in [0, 1] of the pass. Pitch (x) is positive forward for the
// body (the top tips forward) and backward for hanging limbs; roll (z) is positive toward +X.
void Idle(float p, RigPose& o) {
  // Looping poses use whole turns of the sine, so phase 0 and phase 1 give the same pose and the
  // wrap does not show. The head's one-radian shift keeps that property.
  const float s = std::sin(kTau * p);
  B(o, RigBone::Body).position.y = 0.015f * s;
  B(o, RigBone::Head).eulerDegrees = {2.f * s, 4.f * std::sin(kTau * p + 1.f), 0};
  B(o, RigBone::ArmLeft).eulerDegrees.z = -3.f - 2.f * s;
  B(o, RigBone::ArmRight).eulerDegrees.z = 3.f + 2.f * s;
}

void Walk(float p, RigPose& o) {
  const float s = std::sin(kTau * p);
  B(o, RigBone::LegLeft).eulerDegrees.x = 25.f * s;
  B(o, RigBone::LegRight).eulerDegrees.x = -25.f * s;
  // Each arm swings against the leg on its own side. The absolute value two lines down makes the
  // body rise twice per pass, once for each step.
  B(o, RigBone::ArmLeft).eulerDegrees.x = -20.f * s;
  B(o, RigBone::ArmRight).eulerDegrees.x = 20.f * s;
  B(o, RigBone::Body).position.y = 0.03f * std::abs(s);
  B(o, RigBone::Body).eulerDegrees.y = 4.f * s;
}

void Run(float p, RigPose& o) {
  const float s = std::sin(kTau * p);
  B(o, RigBone::LegLeft).eulerDegrees.x = 45.f * s;
  B(o, RigBone::LegRight).eulerDegrees.x = -45.f * s;
  // The constant -20 moves the centre of the swing forward, so the arm travels between -60 and 20
  // degrees.
  B(o, RigBone::ArmLeft).eulerDegrees.x = -40.f * s - 20.f;
  B(o, RigBone::ArmRight).eulerDegrees.x = 40.f * s - 20.f;
  B(o, RigBone::Body).eulerDegrees.x = 12.f;
  B(o, RigBone::Body).position.y = 0.06f * std::abs(s);
  B(o, RigBone::Head).eulerDegrees.x = -8.f;
}

void Rage(float p, RigPose& o) {
  // Four full shakes per pass; the root's absolute value turns them into eight small hops.
  const float shake = std::sin(kTau * 4.f * p);
  B(o, RigBone::ArmLeft).eulerDegrees = {-150.f + 10.f * shake, 0, -15.f};
  B(o, RigBone::ArmRight).eulerDegrees = {-150.f - 10.f * shake, 0, 15.f};
  B(o, RigBone::Body).eulerDegrees = {-8.f, 0, 5.f * shake};
  B(o, RigBone::Head).eulerDegrees.x = -20.f;
  B(o, RigBone::Root).position.y = 0.04f * std::abs(shake);
}

void PushBack(float p, RigPose& o) {
  // Half a sine wave: 0 at the start, 1 at mid-pass and 0 at the end, so the clip begins and ends
  // at rest. Jump, Reload and Superpower use the same envelope.
  const float e = std::sin(kPi * p);
  B(o, RigBone::Body).eulerDegrees.x = -30.f * e;
  B(o, RigBone::Root).position.z = -0.4f * e;
  B(o, RigBone::ArmLeft).eulerDegrees.x = -60.f * e;
  B(o, RigBone::ArmRight).eulerDegrees.x = -60.f * e;
  B(o, RigBone::Head).eulerDegrees.x = -25.f * e;
}

void Jump(float p, RigPose& o) {
  const float e = std::sin(kPi * p);
  B(o, RigBone::Root).position.y = 0.8f * e;
  B(o, RigBone::LegLeft).eulerDegrees.x = -50.f * e;
  B(o, RigBone::LegRight).eulerDegrees.x = -50.f * e;
  B(o, RigBone::ArmLeft).eulerDegrees.x = -160.f * e;
  B(o, RigBone::ArmRight).eulerDegrees.x = -160.f * e;
}

void Stun(float p, RigPose& o) {
  const float w = kTau * p;
  // Cosine on pitch and sine on roll make the head circle instead of rocking along one line.
  B(o, RigBone::Head).eulerDegrees = {10.f * std::cos(w), 0, 15.f * std::sin(w)};
  B(o, RigBone::Body).eulerDegrees = {10.f, 0, 8.f * std::sin(w)};
  B(o, RigBone::ArmLeft).eulerDegrees = {10.f, 0, -5.f + 5.f * std::sin(w)};
  B(o, RigBone::ArmRight).eulerDegrees = {10.f, 0, 5.f - 5.f * std::sin(w)};
}

void Die(float p, RigPose& o) {
  // The fall is complete at phase 0.8 (0.8 * 1.25 = 1) and the clamp in Smooth holds it there for
  // the remaining fifth.
  const float k = Smooth(p * 1.25f);
  B(o, RigBone::Root).eulerDegrees.x = -90.f * k;  // falls on its back
  B(o, RigBone::ArmLeft).eulerDegrees = {-120.f * k, 0, -30.f * k};
  B(o, RigBone::ArmRight).eulerDegrees = {-120.f * k, 0, 30.f * k};
  B(o, RigBone::Head).eulerDegrees.x = -10.f * k;
  B(o, RigBone::LegLeft).eulerDegrees.z = -10.f * k;
  B(o, RigBone::LegRight).eulerDegrees.z = 10.f * k;
}

void Duplicate(float p, RigPose& o) {
  // Two stages: the body swells until phase 0.7, then the root tips over during the last 0.3. At
  // phase 1 the pulse term is back at zero, so the body is held at scale 1.35.
  const float swell = Smooth(p / 0.7f);
  const float collapse = Smooth((p - 0.7f) / 0.3f);
  B(o, RigBone::Body).scale = 1.f + 0.35f * swell + 0.05f * std::sin(kTau * 6.f * p);
  B(o, RigBone::ArmLeft).eulerDegrees.z = -60.f * swell;
  B(o, RigBone::ArmRight).eulerDegrees.z = 60.f * swell;
  B(o, RigBone::Root).eulerDegrees.x = -90.f * collapse;
}

void Shoot(float p, RigPose& o) {
  // Recoil is 1 at the start and about 0.05 by mid-pass. The arms stay raised at the end, so the
  // cross-fade to the next state is what lowers them.
  const float recoil = std::exp(-6.f * p);
  B(o, RigBone::ArmRight).eulerDegrees.x = -90.f - 12.f * recoil;
  B(o, RigBone::ArmLeft).eulerDegrees = {-75.f, 25.f, 0};
  B(o, RigBone::Body).eulerDegrees.x = -4.f * recoil;
  B(o, RigBone::Root).position.z = -0.03f * recoil;
}

void Dance(float p, RigPose& o) {
  const float s = std::sin(kTau * p);
  B(o, RigBone::ArmLeft).eulerDegrees.x = -90.f - 60.f * s;
  B(o, RigBone::ArmRight).eulerDegrees.x = -90.f + 60.f * s;
  B(o, RigBone::Root).eulerDegrees.z = 8.f * s;
  B(o, RigBone::Body).eulerDegrees.y = 20.f * s;
  B(o, RigBone::Body).position.y = 0.05f * std::abs(s);
  // The positive half of the sine lifts the left leg and the negative half the right, so only one
  // is raised at a time.
  B(o, RigBone::LegLeft).eulerDegrees.x = -15.f * std::max(0.f, s);
  B(o, RigBone::LegRight).eulerDegrees.x = -15.f * std::max(0.f, -s);
  B(o, RigBone::Head).eulerDegrees.z = 10.f * s;
}

void Reload(float p, RigPose& o) {
  const float e = std::sin(kPi * p);
  B(o, RigBone::ArmLeft).eulerDegrees = {-70.f * e, 35.f * e, 0};
  B(o, RigBone::ArmRight).eulerDegrees.x = -40.f * e;
  B(o, RigBone::WeaponHand).eulerDegrees.z = 40.f * e;
  B(o, RigBone::Head).eulerDegrees.x = 15.f * e;
}

void Superpower(float p, RigPose& o) {
  const float e = std::sin(kPi * p);
  B(o, RigBone::ArmLeft).eulerDegrees.z = -100.f * e;
  B(o, RigBone::ArmRight).eulerDegrees.z = 100.f * e;
  B(o, RigBone::Root).position.y = 0.3f * e;
  B(o, RigBone::Body).eulerDegrees.x = -10.f * e;
  B(o, RigBone::Head).eulerDegrees.x = -20.f * e;
}

void Spawn(float p, RigPose& o) {
  const float k = Smooth(p / 0.6f);
  B(o, RigBone::Root).position.y = -1.2f * (1.f - k);
  B(o, RigBone::Root).scale = 0.4f + 0.6f * k;
  // The roar starts once the rise is over at phase 0.6 and is zero again at phase 1. At phase 0.8
  // both inner ratios are 0.5, giving 0.5 * 1 = 0.5 and arms at -70 degrees.
  const float roar = Smooth((p - 0.6f) / 0.4f) * std::sin(kPi * std::clamp((p - 0.6f) / 0.4f, 0.f, 1.f));
  B(o, RigBone::ArmLeft).eulerDegrees.x = -140.f * roar;
  B(o, RigBone::ArmRight).eulerDegrees.x = -140.f * roar;
  B(o, RigBone::Head).eulerDegrees.x = -25.f * roar;
}

// Pairs a clip name with its pose function. The name must equal AnimatorState::clip exactly,
// including case; a new pose needs a row in the table below to be reachable.
struct PoseEntry {
  std::string_view clip;
  void (*fn)(float, RigPose&);
};
constexpr PoseEntry kPoses[] = {
    {"Idle", Idle},   {"Walk", Walk},     {"Run", Run},           {"Rage", Rage},       {"PushBack", PushBack},
    {"Jump", Jump},   {"Stun", Stun},     {"Die", Die},           {"Shoot", Shoot},     {"Duplicate", Duplicate},
    {"Dance", Dance}, {"Reload", Reload}, {"Superpower", Superpower}, {"Spawn", Spawn},
};

// Depth-first search that excludes t itself. A whole subtree is searched before the next sibling,
// so with duplicate names a deep match under an early child wins over a direct child further on.
Transform* FindDescendant(const Transform& t, std::string_view name) {
  for (Transform* child : t.children()) {
    if (child->gameObject().name() == name) return child;
    if (Transform* deeper = FindDescendant(*child, name)) return deeper;
  }
  return nullptr;
}

// Weight 1 keeps `into` and weight 0 gives `from`. Angles are mixed as plain numbers, without
// wrapping to the shorter way round, which suits offsets that all start from the same rest pose.
void Blend(RigPose& into, const RigPose& from, float weight) {
  for (size_t i = 0; i < into.size(); ++i) {
    into[i].position = glm::mix(from[i].position, into[i].position, weight);
    into[i].eulerDegrees = glm::mix(from[i].eulerDegrees, into[i].eulerDegrees, weight);
    into[i].scale = Lerp(from[i].scale, into[i].scale, weight);
  }
}

}  // namespace

std::string_view CharacterRig::BoneName(RigBone bone) {
  switch (bone) {
    case RigBone::Root: return "Root";
    case RigBone::Body: return "Body";
    case RigBone::Head: return "Head";
    case RigBone::ArmLeft: return "ArmL";
    case RigBone::ArmRight: return "ArmR";
    case RigBone::LegLeft: return "LegL";
    case RigBone::LegRight: return "LegR";
    case RigBone::WeaponHand: return "WeaponHand";
    case RigBone::Count: break;
  }
  return "";
}

bool CharacterRig::SamplePose(std::string_view clip, float time, float length, RigPose& out) {
  // Resetting first lets a pose function write only the channels it moves, and leaves the rest
  // pose behind when no clip matches.
  out = RigPose{};
  // Time beyond the length reads as the end of the pass, not as a wrap, so held clips keep their
  // last pose and looping ones need a time already reduced to one pass.
  const float p = length > 0 && std::isfinite(time) ? std::clamp(time / length, 0.f, 1.f) : 0.f;
  for (const PoseEntry& e : kPoses)
    if (e.clip == clip) {
      e.fn(p, out);
      return true;
    }
  return false;
}

void CharacterRig::Bind() {
  for (int i = 0; i < kRigBoneCount; ++i) {
    Transform* t = FindDescendant(transform(), BoneName(static_cast<RigBone>(i)));
    bones_[static_cast<size_t>(i)] = t;
    if (t) {
      restPosition_[static_cast<size_t>(i)] = t->localPosition();
      restRotation_[static_cast<size_t>(i)] = t->localRotation();
      restScale_[static_cast<size_t>(i)] = t->localScale();
    }
  }
  posedMask_ = 0;
  bound_ = true;
}

void CharacterRig::ApplyPose() {
  if (!bound_) Bind();
  Animator* a = animator.Get();
  if (!a) {
    if (!found_) found_ = gameObject().GetComponentInParent<Animator>();
    a = found_.Get();
  }
  const AnimatorState* state = a ? a->currentState() : nullptr;
  if (!state) return;  // nothing drives the rig: leave the bones where they are
  RigPose pose;
  if (!SamplePose(state->clip, a->stateTime(), state->length, pose) && AnimationSystem::Find())
    AnimationSystem::Find()->ReportUnknownClip(state->clip);
  const float weight = a->blendWeight();
  if (const AnimatorState* previous = a->previousState(); previous && weight < 1.f) {
    RigPose from;
    SamplePose(previous->clip, std::min(a->previousStateTime(), previous->length), previous->length, from);
    Blend(pose, from, weight);
  }
  const float amp = std::isfinite(amplitude) ? amplitude : 1.f;
  for (size_t i = 0; i < bones_.size(); ++i) {
    Transform* t = bones_[i].Get();
    if (!t) continue;
    const BonePose& b = pose[i];
    t->SetLocalPosition(restPosition_[i] + b.position * amp);
    const Vec3 turn = b.eulerDegrees * amp;
    const uint32_t bit = 1u << i;
    const Quat now = t->localRotation();
    if (!(posedMask_ & bit) || std::memcmp(&turn, &posedTurn_[i], sizeof turn) != 0 ||
        std::memcmp(&posedRotation_[i], &now, sizeof now) != 0) {
      t->SetLocalRotation(restRotation_[i] * EulerToQuat(turn));
      posedTurn_[i] = turn;
      posedRotation_[i] = t->localRotation();
      posedMask_ |= bit;
    }
    t->SetLocalScale(restScale_[i] * Lerp(1.f, b.scale, amp));
  }
}

void CharacterRig::VisitRefs(RefVisitor& v) {
  Behaviour::VisitRefs(v);
  v(animator);
  v(found_);
  for (auto& b : bones_) v(b);
}

void CharacterRig::OnEnable() {
  if (!bound_) Bind();
  AnimationSystem::Get().Add(*this);
}

void CharacterRig::OnDisable() {
  // Find may return null, in which case there is nothing to leave.
  if (AnimationSystem* s = AnimationSystem::Find()) s->Remove(*this);
}

// --- A primitive model ------------------------------------------------------------------------------

CharacterRig& BuildCharacterModel(GameObject& model, const CharacterLook& look) {
  const float h = std::isfinite(look.height) && look.height > 0 ? look.height : 1.8f;
  auto body = Material::CreateRim("Character Body", look.body, Colors::Clear);
  auto head = Material::CreateRim("Character Head", look.head, Colors::Clear);
  auto limbs = Material::CreateRim("Character Limbs", look.limbs, Colors::Clear);
  auto weapon = Material::Create("Character Weapon", look.weapon);

  auto bone = [](const char* name, Transform& parent, const Vec3& at) -> Transform& {
    GameObject& o = GameObject::Create(name, &parent);
    o.transform().SetLocalPosition(at);
    return o.transform();
  };
  auto mesh = [](const char* name, Transform& parent, PrimitiveMesh m, const Vec3& at, const Vec3& size,
                 std::shared_ptr<Material> mat) {
    GameObject& o = GameObject::Create(name, &parent);
    o.transform().SetLocalPosition(at);
    o.transform().SetLocalScale(size);
    MeshRenderer& r = o.AddComponent<MeshRenderer>();
    r.mesh = m;
    r.SetMaterial(std::move(mat));
  };

  Transform& root = bone("Root", model.transform(), Vec3(0));
  // Proportions in heights: legs to 0.45, torso to 0.8, head to 1.
  Transform& hips = bone("Body", root, {0, 0.45f * h, 0});
  mesh("Torso", hips, PrimitiveMesh::Box, {0, 0.175f * h, 0}, {0.36f * h, 0.35f * h, 0.22f * h}, body);
  Transform& headBone = bone("Head", hips, {0, 0.36f * h, 0});
  mesh("Skull", headBone, PrimitiveMesh::Sphere, {0, 0.095f * h, 0}, Vec3(0.2f * h), head);
  if (look.withFace) {
    // As in the portraits: eyes a third of the radius either side, a little below the middle;
    // a smile in a darker skin tone below them. Set into the front of the sphere (+z).
    const float r = 0.1f * h, cy = 0.095f * h;
    auto eyes = Material::Create("Character Eyes", look.eyes);
    auto smile = Material::Create("Character Smile", {look.head.r * 0.55f, look.head.g * 0.45f, look.head.b * 0.45f, 1});
    for (int side = -1; side <= 1; side += 2)
      mesh(side < 0 ? "EyeL" : "EyeR", headBone, PrimitiveMesh::Sphere, {0.38f * r * side, cy - 0.02f * r, 0.88f * r},
           {0.3f * r, 0.36f * r, 0.18f * r}, eyes);
    mesh("Smile", headBone, PrimitiveMesh::Sphere, {0, cy - 0.44f * r, 0.84f * r}, {0.34f * r, 0.15f * r, 0.16f * r}, smile);
    for (int side = -1; side <= 1; side += 2)  // the corners turn up
      mesh("Smile Corner", headBone, PrimitiveMesh::Sphere, {0.2f * r * side, cy - 0.37f * r, 0.87f * r},
           {0.16f * r, 0.13f * r, 0.14f * r}, smile);
  }
  for (int side = -1; side <= 1; side += 2) {
    Transform& arm = bone(side < 0 ? "ArmL" : "ArmR", hips, {0.23f * h * side, 0.32f * h, 0});
    mesh(side < 0 ? "ArmL Mesh" : "ArmR Mesh", arm, PrimitiveMesh::Capsule, {0, -0.15f * h, 0},
         {0.09f * h, 0.15f * h, 0.09f * h}, limbs);
    Transform& leg = bone(side < 0 ? "LegL" : "LegR", root, {0.11f * h * side, 0.45f * h, 0});
    mesh(side < 0 ? "LegL Mesh" : "LegR Mesh", leg, PrimitiveMesh::Cylinder, {0, -0.225f * h, 0},
         {0.13f * h, 0.225f * h, 0.13f * h}, limbs);
    if (side > 0) {
      Transform& hand = bone("WeaponHand", arm, {0, -0.3f * h, 0.02f * h});
      if (look.withWeapon)
        mesh("Weapon", hand, PrimitiveMesh::Box, {0, 0, 0.12f * h}, {0.06f * h, 0.07f * h, 0.3f * h}, weapon);
    }
  }

  Animator* animator = model.GetComponent<Animator>();
  if (!animator) animator = &model.AddComponent<Animator>();
  if (!animator->controller()) animator->SetController(MakeCharacterGraph());
  CharacterRig* rig = model.GetComponent<CharacterRig>();
  if (!rig) rig = &model.AddComponent<CharacterRig>();
  rig->Bind();
  return *rig;
}

}  // namespace bl
