#pragma once
// What the level scenes are built from, shared by the files that build them: LevelScenes.cpp lays
// out each battlefield and hands the pieces to Walls.cpp, Props.cpp, Allies.cpp and
// Environment.cpp. Every battlefield has the same skeleton (the gunner's base in the south, a
// line of walls across the middle, the monsters' parent in the north, z growing northwards); the
// style decides the colours and the dressing.
#include <span>

#include "platform/core/Math.h"
#include "platform/core/Scene.h"

namespace content {

enum class FieldStyle { Meadow, Canyon, Snow };

// One copy of a template in a level scene.
struct Placed {
  const char* templateName;
  bl::Vec3 at;
  float yaw = 0;  // degrees
};

// The skeleton every battlefield shares.
inline constexpr float kFieldSize = 60;                  // the battlefield's ground, square
inline constexpr bl::Vec3 kFieldCentre{0, 0, 4};
inline constexpr bl::Vec3 kGunnerStart{0, 0, -8};
inline constexpr bl::Vec3 kMonstersCentre{0, 0, 13};     // monsters come anywhere 10 m around it
inline constexpr bl::Vec3 kFirstSpawn{0, 0, 22};

void PlaceWalls(bl::Scene& scene, std::span<const Placed> walls);         // Walls.cpp
void PlaceProps(bl::Scene& scene, std::span<const Placed> props);         // Props.cpp
void PlaceFieldAllies(bl::Scene& scene, std::span<const bl::Vec3> at);    // Allies.cpp
void PlaceEnvironment(bl::Scene& scene, FieldStyle style);                // Environment.cpp

}  // namespace content
