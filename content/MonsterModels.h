#pragma once
// The monsters' bodies, built from primitives on the rig's bones (CharacterRig::BoneName), one
// silhouette per kind so that each reads at a glance from the battle camera: a round blob, a
// lean long-legged sprinter, a ball of spikes, a hunched horned brute and a blocky golem. Models
// are about 1.8 units tall; the template's scale sizes the kind.
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

namespace content {

enum class MonsterBuild { Round, Lean, Spiky, Horned, Blocky };

struct MonsterLook {
  MonsterBuild build = MonsterBuild::Round;
  bl::Color body{0.4f, 0.78f, 0.3f, 1};
  bl::Color eyes{1, 0.95f, 0.45f, 1};  // drawn unlit, so they glow in any light
  float motion = 1.f;                  // how far the poses swing (the rig's amplitude)
};

struct MonsterModel {
  bl::Transform* breath = nullptr;  // the trunk, which breathes
  float height = 1.8f;              // model units from the feet to the top
};

// Builds the bones and meshes under `model` and adds a CharacterRig bound to them (the model's
// Animator, if any, drives it).
MonsterModel BuildMonsterModel(bl::GameObject& model, const MonsterLook& look);

}  // namespace content
