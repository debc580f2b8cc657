#include "game/flow/LevelInfo.h"

#include <algorithm>

#include "game/enemies/Enemy_Base.h"

float LevelInfo::SpawnMaxDelay() {
  if (spawnMaxDelay < spawnMinDelay) spawnMaxDelay = spawnMinDelay;
  return spawnMaxDelay;
}

void LevelInfo::SpawnMaxDelay(float value) { spawnMaxDelay = value >= spawnMinDelay ? value : spawnMinDelay; }

int LevelInfo::MaxWallDummyCount() {
  if (maxWallDummyCount < minWallDummyCount) maxWallDummyCount = minWallDummyCount;
  return maxWallDummyCount;
}

void LevelInfo::MaxWallDummyCount(int value) { maxWallDummyCount = value >= minWallDummyCount ? value : minWallDummyCount; }

void LevelInfo::AppendRepeats(std::vector<std::shared_ptr<LevelInfo>>& levels, int count, LevelRepeatRise rise) {
  if (count <= 0) return;
  const size_t authored = levels.size();
  levels.reserve(authored * static_cast<size_t>(1 + count));
  for (int r = 1; r <= count; ++r)
    for (size_t i = 0; i < authored; ++i)
      if (levels[i]) {
        auto copy = std::make_shared<LevelInfo>(*levels[i]);
        copy->monsterCount = std::min(kMaxMonsterCount, copy->monsterCount + r * rise.monsterCount);
        copy->monsterHealthFactor *= 1 + static_cast<float>(r) * rise.monsterHealth;
        levels.push_back(std::move(copy));
      }
}

void LevelInfo::VisitRefs(bl::RefVisitor& v) {
  for (auto& t : enemiesTemplates) v(t);
  for (auto& data : enviromentDatas)
    if (data) v(data->objectsParent);
}
