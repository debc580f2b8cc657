#include "game/flow/GameManager.h"

#include <algorithm>
#include <string>

#include "game/defenders/FieldDummies_Base.h"
#include "game/defenders/PlayerControl.h"
#include "game/defenders/Wall_Base.h"
#include "game/defenders/WallDummies_Base.h"
#include "game/enemies/Enemy_Base.h"
#include "game/flow/AnalyticsEventManager.h"
#include "game/flow/BattleTrace.h"
#include "game/flow/LevelManager.h"
#include "game/flow/SaveOrLoadManager.h"
#include "game/flow/TutorialManager.h"
#include "game/ui/HUDPage.h"
#include "game/ui/LosePage.h"
#include "game/ui/UI_Manager.h"
#include "game/ui/WinPage.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"

namespace {
constexpr const char* kTag = "BATTLE";
// Deeper split chains than this are taken for a loop in the templates (the catalogue rejects
// those at load; this only keeps a bad template built at run time from recursing without end).
constexpr int kMaxSplitDepth = 32;

std::string LevelName() {
  const int level = SaveOrLoadManager::instance ? SaveOrLoadManager::instance->CurrentLevel() : 0;
  return "Level " + std::to_string(static_cast<long long>(level) + 1);
}
}  // namespace

void GameManager::Awake() {
  for (bl::Camera* camera : bl::FindObjectsOfType<bl::Camera>()) allCameras.emplace_back(camera);
  for (bl::Light* light : bl::FindObjectsOfType<bl::Light>()) allLights.emplace_back(light);
  // Must follow the two loops above, because it switches off the cameras and lights they
  // collected.
  SetEssentials(false);
  currentVirtualCamera = MainVirtualCamera;
  instance = this;
}

void GameManager::Start() {
  if (!UI_Manager::instance) return;
  if (HUDPage* hud = UI_Manager::instance->GetPageOfType<HUDPage>()) gameJoyStick = hud->joystick;
}

void GameManager::VisitRefs(bl::RefVisitor& v) {
  Behaviour::VisitRefs(v);
  v(allWalls);
  v(allFieldDummies);
  v(allWallDummies);
  v(allEnemies);
  v(enemiesParent);
  v(firstEnemySpawnPoint);
  v(enemyTemplates);
  v(wallDummiesParent);
  v(gameJoyStick);
  v(mainCamera);
  v(MainVirtualCamera);
  v(currentVirtualCamera);
  v(allCameras);
  v(allLights);
  v(tutorial);
}

void GameManager::SetEssentials(bool activate) {
  std::shared_ptr<LevelInfo> info = LevelManager::GetCurrentLevelInfo();
  if (info) {
    thisLevelEnemiesCount = info->monsterCount;
    monsterHealthFactor = info->monsterHealthFactor;
    enemySpawnMaxDelay = info->SpawnMaxDelay();
    enemySpawnMinDelay = info->spawnMinDelay;

    if (thisLevelEnemiesCount > LevelInfo::kMaxMonsterCount) {
      bl::Log::Warning(kTag, "level '", info->sceneName, "' wants ", thisLevelEnemiesCount, " monsters; spawning ",
                       LevelInfo::kMaxMonsterCount);
      thisLevelEnemiesCount = LevelInfo::kMaxMonsterCount;
    }

    enemyTemplates.clear();
    const std::vector<bl::Ref<Enemy_Base>>& templates = info->enemiesTemplates;
    const int n = thisLevelEnemiesCount;
    const int t = static_cast<int>(templates.size());
    if (n > 0 && t == 0) {
      // The catalogue rejects such a level at load; a record changed at run time still must not
      // index an empty list.
      bl::Log::Warning(kTag, "level '", info->sceneName, "' wants ", n, " monsters but has no templates; spawning none");
      thisLevelEnemiesCount = 0;
    } else if (n < t) {
      for (int i = 0; i < n; ++i) enemyTemplates.push_back(templates[static_cast<size_t>(bl::Random::Range(0, t))]);
    } else {
      for (int i = 0; i < n; ++i) enemyTemplates.push_back(templates[static_cast<size_t>(i % t)]);
    }
  }

  bl::Scene* levelScene = gameObject().scene();
  for (const bl::Ref<bl::Camera>& camera : allCameras)
    if (camera && camera->gameObject().scene() == levelScene) camera->gameObject().SetActive(activate);
  for (const bl::Ref<bl::Light>& light : allLights)
    if (light && light->gameObject().scene() == levelScene) light->gameObject().SetActive(activate);
}

void GameManager::StartGame() {
  AnalyticsEventManager::SendLevelStats(LevelStats::Start, LevelName());
  if (tutorial && SaveOrLoadManager::instance && SaveOrLoadManager::instance->TutorialIndex() < tutorial->tutorialIndex)
    tutorial->gameObject().SetActive(true);
  // Upgrades bought on the menu while this level loaded count from this battle on.
  if (PlayerControl* player = PlayerControl::instance.Get()) {
    player->ApplyUpgrades();
    if (BattleTrace* t = BattleTrace::active) {
      t->NewLevel();
      t->Begin("start").Str("level", LevelName()).Int("monsters", thisLevelEnemiesCount).Int("health", player->Health())
          .Num("damageFactor", player->UpgradeDamageFactor()).Num("intervalFactor", player->UpgradeIntervalFactor()).End();
    }
  }
  spawnEnemiesFlag = true;
}

void GameManager::Update() {
  if (!spawnEnemiesFlag || enemiesSpawnedCount >= thisLevelEnemiesCount) return;
  currentEnemySpawnTime -= bl::Time::DeltaTime();
  // The timer starts at 0, so the first frame with a positive delta after StartGame creates the
  // first monster. While GameStarted holds back the second one the timer keeps falling below zero,
  // and that monster then appears on the first update after the flag is set.
  if (currentEnemySpawnTime < 0) SpawnEnemy();
  CheckEnemiesExistInBattlefield();
}

void GameManager::SpawnEnemy() {
  if (enemiesSpawnedCount >= static_cast<int>(enemyTemplates.size())) return;
  const bl::Ref<Enemy_Base>& entry = enemyTemplates[static_cast<size_t>(enemiesSpawnedCount)];
  const bool first = enemiesSpawnedCount == 0;
  if (!first && !GameStarted) return;  // no second monster during the entrance, none after the end

  bl::Transform* parent = enemiesParent ? &enemiesParent->transform() : nullptr;
  if (!parent) bl::Log::Warning(kTag, "no monsters' parent; spawning at the world origin");
  Enemy_Base* monster = nullptr;
  if (!entry) {
    bl::Log::Warning(kTag, "spawn list entry ", enemiesSpawnedCount, " names no template; skipping it");
  } else if (first) {
    monster = bl::Instantiate(*entry, bl::Vec3(0), bl::IdentityRotation(), parent);
    if (monster) {
      if (firstEnemySpawnPoint) {
        monster->transform().SetPosition(firstEnemySpawnPoint->transform().position());
        monster->transform().SetLocalEulerAngles(firstEnemySpawnPoint->transform().localEulerAngles());
      } else {
        bl::Log::Warning(kTag, "no first spawn point; the first monster stands at the parent");
      }
    }
  } else {
    const bl::Vec3 centre = parent ? parent->position() : bl::Vec3(0);
    const float dx = bl::Random::Range(-10.f, 10.f);
    const float dz = bl::Random::Range(-10.f, 10.f);
    if (bl::GameObject* copy = bl::Instantiate(entry->gameObject(), parent)) {
      monster = copy->GetComponent<Enemy_Base>();
      copy->transform().SetPosition({centre.x + dx, centre.y, centre.z + dz});
    }
  }
  if (monster) monster->ScaleHealth(monsterHealthFactor);
  if (monster && !parent) MoveObjectToGameScene(monster->gameObject());
  if (monster && first) ChangeCamera(monster->virtualCamera.Get());
  if (BattleTrace* t = BattleTrace::active; t && monster) {
    const bl::Vec3 at = monster->transform().position();
    t->Begin("spawn").Int("monster", t->Id(monster, true)).Str("kind", entry->gameObject().name())
        .Int("health", monster->Health()).Num("x", at.x).Num("z", at.z).End();
  }

  ++enemiesSpawnedCount;
  currentEnemySpawnTime = bl::Random::Range(enemySpawnMinDelay, enemySpawnMaxDelay);
}

// The field counts as empty when the deaths so far equal those the spawned entries stand for. With
// a plain monster and one that splits in two, that is 1 + 3 = 4; at the fourth death a remaining
// wait of 6 seconds drops to 1. A shorter wait is never lengthened.
void GameManager::CheckEnemiesExistInBattlefield() {
  // A walk over the monsters spawned so far (a few dozen templates at most), without allocating.
  int expected = 0;
  const size_t spawned = std::min(static_cast<size_t>(enemiesSpawnedCount), enemyTemplates.size());
  for (size_t k = 0; k < spawned; ++k)
    if (const Enemy_Base* entry = enemyTemplates[k].Get()) expected += GetThisEnemyCount(*entry);
  if (expected == enemiesDieCount && currentEnemySpawnTime > 1) currentEnemySpawnTime = 1;
}

int GameManager::GetThisEnemyCount(const Enemy_Base& enemy) const { return CountDeaths(enemy, 0); }

// Walks the templates rather than live monsters, so the answer is known before anything splits. A
// template with two childs, one of which has a child of its own, gives 1 + (1 + 1) + 1 = 4. Empty
// entries add nothing, and a child listed twice counts twice.
int GameManager::CountDeaths(const Enemy_Base& enemy, int depth) const {
  if (depth > kMaxSplitDepth) {
    bl::Log::Warning(kTag, "template '", enemy.gameObject().name(), "' splits deeper than ", kMaxSplitDepth,
                     " levels; its descendants are not counted");
    return 1;
  }
  int count = 1;
  for (const bl::Ref<Enemy_Base>& child : enemy.childs)
    if (child) count += CountDeaths(*child, depth + 1);
  return count;
}

// Call it exactly once per death, since the total has to be met exactly. The total covers the
// whole spawn list, entries still waiting included, so a field emptied halfway is no win: with
// three plain monsters the calls return true, true, false.
bool GameManager::CheckEnemies() {
  ++enemiesDieCount;
  int total = 0;
  if (GameManager* game = instance.Get())
    for (const bl::Ref<Enemy_Base>& entry : game->enemyTemplates)
      if (entry) total += GetThisEnemyCount(*entry);
  return total != enemiesDieCount;
}

void GameManager::EndGame(bool loose) {
  if (!GameStarted) return;
  GameStarted = false;
  over = true;
  if (BattleTrace* t = BattleTrace::active) {
    const PlayerControl* player = PlayerControl::instance.Get();
    t->Begin("end").Str("level", LevelName()).Bool("won", !loose).Int("health", player ? player->Health() : 0)
        .Int("spawned", enemiesSpawnedCount).End();
  }
  UI_Manager* ui = UI_Manager::instance.Get();
  if (!ui) {
    bl::Log::Info(kTag, loose ? "Loose" : "Win");
    return;
  }
  if (loose) ui->OpenPage(ui->GetPageOfType<LosePage>());
  else ui->OpenPage(ui->GetPageOfType<WinPage>());
  AnalyticsEventManager::SendLevelStats(loose ? LevelStats::Fail : LevelStats::Complete, LevelName());
}

// Destroyed walls count as fallen, and an empty list also gives false.
bool GameManager::CheckWalls() const {
  for (const bl::Ref<Wall_Base>& wall : allWalls)
    if (wall && wall->isAlive()) return true;
  return false;
}

void GameManager::ChangeCamera(bl::VirtualCamera* active) {
  // A first monster without a virtual camera arrives here as null, and the view stays as it is.
  if (!active || active == currentVirtualCamera.Get()) return;
  if (bl::VirtualCamera* previous = currentVirtualCamera.Get()) previous->priority = 0;
  active->priority = 1000;
  currentVirtualCamera = active;
}

// Priority 10 is enough because the same walk lowers the others, including one that ChangeCamera
// left at 1000.
void GameManager::ChangeVirtualCamera(bl::VirtualCamera* activeVirtualCamera) {
  bl::Time::SetTimeScale(1);
  for (bl::VirtualCamera* camera : bl::FindObjectsOfType<bl::VirtualCamera>())
    camera->priority = camera == activeVirtualCamera ? 10 : 0;
}

void GameManager::DisableCharacters() {
  for (const bl::Ref<Enemy_Base>& enemy : allEnemies)
    if (enemy) enemy->GoAway();
  for (const bl::Ref<WallDummies_Base>& dummy : allWallDummies)
    if (dummy) bl::Destroy(*dummy);
  for (const bl::Ref<FieldDummies_Base>& dummy : allFieldDummies)
    if (dummy) bl::Destroy(*dummy);
}

void GameManager::MoveObjectToGameScene(bl::GameObject& newObject) {
  if (bl::Scene* levelScene = gameObject().scene()) bl::Engine::Current().MoveObjectToScene(newObject, *levelScene);
}

void GameManager::PlayTutorial() {
  if (tutorial) tutorial->PlaySequence();
}

// The exact opposite of the test in StartGame when both objects exist: for tutorial index 2, a
// saved 1 still shows it and a saved 2 counts as passed. Without a tutorial or a save manager the
// answer is false.
bool GameManager::CheckTutorialPassed() const {
  if (!tutorial || !SaveOrLoadManager::instance) return false;
  return SaveOrLoadManager::instance->TutorialIndex() >= tutorial->tutorialIndex;
}
