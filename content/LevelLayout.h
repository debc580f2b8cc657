#pragma once
// What the level scenes are built from, shared by the files that build them: LevelScenes.cpp lays
// out each battlefield and hands the pieces to Walls.cpp, Props.cpp, Allies.cpp and
// Environment.cpp. Every battlefield has the same skeleton (the gunner's base in the south, a
// line of walls across the middle, the monsters' parent in the north, z growing northwards); the
// style decides the colours and the dressing.
#include <span>
#include <string>
#include <vector>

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

// Half the width of ground a portrait screen sees at depth z under the battle camera: the
// dressing frames it, and the play area keeps the gunner and the field allies inside it.
inline float PortraitHalfWidth(float z) { return 5.5f + 0.19f * (z + 8); }
// The play area: between the portrait view's sides (less kPlayAreaInset), from the screen's
// bottom edge to past the monsters' entry. Monsters are not held by it.
inline constexpr float kPlayAreaSouth = -9.2f;
inline constexpr float kPlayAreaNorth = 26;
inline constexpr float kPlayAreaInset = 0.7f;

void PlaceWalls(bl::Scene& scene, std::span<const Placed> walls);         // Walls.cpp
// The wall templates' names ("Wall_Stone", "Wall_Wood"): the kinds levels.json's wallHealth lists.
const std::vector<std::string>& WallKindNames();                          // Walls.cpp
void PlaceProps(bl::Scene& scene, std::span<const Placed> props);         // Props.cpp
void PlaceFieldAllies(bl::Scene& scene, std::span<const bl::Vec3> at);    // Allies.cpp
void PlaceEnvironment(bl::Scene& scene, FieldStyle style);                // Environment.cpp

}  // namespace content
