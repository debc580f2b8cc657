#pragma once
// The monsters' physics layers. Which layers collide is set in one place in content.
class AllLayersTag {
 public:
  static constexpr int EnemyLayer = 9;          // attack run, stun, push-back, dead
  static constexpr int NewEnemyTempLayer = 15;  // from creation until the first chase frame
  static constexpr int EnemyInChaseLayer = 16;  // chasing the player
};
