#pragma once
// The battle half of the bots: each turns what a player sees of the battle (a BattleView) into the
// joystick direction for this frame, the only battle input a player has (the gunner aims, fires
// and sets off its blast by itself; letting go of the stick after a run releases the blast).
//
//   idle     never touches the stick
//   random   drags in random directions, and lets go at random, for random spells
//   greedy   runs at the nearest monster, stands at shooting distance, turns away for a second
//            after each hit (the first bot the game had)
//   careful  keeps its distance from the crowd and kites around its post, walks to power-ups
//            nobody stands near, and lets go only when the blast would catch two monsters or more
//   blast    the strongest trick known: closes in and lets go of the stick about once a second
//            whenever a monster is inside the blast, so every stop sets it off
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace app {

enum class BotKind { Idle, Random, Greedy, Careful, Blast };

std::optional<BotKind> BotNamed(std::string_view name);
const char* BotName(BotKind kind);
std::string BotNames();  // "idle, random, greedy, careful, blast"

// What the bot sees of the battle, on the ground plane (x, z of the world).
struct BattleView {
  struct Monster {
    bl::Vec2 at{0};
    int health = 0;
  };
  bl::Vec2 gunner{0};
  bl::Vec2 home{0};          // where the gunner stood when the battle started
  int health = 0;            // the gunner's
  bool hurt = false;         // it lost health this frame
  float fireRange = 8;       // the gunner's range radius
  float blastRadius = 1;     // the blast's radius at its charged size
  int blastDamage = 0;
  std::vector<Monster> monsters;  // the living ones
  std::vector<bl::Vec2> items;    // power-ups lying on the ground
};

class BotPilot {
 public:
  virtual ~BotPilot() = default;
  // The stick's direction for a frame of `delta` seconds (each axis in [-1, 1]; zero: let go).
  virtual bl::Vec2 Steer(const BattleView& view, float delta) = 0;
};

// `seed` drives the random choices of the bots that make any.
std::unique_ptr<BotPilot> MakePilot(BotKind kind, uint32_t seed);

}  // namespace app
