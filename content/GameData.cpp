#include "content/GameData.h"

#include <system_error>

#include "content/Content.h"
#include "content/DataCheck.h"
#include "content/LevelCatalogue.h"
#include "content/Skins.h"
#include "platform/core/Log.h"

namespace content {

namespace {

using Parser = void (*)(std::string_view, DataChecker&, Tuning&);

struct TuningFile {
  const char* name;
  Parser parse;
};

constexpr TuningFile kTuningFiles[] = {{"monsters.json", ParseMonsters}, {"guns.json", ParseGuns},
                                       {"powerups.json", ParsePowerUps}, {"blast.json", ParseBlast},
                                       {"prices.json", ParsePrices},     {"economy.json", ParseEconomy},
                                       {"feedback.json", ParseFeedback}};

void Append(std::vector<std::string>& to, const std::vector<std::string>& from) { to.insert(to.end(), from.begin(), from.end()); }

// Reads `name` from `folder`: false, the problem (which names the file) recorded, when it cannot
// be read.
bool Read(const std::filesystem::path& folder, const char* name, std::vector<std::string>& problems,
          std::string& text) {
  std::string error;
  if (ReadDataFile(folder / name, text, error)) return true;
  problems.push_back(error);
  return false;
}

// The folder's problem when it cannot hold data at all; empty when it can.
std::string FolderProblem(const std::filesystem::path& given, const std::filesystem::path& found) {
  std::error_code ec;
  if (!given.empty() && !std::filesystem::is_directory(given, ec)) return "'" + given.string() + "' is not a folder";
  if (found.empty()) {
    std::string message = "no data folder holding levels.json among";
    for (const std::filesystem::path& dir : DataDirectories()) message += " '" + dir.string() + "'";
    return message;
  }
  return {};
}

}  // namespace

std::vector<std::string_view> DataFileNames() {
  std::vector<std::string_view> names;
  for (const TuningFile& file : kTuningFiles) names.emplace_back(file.name);
  names.emplace_back("levels.json");
  names.emplace_back("skins.json");
  return names;
}

std::string GameData::Message() const {
  std::string text;
  for (const std::string& p : problems) text += (text.empty() ? "" : "\n") + p;
  return text;
}

std::filesystem::path FindDataFolder(const std::filesystem::path& folder) {
  if (!folder.empty()) return folder;
  const std::filesystem::path catalogue = FindDataFile("levels.json");
  return catalogue.empty() ? std::filesystem::path{} : catalogue.parent_path();
}

Tuning LoadTuning(const std::filesystem::path& folder, std::vector<std::string>& problems) {
  Tuning tuning;
  for (const TuningFile& file : kTuningFiles) {
    DataChecker check((folder / file.name).string());
    std::string text;
    if (Read(folder, file.name, problems, text)) file.parse(text, check, tuning);
    Append(problems, check.Problems());
  }
  return tuning;
}

GameData LoadGameData(bl::Engine& engine, const std::filesystem::path& folder) {
  GameData data;
  data.folder = FindDataFolder(folder);
  if (const std::string problem = FolderProblem(folder, data.folder); !problem.empty()) {
    data.problems.push_back(problem);
    return data;
  }
  data.tuning = LoadTuning(data.folder, data.problems);
  RegisterTemplatesAndLevels(engine, data.tuning);

  DataChecker levels((data.folder / "levels.json").string());
  std::string text;
  LevelCatalogue catalogue;
  if (Read(data.folder, "levels.json", data.problems, text)) catalogue = ParseLevelCatalogue(text, levels, engine);
  Append(data.problems, levels.Problems());

  DataChecker skins((data.folder / "skins.json").string());
  SkinTable table;
  if (Read(data.folder, "skins.json", data.problems, text)) table = ParseSkinTable(text, skins, engine);
  Append(data.problems, skins.Problems());

  if (data.ok()) {
    data.levels = std::move(catalogue.levels);
    data.authoredLevels = catalogue.authoredCount;
    data.skins = std::move(table.skins);
  }
  return data;
}

const Tuning& ShippedTuning() {
  static const Tuning tuning = [] {
    std::vector<std::string> problems;
    const std::filesystem::path folder = FindDataFolder();
    if (folder.empty()) {
      bl::Log::Error("CONTENT", "no data folder found; the templates are untuned");
      return Tuning{};
    }
    Tuning loaded = LoadTuning(folder, problems);
    for (const std::string& problem : problems) bl::Log::Error("CONTENT", problem);
    return loaded;
  }();
  return tuning;
}

std::vector<std::string> CheckDataFolder(const std::filesystem::path& folder) {
  bl::Engine engine;
  return LoadGameData(engine, folder).problems;
}

}  // namespace content
