#pragma once
// Procedural poses for a small character rig. A CharacterRig finds its bones among the
// descendants of its object by name (see BoneName) and, after the animators advanced each frame,
// poses them from its animator's current state: the state's clip name picks a pose, its time
// drives it, and a transition cross-fades from the previous pose. Bone rest placements are
// recorded when the rig binds; the pose is added on top of them. A missing bone is skipped; an
// unknown clip shows the rest pose and logs one line per clip name.
//
// Poses exist for the game's trigger names: Idle, Walk, Run, Rage, PushBack, Jump, Stun, Die,
// Shoot, Duplicate, Dance, Reload, Superpower, plus Spawn (an entrance).
#include <array>
#include <cstdint>
#include <string_view>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/NotCopied.h"
#include "platform/core/Ref.h"

namespace bl {

class Animator;
class GameObject;

enum class RigBone : uint8_t { Root, Body, Head, ArmLeft, ArmRight, LegLeft, LegRight, WeaponHand, Count };
inline constexpr int kRigBoneCount = static_cast<int>(RigBone::Count);

// Offsets from a bone's rest placement.
struct BonePose {
  Vec3 position{0};       // local units
  Vec3 eulerDegrees{0};   // applied after the rest rotation
  float scale = 1.f;      // multiplies the rest scale
};
using RigPose = std::array<BonePose, kRigBoneCount>;

class CharacterRig final : public Behaviour {
  BL_COMPONENT(CharacterRig)

 public:
  // "Root", "Body", "Head", "ArmL", "ArmR", "LegL", "LegR", "WeaponHand".
  static std::string_view BoneName(RigBone bone);
  // The pose of a clip at `time` seconds (`length` = one pass). False for an unknown clip (the
  // rest pose is written).
  static bool SamplePose(std::string_view clip, float time, float length, RigPose& out);

  // The animator to follow; when empty, the one on this object or its nearest ancestor.
  Ref<Animator> animator;
  float amplitude = 1.f;  // scales every offset

  // Finds the bones and records their rest placements (also done when first posed).
  void Bind();
  Transform* bone(RigBone b) const { return bones_[static_cast<size_t>(b)].Get(); }
  // Poses from the animator now (the animation system calls it each frame).
  void ApplyPose();

  void VisitRefs(RefVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AnimationSystem;
  std::array<Ref<Transform>, kRigBoneCount> bones_;
  std::array<Vec3, kRigBoneCount> restPosition_{};
  std::array<Quat, kRigBoneCount> restRotation_{};
  std::array<Vec3, kRigBoneCount> restScale_{};
  // The last turn posed on each bone and the rotation it gave: a bone whose turn and rotation are
  // both unchanged is not turned again (most bones of most poses hold still).
  std::array<Vec3, kRigBoneCount> posedTurn_{};
  std::array<Quat, kRigBoneCount> posedRotation_{};
  uint32_t posedMask_ = 0;  // bones whose posed values are set
  NotCopied<Ref<Animator>> found_;  // the animator looked up when `animator` is empty
  bool bound_ = false;
  NotCopied<int32_t, -1> systemIndex_;
};

// Colours of a primitive character model.
struct CharacterLook {
  Color body{0.25f, 0.55f, 0.9f, 1};
  Color head{0.95f, 0.8f, 0.65f, 1};
  Color limbs{0.2f, 0.25f, 0.35f, 1};
  Color weapon{0.15f, 0.15f, 0.15f, 1};
  float height = 1.8f;  // world units from feet to the top of the head
  bool withWeapon = true;
  // Two eyes and a smile on the front of the head, laid out as the skin portraits draw them.
  bool withFace = true;
  Color eyes{0.1f, 0.1f, 0.12f, 1};
};

// Builds a rig of primitive meshes under `model` (bones named as BoneName) and adds an Animator
// with the character graph and a CharacterRig to `model`. Returns the rig.
CharacterRig& BuildCharacterModel(GameObject& model, const CharacterLook& look = {});

}  // namespace bl
