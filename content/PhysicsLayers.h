#pragma once
// The physics layers of the game's scenes and which of them collide: the one place that sets the
// collision matrix, used by the game at start-up and by tests that build scenes of their own.
//
//   8  walls            solid for attack runs and dead monsters, seen by the targeting ray
//   9  monster          attack run, stun, push-back, dead (AllLayersTag.EnemyLayer)
//   10 prop             destructible props: broken by monsters, solid for everyone
//   11 debris           loose fragments of a broken prop: the ground and each other only
//   12 player           vulnerable gunner
//   13 player, invincible  monsters pass through it
//   14 bullet           meets monsters and walls only
//   15 new monster      entering (its collider is off until the first chase)
//   16 chasing monster  walks through walls toward the gunner
//   17 ally             wall and field allies: meet everything but bullets (a monster's touch kills
//                       a field ally)
// Monsters collide with each other and with the vulnerable gunner. Their Y position is frozen,
// so they skip the ground (layer 0, Default), which would only brake them by friction.
#include "platform/core/Engine.h"

namespace content {

namespace layers {
inline constexpr int Default = 0;
inline constexpr int Wall = 8;
inline constexpr int Enemy = 9;
inline constexpr int Prop = 10;
inline constexpr int Debris = 11;
inline constexpr int Player = 12;
inline constexpr int PlayerInvinsible = 13;
inline constexpr int Bullet = 14;
inline constexpr int NewEnemy = 15;
inline constexpr int EnemyInChase = 16;
inline constexpr int Ally = 17;
}  // namespace layers

// Sets the collision matrix of `engine`'s physics world (made now if it does not exist yet).
void ApplyPhysicsLayers(bl::Engine& engine);

}  // namespace content
