/*
 * Builds a new graph from one table of clips, where a clip's kind decides its wiring: loops stay
 * until another trigger, one-shots exit to the previous state, and holds are not left by any-state
 * triggers. States go in first, then their transitions, then an optional entrance that takes over
 * as the default state.
 */
#include "platform/anim/CharacterGraph.h"

#include <cmath>

namespace bl {

std::shared_ptr<AnimatorController> MakeCharacterGraph(const CharacterGraphOptions& options) {
  auto g = std::make_shared<AnimatorController>(options.name);
  struct Clip {
    const char* name;
    float length;
    enum Kind { Loop, OneShot, Hold } kind;
  };
  // The names are the game's trigger names, written exactly (case matters).
  constexpr Clip kClips[] = {
      {"Idle", 2.0f, Clip::Loop},      {"Walk", 1.0f, Clip::Loop},      {"Run", 0.6f, Clip::Loop},
      {"Rage", 0.6f, Clip::Loop},      {"Dance", 1.0f, Clip::Loop},     {"Stun", 0.8f, Clip::Loop},
      {"Shoot", 0.25f, Clip::OneShot}, {"Reload", 0.8f, Clip::OneShot}, {"PushBack", 0.6f, Clip::OneShot},
      {"Jump", 0.7f, Clip::OneShot},   {"Superpower", 1.2f, Clip::OneShot},
      {"Die", 1.0f, Clip::Hold},       {"Duplicate", 1.0f, Clip::Hold},
  };
  for (const Clip& c : kClips) {
    AnimatorState& s = g->AddState(c.name, c.name, c.length, c.kind == Clip::Loop);
    s.ignoresAnyState = c.kind == Clip::Hold;
  }
  for (const Clip& c : kClips) {
    // A loop ignores its own trigger, so setting "Walk" again while walking does not restart the
    // stride, while a second "Shoot" does restart the shot.
    g->AddAnyStateTransition(c.name, c.name, 0.12f, /*canTransitionToSelf*/ c.kind != Clip::Loop);
    if (c.kind == Clip::OneShot) g->AddExitTransition(c.name, AnimatorController::kPreviousState, 1.f, 0.1f);
  }
  g->SetDefaultState(options.defaultState);
  if (options.entryLength > 0 && std::isfinite(options.entryLength)) {
    g->AddState("Spawn", "Spawn", options.entryLength, false);
    if (!options.entryEvent.empty()) {
      AnimationEvent e;
      e.time = options.entryLength;
      e.function = options.entryEvent;
      g->AddEvent("Spawn", e);
    }
    // The entrance goes on to Walk whatever options.defaultState says.
    g->AddExitTransition("Spawn", "Walk", 1.f, 0.15f);
    g->SetDefaultState("Spawn");
  }
  return g;
}

}  // namespace bl
