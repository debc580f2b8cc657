#pragma once
// Scene object tags the game tests for.
#include <string_view>

class Tags {
 public:
  // Carried by every monster's root (the object its rigid body is on).
  static constexpr std::string_view Enemy = "Enemy";
  // Carried by the bodies that knock the wall allies off.
  static constexpr std::string_view WallDestructionCollision = "WallDestructionCollision";
};
