/*
 * Switches every pair of the 32 layers on, then lets one pass each for monsters, debris and
 * bullets overwrite its own pairs, so the fill has to run first.
 */
#include "content/PhysicsLayers.h"

#include "game/enemies/AllLayersTag.h"
#include "platform/physics/PhysicsWorld.h"

namespace content {

// The monster layers are numbered in two places; a change to only one of them stops the build
// here.
static_assert(layers::Enemy == AllLayersTag::EnemyLayer && layers::NewEnemy == AllLayersTag::NewEnemyTempLayer &&
              layers::EnemyInChase == AllLayersTag::EnemyInChaseLayer);

void ApplyPhysicsLayers(bl::Engine& engine) {
  bl::PhysicsWorld& world = engine.System<bl::PhysicsWorld>();
  for (int a = 0; a < 32; ++a)
    for (int b = a; b < 32; ++b) world.SetLayerCollision(a, b, true);

  const int monsters[] = {layers::Enemy, layers::NewEnemy, layers::EnemyInChase};
  for (int m : monsters) {
    world.SetLayerCollision(m, layers::Default, false);
    world.SetLayerCollision(m, layers::PlayerInvinsible, false);
    // True only for layer 9: entering and chasing monsters (15 and 16) pass through walls.
    world.SetLayerCollision(m, layers::Wall, m == layers::Enemy);
  }
  for (int other = 0; other < 32; ++other)
    world.SetLayerCollision(layers::Debris, other, other == layers::Default || other == layers::Debris);
  for (int other = 0; other < 32; ++other)
    world.SetLayerCollision(layers::Bullet, other,
                            other == layers::Wall || other == layers::Enemy || other == layers::NewEnemy ||
                                other == layers::EnemyInChase);
}

}  // namespace content
