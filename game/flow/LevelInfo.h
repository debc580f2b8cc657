#pragma once
// One level of the catalogue. A plain record, shared by the catalogue, the battle and the walls
// (everyone holds the same shared_ptr). The two properties keep each maximum at or above its
// minimum; a read can therefore change the record it reads.
#include <memory>
#include <string>
#include <vector>

#include "game/flow/EnviromentData.h"
#include "platform/core/Ref.h"
#include "platform/core/RefVisitor.h"

class Enemy_Base;

// How each round of level repeats grows on the one before: round r (from 1) has r x monsterCount
// more monsters and every monster 1 + r x monsterHealth times its kind's health.
struct LevelRepeatRise {
  int monsterCount = 0;
  float monsterHealth = 0;
};

class LevelInfo {
 public:
  // The most monsters one level may spawn: the catalogue rejects more, and the battle caps its
  // spawn list here whatever a record holds, so a bad count cannot exhaust memory.
  static constexpr int kMaxMonsterCount = 500;

  // Monster templates of the level in authored order; the battle builds its spawn list from them.
  std::vector<bl::Ref<Enemy_Base>> enemiesTemplates;
  int monsterCount = 0;
  float spawnMinDelay = 0;  // seconds

 private:
  float spawnMaxDelay = 0;  // seconds; through SpawnMaxDelay

 public:
  std::string sceneName;
  int minWallDummyCount = 0;

 private:
  int maxWallDummyCount = 0;  // through MaxWallDummyCount

 public:
  std::vector<std::shared_ptr<EnviromentData>> enviromentDatas;
  // Every monster of the level (split children too) starts with its kind's health times this.
  float monsterHealthFactor = 1;
  // Every wall of the level starts with its kind's health times this.
  float wallHealthFactor = 1;

  // Reading raises a stored maximum below spawnMinDelay to spawnMinDelay first; writing v stores
  // max(v, spawnMinDelay).
  float SpawnMaxDelay();
  void SpawnMaxDelay(float value);
  // The same rule against minWallDummyCount.
  int MaxWallDummyCount();
  void MaxWallDummyCount(int value);

  void VisitRefs(bl::RefVisitor& v);

  // The one level-repeat rule, for the catalogue file and LevelManager's authoring command alike:
  // appends `count` copies of the entries `levels` holds (null entries are skipped), made with the
  // copy constructor so that every field, a new one too, is kept. A copy has its own template
  // array and environment list but shares the environment records of its original. `rise` makes
  // each round harder than the last (none: the copies are alike).
  static void AppendRepeats(std::vector<std::shared_ptr<LevelInfo>>& levels, int count, LevelRepeatRise rise = {});
};
