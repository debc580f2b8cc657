#pragma once
// Every data file of the game, found, read and checked in one place. The game, the browser build,
// the benchmarks, the tests and `breachline --check-data` all start from LoadGameData, so a file
// is found, read and checked the same way wherever it is used.
//
// The files of one data folder, in the order they are read:
//   monsters.json guns.json powerups.json blast.json prices.json economy.json feedback.json (Tuning.h)
//   levels.json (LevelCatalogue.h)  skins.json (Skins.h)
// The tuning comes first because the templates are built from it, and the level catalogue and
// the skin table are checked against the templates. docs/data.md describes every key.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/Tuning.h"
#include "game/flow/LevelInfo.h"
#include "game/shop/PlayerSkin.h"
#include "platform/core/Engine.h"

namespace content {

// Every file of a data folder, in the order they are read.
std::vector<std::string_view> DataFileNames();

struct GameData {
  std::filesystem::path folder;  // where the files were read from
  Tuning tuning;
  std::vector<std::shared_ptr<LevelInfo>> levels;  // the catalogue, repeats included
  int authoredLevels = 0;
  std::vector<PlayerSkin> skins;
  // "<file>: <entry>: <problem>", one per problem found; empty when every file passed.
  std::vector<std::string> problems;

  bool ok() const { return problems.empty(); }
  // Every problem, one a line.
  std::string Message() const;
};

// `folder` when given, else the first of DataDirectories() that holds levels.json; empty when
// there is none.
std::filesystem::path FindDataFolder(const std::filesystem::path& folder = {});

// Reads and checks every file of the data folder (FindDataFolder(folder)) and registers on
// `engine` the templates and level scenes built from its tuning. A file that fails is reported
// and the others are still checked, so one call names every problem; the result holds no levels
// or skins unless it is ok().
GameData LoadGameData(bl::Engine& engine, const std::filesystem::path& folder = {});

// The tuning files of one folder alone (no engine needed); problems go to `problems`.
Tuning LoadTuning(const std::filesystem::path& folder, std::vector<std::string>& problems);

// The tuning of the shipped data folder, read once; for tests and tools that build templates
// without a whole game. A bad shipped file is logged and leaves the kinds it fails untuned.
const Tuning& ShippedTuning();

// Checks every data file of `folder` (empty: the shipped one) with a scratch engine, without a
// window: the problems, or none.
std::vector<std::string> CheckDataFolder(const std::filesystem::path& folder);

}  // namespace content
