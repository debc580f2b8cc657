#include "game/defenders/Wall_Base.h"

#include "game/flow/BattleTrace.h"

#include <algorithm>
#include <cmath>

#include "game/feedback/SoundManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace {
constexpr const char* kTag = "WALL";
}

// Written to the field directly, so creation causes no shake, sound or bar update.
void Wall_Base::Awake() { health = maxHealth; }

void Wall_Base::Start() {
  if (std::shared_ptr<LevelInfo> info = LevelManager::GetCurrentLevelInfo()) ScaleHealth(info->wallHealthFactor);
  ChooseDummyCount();
  PlaceDummies();
  if (GameManager* game = GameManager::instance.Get()) game->allWalls.emplace_back(this);
}

void Wall_Base::ScaleHealth(float factor) {
  if (factor == 1 || !(factor > 0)) return;
  maxHealth = std::max(1, static_cast<int>(std::lround(static_cast<double>(maxHealth) * factor)));
  health = maxHealth;
}

void Wall_Base::VisitRefs(bl::RefVisitor& v) {
  Behaviour::VisitRefs(v);
  v(healthBar);
  v(wallsObj);
  v(destroyedWallObj);
  v(dummyLocations);
  v(wallDummiesPref);
  v(wallAnimator);
}

void Wall_Base::ChooseDummyCount() {
  dummyCount = 0;
  std::shared_ptr<LevelInfo> info = LevelManager::GetCurrentLevelInfo();
  if (!info) return;
  const int points = static_cast<int>(dummyLocations.size());
  // With 3 points and a level maximum of 5, the maximum is lowered to 3 before the draw.
  if (points < info->MaxWallDummyCount()) info->MaxWallDummyCount(points);
  dummyCount = bl::Random::Range(info->minWallDummyCount, info->MaxWallDummyCount());
  if (dummyCount > points) {
    // The maximum cannot drop below the level's minimum, so the minimum alone can ask for more
    // allies than there are places: every place is taken and no more.
    bl::Log::Warning(kTag, "wall '", gameObject().name(), "' has ", points, " stand points but the level asks for ",
                     dummyCount, " allies; placing ", points);
    dummyCount = points;
  }
}

void Wall_Base::PlaceDummies() {
  if (dummyLocations.empty() || dummyCount <= 0) return;
  std::vector<WallDummies_Base*> templates;
  for (const bl::Ref<WallDummies_Base>& t : wallDummiesPref)
    if (t) templates.push_back(t.Get());
  if (templates.empty()) {
    bl::Log::Info(kTag, "wall '", gameObject().name(), "' has no ally templates; placing none");
    return;
  }

  GameManager* game = GameManager::instance.Get();
  bl::Transform* parent = game && game->wallDummiesParent ? &game->wallDummiesParent->transform() : nullptr;
  for (int placed = 0; placed < dummyCount && !dummyLocations.empty(); ++placed) {
    // The upper bound must be exclusive here, or the index could run one past the end.
    const int i = bl::Random::Range(0, static_cast<int>(dummyLocations.size()));
    const bl::Ref<bl::GameObject> point = dummyLocations[static_cast<size_t>(i)];
    // A used point leaves the list, so no two allies share one.
    dummyLocations.erase(dummyLocations.begin() + i);
    const bl::GameObject& original =
        templates[static_cast<size_t>(bl::Random::Range(0, static_cast<int>(templates.size())))]->gameObject();
    // The skipped point still counts as a placement, so a wall asking for 3 allies may end up with
    // 2.
    if (!point) continue;  // a stand point removed from the scene
    // Placed under the allies' parent directly (or into the wall's own scene), so no copy ever
    // passes through the menu scene.
    bl::GameObject* copy =
        bl::Instantiate(original, point->transform().position(), original.transform().rotation(), parent);
    if (copy && !parent)
      if (bl::Scene* scene = gameObject().scene()) bl::Engine::Current().MoveObjectToScene(*copy, *scene);
  }
}

// Maps health to an index where 0 is the intact wall and n - 1 the most damaged. With 4 stages and
// a maximum of 100, health 100 gives 3 and index 0, 50 gives 1.5, rounded to 2, and index 1, and
// 10 gives 0.3, rounded to 0, and index 3. The clamp covers health above the maximum or below
// zero.
int Wall_Base::StageFor(int health, int maxHealth, int n) {
  if (n <= 1 || maxHealth <= 0) return 0;
  const float ratio = static_cast<float>(health) / static_cast<float>(maxHealth) * static_cast<float>(n - 1);
  const int r = std::clamp(static_cast<int>(std::nearbyint(ratio)), 0, n - 1);  // default mode: half to even
  return n - 1 - r;
}

void Wall_Base::Health(int value) {
  const int old = health;
  if (bl::Animator* a = wallAnimator.Get()) a->SetTrigger("wallShack");
  health = value;
  if (value < old && old > 0) SoundManager::PlayByNameAt(value > 0 ? "wall_hit" : "wall_break", transform().position());
  if (BattleTrace* t = BattleTrace::active; t && value < old && old > 0)
    t->Begin(value > 0 ? "wallHit" : "wallBreak").Int("wall", t->Id(this)).Int("damage", old - value)
        .Int("health", value > 0 ? value : 0).End();
  if (HealthBar_Base* bar = healthBar.Get())
    bar->HealthValueChanged(static_cast<float>(health), static_cast<float>(maxHealth));
  if (old >= 0) RefreshStages();
}

void Wall_Base::RefreshStages() {
  // Hiding all stages first leaves at most one of them visible, whichever was shown before.
  for (const bl::Ref<bl::GameObject>& stage : wallsObj)
    if (stage) stage->SetActive(false);
  if (health > 0) {
    if (wallsObj.empty() || maxHealth <= 0) return;  // nothing to show, or no scale to show it on
    const int n = static_cast<int>(wallsObj.size());
    if (bl::GameObject* stage = wallsObj[static_cast<size_t>(StageFor(health, maxHealth, n))].Get())
      stage->SetActive(true);
  } else if (bl::GameObject* broken = destroyedWallObj.Get()) {
    broken->SetActive(true);
  }
}
