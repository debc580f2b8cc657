/*
 * Each maximum is held at or above its minimum from both sides: writers clamp what they store, and
 * readers clamp again because the minimums are public fields that may be raised after the maximum
 * was set.
 */
#include "game/flow/LevelInfo.h"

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

void LevelInfo::VisitRefs(bl::RefVisitor& v) {
  for (auto& t : enemiesTemplates) v(t);
  for (auto& data : enviromentDatas)
    if (data) v(data->objectsParent);
}
