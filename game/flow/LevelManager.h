#pragma once
// The level catalogue (authored on an object of the menu scene) and the loading of level scenes.
// The saved CurrentLevel picks the entry, wrapped onto the catalogue, so play repeats from the
// first entry after the last. Every operation the game uses is static and goes through the
// object registered when the catalogue is created.
//
// The level scene is always the second loaded scene (the menu is the first and stays loaded).
#include <memory>
#include <vector>

#include "game/flow/LevelInfo.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"

class LevelManager final : public bl::Behaviour {
  BL_COMPONENT(LevelManager)

  static inline bl::Ref<LevelManager> instance;

 public:
  // Copies of the catalogue that RepeatThisLevels appends; not used during play.
  int repeatCountForLevels = 0;
  std::vector<std::shared_ptr<LevelInfo>> allLevels;  // play order

  // Starts loading the current level's scene additively and asynchronously; nullptr (logged) when
  // there is no catalogue or the scene name is unknown.
  static std::shared_ptr<bl::SceneLoadOperation> LoadGameLevel();
  // Unloads the second loaded scene at once, with everything in it.
  static void UnloadGameScene();
  // The record of the current level; nullptr (logged) when there is no catalogue.
  static std::shared_ptr<LevelInfo> GetCurrentLevelInfo();
  // The record for a level number; indices past the end wrap onto the catalogue.
  static std::shared_ptr<LevelInfo> GetLevelInfo(int index);
  // The environment records of the current level (the shared records themselves).
  static std::vector<std::shared_ptr<EnviromentData>> GetEnviromentDatas();

  // Authoring command (the game never calls it): appends repeatCountForLevels copies of the
  // catalogue. Copies get their own template arrays and environment lists, but share the
  // environment records of the entry they were copied from.
  void RepeatThisLevels();

  void Awake() override;
  void VisitRefs(bl::RefVisitor& v) override;

 private:
  // Saved CurrentLevel modulo the number of entries.
  static int GetCurrentLevel();
};
