#pragma once
// The stock character graph: one state per trigger name of the game, each reached from any
// state by its trigger. Movement clips (Idle, Walk, Run, Rage, Dance, Stun) loop; one-shot clips
// (Shoot, Reload, PushBack, Jump, Superpower) return to the state they interrupted; Die and
// Duplicate hold their last pose. Callers add clip events and extra states to the copy they get.
#include <memory>
#include <string>

#include "platform/anim/AnimatorController.h"

namespace bl {

struct CharacterGraphOptions {
  std::string name = "Character";
  std::string defaultState = "Idle";
  // When set, the graph starts in a "Spawn" entrance of this many seconds that raises
  // `entryEvent` at its end and then walks.
  float entryLength = 0.f;
  std::string entryEvent;
};

std::shared_ptr<AnimatorController> MakeCharacterGraph(const CharacterGraphOptions& options = {});

}  // namespace bl
