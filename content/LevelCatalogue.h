#pragma once
// The level catalogue file (data/levels.json): read, checked and turned into the records the
// menu scene's LevelManager holds. The templates and level scenes it names must be registered on
// the engine first. Any fault rejects the whole file with one message naming the file, the entry
// and the problem, e.g.
//   data/levels.json: level 2 ("Level02"): monsterCount is 6 but enemiesTemplates is empty
//
// The file:
//   { "repeatCountForLevels": 2,
//     "levels": [ { "sceneName": "Level01", "enemiesTemplates": ["Monster_Grunt"],
//                   "monsterCount": 6, "spawnMinDelay": 2.5, "spawnMaxDelay": 5,
//                   "minWallDummyCount": 1, "maxWallDummyCount": 3,
//                   "enviromentDatas": [ { "objectType": "Grass", "objectCount": 8 } ] } ] }
// Every field is required except enviromentDatas, repeatCountForLevels (0: no copies),
// repeatRise ({"monsterCount": 3, "monsterHealth": 0.15}: each round of repeats adds 3 monsters
// and 15% health more than the round before; none: the copies are alike), wallHealth
// ({"Wall_Stone": 600, "Wall_Wood": 320}: each wall kind's health; none: the templates' own) and
// a level's monsterHealthFactor and wallHealthFactor (1: its kinds' health as it is).
// Unknown fields are rejected (they are typos), and so is a key given twice in one object, a
// maximum below its minimum, and a prop kind listed twice in one level. Every number and list has
// bounds (monsterCount at most LevelInfo::kMaxMonsterCount, delays 0 to 600 s, wall allies 0 to
// 32, objectCount 0 to 500, repeats 0 to 100 and at most 10000 levels with them), and a file
// larger than content::kMaxDataFileBytes is refused unread.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/flow/LevelInfo.h"
#include "platform/core/Engine.h"

class Enemy_Base;

namespace content {

struct LevelCatalogue {
  // The authored entries followed by repeatCountForLevels copies of them, as the catalogue's
  // authoring command would leave them; empty when rejected.
  std::vector<std::shared_ptr<LevelInfo>> levels;
  int authoredCount = 0;
  int repeatCountForLevels = 0;
  LevelRepeatRise repeatRise;  // "repeatRise": how much harder each round of repeats is
  // "wallHealth": each wall kind's health, set on its template; empty: the templates' own.
  std::vector<std::pair<std::string, int>> wallHealth;
  std::string error;                               // empty when accepted; else one problem a line
  bool ok() const { return error.empty(); }
};

class DataChecker;

// `fileName` is how the file is named in messages.
LevelCatalogue ParseLevelCatalogue(std::string_view text, DataChecker& check, bl::Engine& engine);
LevelCatalogue ParseLevelCatalogue(std::string_view text, std::string_view fileName, bl::Engine& engine);
LevelCatalogue LoadLevelCatalogue(const std::filesystem::path& file, bl::Engine& engine);

// The first template reachable from `root` through `childs` that is its own descendant, as the
// chain that shows it ("A -> B -> A"); empty when there is none.
std::string FindSplitLoop(const Enemy_Base& root);

}  // namespace content
