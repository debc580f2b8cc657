#pragma once
// The level-1 battle the stress benchmarks run in: the game's content and its own catalogue (so
// the walls staff themselves with allies), a bare menu holding the save store and the level
// manager, the battle started and the gunner unhurt, one frame run. Null, with the benchmark
// skipped, when the catalogue does not load.
#include <benchmark/benchmark.h>

#include "content/Content.h"
#include "content/GameData.h"
#include "content/LevelCatalogue.h"
#include "game/defenders/PlayerControl.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/SaveOrLoadManager.h"
#include "platform/core/Engine.h"

namespace bench {

inline GameManager* StartLevelOneBattle(bl::Engine& engine, benchmark::State& state, float delta) {
  const content::GameData data = content::LoadGameData(engine);
  if (!data.ok()) {
    state.SkipWithError(data.Message().c_str());
    return nullptr;
  }
  engine.RegisterScene("Bench Menu", [levels = data.levels](bl::Scene& scene) {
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
