#include "game/flow/LevelManager.h"

#include "game/flow/SaveOrLoadManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace {
constexpr const char* kTag = "LEVELS";

// The remainder taken into [0, count): a saved level that went negative (a damaged save) still
// names an entry instead of indexing before the list.
int Wrap(int index, int count) {
  // The remainder keeps the sign of index: for a count of 5, 7 gives 2, while -1 gives -1 and
  // becomes 4. The count must not be zero, so callers test for an empty list first.
  const int r = index % count;
  return r < 0 ? r + count : r;
}
}  // namespace

void LevelManager::Awake() { instance = this; }

void LevelManager::VisitRefs(bl::RefVisitor& v) {
  Behaviour::VisitRefs(v);
  for (auto& level : allLevels)
    if (level) level->VisitRefs(v);
}

int LevelManager::GetCurrentLevel() {
  // This 0 is not a usable index when the list is empty, which is why GetCurrentLevelInfo makes
  // the same test before indexing.
  if (!instance || instance->allLevels.empty()) return 0;
  int saved = 0;
  if (SaveOrLoadManager::instance) saved = SaveOrLoadManager::instance->CurrentLevel();
  else bl::Log::Warning(kTag, "no save store; playing the first level");
  return Wrap(saved, static_cast<int>(instance->allLevels.size()));
}

std::shared_ptr<LevelInfo> LevelManager::GetCurrentLevelInfo() {
  if (!instance || instance->allLevels.empty()) {
    bl::Log::Warning(kTag, "no level catalogue");
    return nullptr;
  }
  return instance->allLevels[static_cast<size_t>(GetCurrentLevel())];
}

std::shared_ptr<LevelInfo> LevelManager::GetLevelInfo(int index) {
  if (!instance || instance->allLevels.empty()) {
    bl::Log::Warning(kTag, "no level catalogue");
    return nullptr;
  }
  const int count = static_cast<int>(instance->allLevels.size());
  if (index < 0) bl::Log::Warning(kTag, "level index ", index, " is negative; wrapping it");
  if (index < 0 || index > count - 1) index = Wrap(index, count);
  return instance->allLevels[static_cast<size_t>(index)];
}

std::vector<std::shared_ptr<EnviromentData>> LevelManager::GetEnviromentDatas() {
  std::shared_ptr<LevelInfo> info = GetCurrentLevelInfo();
  // The vector is a copy but its records are the catalogue's own, so a parent bound through it is
  // stored there.
  return info ? info->enviromentDatas : std::vector<std::shared_ptr<EnviromentData>>{};
}

std::shared_ptr<bl::SceneLoadOperation> LevelManager::LoadGameLevel() {
  std::shared_ptr<LevelInfo> info = GetCurrentLevelInfo();
  if (!info) return nullptr;
  return bl::Engine::Current().LoadSceneAsync(info->sceneName, true);
}

void LevelManager::UnloadGameScene() {
  bl::Engine& engine = bl::Engine::Current();
  // Relies on the level being the second loaded scene, index 1.
  if (bl::Scene* level = engine.GetSceneAt(1)) engine.UnloadScene(*level);
  else bl::Log::Warning(kTag, "no level scene to unload");
}

void LevelManager::RepeatThisLevels() { LevelInfo::AppendRepeats(allLevels, repeatCountForLevels); }
