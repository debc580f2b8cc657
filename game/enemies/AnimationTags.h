#pragma once
// The animator trigger names every character graph must contain. Case matters: "PushBack" has a
// capital B, "Superpower" a small p.
#include <string_view>

class AnimationTags {
 public:
  static constexpr std::string_view WalkTrigger = "Walk";
  static constexpr std::string_view RunTrigger = "Run";
  static constexpr std::string_view IdleTrigger = "Idle";
  static constexpr std::string_view RageTrigger = "Rage";
  static constexpr std::string_view PushBackTrigger = "PushBack";
  static constexpr std::string_view JumpTrigger = "Jump";
  static constexpr std::string_view StunTrigger = "Stun";
  static constexpr std::string_view DieTrigger = "Die";
  static constexpr std::string_view ShootTrigger = "Shoot";
  static constexpr std::string_view DuplicateTrigger = "Duplicate";
  static constexpr std::string_view DanceTrigger = "Dance";
  static constexpr std::string_view ReloadTrigger = "Reload";
  static constexpr std::string_view SuperPowerTrigger = "Superpower";
};
