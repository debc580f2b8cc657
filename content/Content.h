#pragma once
// The game's scene data: monster templates, the level scenes and the menu scene, registered by
// name on an engine. At start-up LoadGameData (GameData.h) reads every data file and registers
// the templates and levels tuned by them; then RegisterMenuScene with what it read, then load
// kMenuScene.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/flow/LevelInfo.h"
#include "game/shop/PlayerSkin.h"
#include "platform/core/Engine.h"

namespace content {

struct GameData;
struct Tuning;

inline constexpr const char* kMenuScene = "Menu";

// Monster templates ("Monster_Grunt", "Monster_Runner", "Monster_Splitter", "Monster_Brute",
// "Monster_Golem"), the menu characters
// ("Trooper_MENU", "Scout_MENU", "Heavy_MENU") and level scenes ("Level01").
void RegisterTemplatesAndLevels(bl::Engine& engine, const Tuning& tuning);
// The same with the shipped tuning (ShippedTuning(), GameData.h): tests and tools.
void RegisterTemplatesAndLevels(bl::Engine& engine);
// The menu scene: its stages, cameras and light, the save store, the start-up object, the
// catalogue holding `levels` (shared records), the skin table `skins` (Skins.h), the UI manager
// and its pages.
void RegisterMenuScene(bl::Engine& engine, std::vector<std::shared_ptr<LevelInfo>> levels,
                       std::vector<PlayerSkin> skins, const Tuning& tuning);
// The game's data as LoadGameData read it.
void RegisterMenuScene(bl::Engine& engine, const GameData& data);
// The same with the shipped tuning's prices and economy (tests and tools).
void RegisterMenuScene(bl::Engine& engine, std::vector<std::shared_ptr<LevelInfo>> levels,
                       std::vector<PlayerSkin> skins);
// The same with the skin table of FindDataFile("skins.json") (tests and tools); a missing or bad
// file is logged and leaves the menu without skins.
void RegisterMenuScene(bl::Engine& engine, std::vector<std::shared_ptr<LevelInfo>> levels);

// Where the game's data files may be, in search order: the install layout beside the executable
// (<prefix>/bin -> <prefix>/share/breachline), the source tree's data/ the build was configured
// from, the configured install directory.
std::vector<std::filesystem::path> DataDirectories();
// <name> in the first of DataDirectories() that has it; empty when none does.
std::filesystem::path FindDataFile(std::string_view name);

// Data files are small text authored by people; anything past this is a mistake or an attack,
// and is refused before it is read into memory.
inline constexpr std::uintmax_t kMaxDataFileBytes = 4u << 20;

// Reads a whole data file into `text`. False, with `error` naming the file and the reason, when it
// is missing, unreadable, not a regular file or larger than kMaxDataFileBytes.
bool ReadDataFile(const std::filesystem::path& file, std::string& text, std::string& error);

}  // namespace content
