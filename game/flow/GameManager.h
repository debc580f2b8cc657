#pragma once
// Runs one level from the moment its scene is loaded until the battle is won or lost: the spawn
// list and the random delay between spawns (from the current level's record), the spawn timer
// with its empty-field shortcut, the death count that decides the win, the level's cameras and
// lights, the virtual camera priorities, the lists of walls, allies and monsters that the others
// fill, and the end of the battle (end page and analytics).
//
// One per level scene, in it; `instance` is the one of the loaded level. Main loop only. Timers
// run on scaled time, so a time scale of 0 freezes the battle.
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/NotCopied.h"
#include "platform/core/Ref.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/VirtualCamera.h"
#include "platform/ui/FloatingJoystick.h"

class Enemy_Base;
class FieldDummies_Base;
class TutorialManager;
class WallDummies_Base;
class Wall_Base;

class GameManager final : public bl::Behaviour {
  BL_COMPONENT(GameManager)

 public:
  static inline bl::Ref<GameManager> instance;

  std::vector<bl::Ref<Wall_Base>> allWalls;
  std::vector<bl::Ref<FieldDummies_Base>> allFieldDummies;
  std::vector<bl::Ref<WallDummies_Base>> allWallDummies;
  // Every monster created in this level; never pruned, so destroyed ones stay as dead Refs.
  std::vector<bl::Ref<Enemy_Base>> allEnemies;
  bl::Ref<bl::GameObject> enemiesParent;         // parent of spawned monsters, centre of the spawn square
  bl::Ref<bl::GameObject> firstEnemySpawnPoint;  // position and local rotation of the first monster
  // The spawn list: entry k is the template of the (k+1)-th monster.
  std::vector<bl::Ref<Enemy_Base>> enemyTemplates;
  int thisLevelEnemiesCount = 0;
  float enemySpawnMinDelay = 0;  // seconds
  float enemySpawnMaxDelay = 0;  // seconds
  float monsterHealthFactor = 1;  // the level's (LevelInfo::monsterHealthFactor); spawns and split children take it
  bl::Ref<bl::GameObject> wallDummiesParent;
  bl::Ref<bl::FloatingJoystick> gameJoyStick;  // the HUD's joystick, found on the first frame
  bl::Ref<bl::Camera> mainCamera;
  bl::Ref<bl::VirtualCamera> MainVirtualCamera;
  bl::Ref<bl::VirtualCamera> currentVirtualCamera;  // the one ChangeCamera raised last
  // True while the battle runs: from the end of the first monster's entrance until EndGame.
  bool GameStarted = false;

 private:
  bl::NotCopied<bool> over;  // EndGame ended the battle; it never starts again

 public:
  bool IsOver() const { return over; }
  float MonsterHealthFactor() const { return monsterHealthFactor; }

 private:
  std::vector<bl::Ref<bl::Camera>> allCameras;  // active in the loaded scenes when created
  std::vector<bl::Ref<bl::Light>> allLights;

 public:
  bl::AudioClipPtr warAmbientClip;  // scene data; nothing here plays it
  bl::Ref<TutorialManager> tutorial;

 private:
  bool spawnEnemiesFlag = false;     // the timer runs only while set; nothing clears it
  float currentEnemySpawnTime = 0;   // seconds to the next spawn attempt; may go negative
  int enemiesDieCount = 0;
  int enemiesSpawnedCount = 0;       // spawned by the timer (split-born monsters not counted)

 public:
  // Rebuilds the spawn list from the current level's record (random picks when the level has
  // more templates than monsters, else the templates in authored order, over and over) and
  // switches this level scene's cameras and lights on or off.
  void SetEssentials(bool activate);
  // Reports the level start, shows the tutorial while it is due, starts the spawn timer.
  void StartGame();
  // Ends the battle once (a second call does nothing): opens the lose page (loose) or the win
  // page and reports the result.
  void EndGame(bool loose);
  // Creates the next monster of the spawn list (called by the timer).
  void SpawnEnemy();
  // Deaths one spawned monster of `enemy` (a template) stands for: itself and all it splits into.
  int GetThisEnemyCount(const Enemy_Base& enemy) const;
  // Counts one death; true while monsters remain, false when it was the last of the level.
  bool CheckEnemies();
  // True when at least one wall stands.
  bool CheckWalls() const;
  // Makes `active` the live virtual camera (priority 1000, the previous one 0).
  void ChangeCamera(bl::VirtualCamera* active);
  // Time scale back to 1; `activeVirtualCamera` gets priority 10, every other active one 0.
  void ChangeVirtualCamera(bl::VirtualCamera* activeVirtualCamera);
  // Sends the monsters away and removes the allies' behaviours (their bodies stay).
  void DisableCharacters();
  // Moves a new root object into the level scene so that it is unloaded with the level.
  void MoveObjectToGameScene(bl::GameObject& newObject);
  void PlayTutorial();
  // True when the saved TutorialIndex has reached the tutorial's index.
  bool CheckTutorialPassed() const;

  // Spawn timer state, for tests and tools.
  float CurrentEnemySpawnTime() const { return currentEnemySpawnTime; }
  int EnemiesSpawnedCount() const { return enemiesSpawnedCount; }
  int EnemiesDieCount() const { return enemiesDieCount; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void VisitRefs(bl::RefVisitor& v) override;

 private:
  void CheckEnemiesExistInBattlefield();
  int CountDeaths(const Enemy_Base& enemy, int depth) const;
};
