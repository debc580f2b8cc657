#pragma once
// The level-1 battle the stress benchmarks run in: the game's content and its own catalogue (so
// the walls staff themselves with allies), a bare menu holding the save store and the level
// manager, the battle started and the gunner unhurt, one frame run. Null, with the benchmark
// skipped, when the catalogue does not load.
#include <benchmark/benchmark.h>

#include "content/Content.h"
#include "content/LevelCatalogue.h"
#include "game/defenders/PlayerControl.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/SaveOrLoadManager.h"
#include "platform/core/Engine.h"

namespace bench {

inline GameManager* StartLevelOneBattle(bl::Engine& engine, benchmark::State& state, float delta) {
  content::RegisterTemplatesAndLevels(engine);
  content::LevelCatalogue catalogue = content::LoadLevelCatalogue(content::FindDataFile("levels.json"), engine);
  if (!catalogue.ok()) {
    state.SkipWithError(catalogue.error.c_str());
    return nullptr;
  }
  engine.RegisterScene("Bench Menu", [levels = catalogue.levels](bl::Scene& scene) {
    scene.CreateObject("Save").AddComponent<SaveOrLoadManager>();
    scene.CreateObject("Levels").AddComponent<LevelManager>().allLevels = levels;
  });
  engine.LoadScene("Bench Menu");
  engine.LoadScene("Level01");
  GameManager& game = *GameManager::instance;
  game.GameStarted = true;
  PlayerControl::instance->maxInvinsibleTime = 1e9f;
  engine.Frame(delta);
  return &game;
}

}  // namespace bench
