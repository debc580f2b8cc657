/*
 * Hides the intact meshes and plays the effects through HideAndPlay.
 */
#include "game/enemies/DistructableObject_JustParticles.h"

void DistructableObject_JustParticles::OnCollisionWithEnemy() { HideAndPlay(rootMeshes, particles); }
