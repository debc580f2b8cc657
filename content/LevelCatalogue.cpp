#include "content/LevelCatalogue.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <sstream>
#include <unordered_set>

#include "content/Content.h"
#include "content/DataCheck.h"
#include "content/LevelLayout.h"
#include "content/Tuning.h"
#include "game/defenders/Wall_Base.h"
#include "game/enemies/Enemy_Base.h"
#include "game/weapons/Item_MultiEffect.h"
#include "platform/core/GameObject.h"
#include "platform/services/Json.h"

namespace content {

namespace {

constexpr std::string_view kTypeNames[] = {"Grass", "Bamboo", "Mudwall", "Stone", "Fence",
                                           "Barrel_Box", "Flower", "Trunk", "Water"};

// Bounds on authored values. Each is far past anything a level is designed with, and well short
// of what would stall or exhaust a phone: a value beyond one is a typo, not a design.
constexpr int kMaxLevels = 1000;
constexpr int kMaxTemplatesPerLevel = 64;
constexpr int kMaxWallDummies = 32;   // allies per wall; a wall has a handful of stand points
constexpr int kMaxEnviromentGroups = 64;
constexpr int kMaxObjectCount = 500;  // random picks of one prop group
constexpr double kMaxSpawnDelay = 600;  // seconds
constexpr int kMaxRepeats = 100;
constexpr size_t kMaxPlayedLevels = 10000;  // authored entries and their repeats together
constexpr double kMinHealthFactor = 0.1, kMaxHealthFactor = 10;  // a level's monster and wall health
constexpr int kMaxWallHealth = 1000000;

// A power-up bundle that holds itself, among the drops of `enemy` and of what it splits into
// (already known to be free of split loops); empty when there is none.
std::string FindDropLoop(const Enemy_Base& enemy) {
  for (const bl::Ref<Item_Base>& item : enemy.dropItemsPrefs)
    if (item)
      if (std::string loop = Item_MultiEffect::FindBundleLoop(*item); !loop.empty()) return loop;
  for (const bl::Ref<Enemy_Base>& child : enemy.childs)
    if (child)
      if (std::string loop = FindDropLoop(*child); !loop.empty()) return loop;
  return {};
}

// The catalogue's own checks on top of the shared ones: names against what the engine holds.
class Checker {
 public:
  Checker(DataChecker& data, bl::Engine& engine) : data_(data), engine_(engine) {}
  DataChecker* operator->() const { return &data_; }
  DataChecker& data() const { return data_; }
  [[noreturn]] void Fail(const std::string& what) const { data_.Fail(what); }

  float Seconds(const bl::JsonValue& object, std::string_view key) const {
    return data_.Number(object, key, 0, kMaxSpawnDelay, "seconds");
  }

  bl::Ref<Enemy_Base> Template(const std::string& name) const {
    if (!engine_.Templates().Has(name)) {
      const std::vector<std::string>& kinds = MonsterKindNames();
      const bool refused = std::find(kinds.begin(), kinds.end(), name) != kinds.end();
      Fail("no monster template named '" + Clip(name) + "'" + (refused ? " (its kind in monsters.json was refused)" : ""));
    }
    bl::GameObject* root = engine_.Templates().Find(name);
    Enemy_Base* enemy = root ? root->GetComponent<Enemy_Base>() : nullptr;
    if (!enemy) Fail("template '" + name + "' is not a monster (it has no Enemy_Base)");
    const std::string loop = FindSplitLoop(*enemy);
    if (!loop.empty()) Fail("template '" + name + "' splits into itself through childs (" + loop + ")");
    const std::string bundle = FindDropLoop(*enemy);
    if (!bundle.empty()) Fail("template '" + name + "' may drop a power-up bundle that holds itself (" + bundle + ")");
    return bl::Ref<Enemy_Base>(enemy);
  }

  bl::Engine& engine() const { return engine_; }

 private:
  DataChecker& data_;
  bl::Engine& engine_;
};

std::shared_ptr<EnviromentData> ParseEnviroment(const bl::JsonValue& v, Checker& check) {
  if (!v.IsObject()) check.Fail("each enviromentDatas entry must be an object, not " + Shown(v));
  check->OnlyKnown(v, {"objectType", "objectCount"});
  auto data = std::make_shared<EnviromentData>();
  const std::string type = check->String(v, "objectType");
  bool found = false;
  for (size_t i = 0; i < std::size(kTypeNames); ++i)
    if (kTypeNames[i] == type) {
      data->objectType = static_cast<EnviromentObject::Type>(i);
      found = true;
    }
  if (!found) check.Fail("unknown objectType '" + Clip(type) + "' (Grass, Bamboo, Mudwall, Stone, Fence, Barrel_Box, Flower, Trunk or Water)");
  data->objectCount = check->Int(v, "objectCount", 0, kMaxObjectCount);
  return data;
}

std::shared_ptr<LevelInfo> ParseLevel(const bl::JsonValue& v, Checker& check) {
  if (!v.IsObject()) check.Fail("must be an object, not " + Shown(v));
  check->OnlyKnown(v, {"sceneName", "enemiesTemplates", "monsterCount", "spawnMinDelay", "spawnMaxDelay",
                      "minWallDummyCount", "maxWallDummyCount", "enviromentDatas", "monsterHealthFactor",
                      "wallHealthFactor"});
  auto info = std::make_shared<LevelInfo>();
  info->sceneName = check->String(v, "sceneName");
  if (!check.engine().HasScene(info->sceneName)) check.Fail("no scene named '" + Clip(info->sceneName) + "'");

  const bl::JsonValue templates =
      check->List(check->Required(v, "enemiesTemplates"), "enemiesTemplates", kMaxTemplatesPerLevel, "template names");
  for (int i = 0; i < templates.Count(); ++i) {
    const bl::JsonValue name = templates[i];
    if (!name.IsString()) check.Fail("enemiesTemplates[" + std::to_string(i) + "] must be a template name, not " + Shown(name));
    info->enemiesTemplates.push_back(check.Template(name.AsString()));
  }
  // A battle is won only after its last monster has died, and it starts with the first one's
  // entry: a level with no monsters, or none to make them from, could never end.
  if (v.Get("monsterCount").IsNumber() && v.Get("monsterCount").AsFloat() == 0)
    check.Fail("monsterCount is 0, so the level could never be won (it is won when its last monster dies)");
  info->monsterCount = check->Int(v, "monsterCount", 1, LevelInfo::kMaxMonsterCount);
  if (info->enemiesTemplates.empty())
    check.Fail("monsterCount is " + std::to_string(info->monsterCount) +
               " but enemiesTemplates is empty, so no spawn list can be built and the level could never be won");
  // The records would quietly raise a maximum below its minimum; in a file that is a slip of the
  // author's, so it is named instead.
  info->spawnMinDelay = check.Seconds(v, "spawnMinDelay");
  const float maxDelay = check.Seconds(v, "spawnMaxDelay");
  if (maxDelay < info->spawnMinDelay)
    check.Fail("spawnMaxDelay " + Shown(v.Get("spawnMaxDelay")) + " is below spawnMinDelay " +
               Shown(v.Get("spawnMinDelay")));
  info->SpawnMaxDelay(maxDelay);
  info->minWallDummyCount = check->Int(v, "minWallDummyCount", 0, kMaxWallDummies);
  const int maxDummies = check->Int(v, "maxWallDummyCount", 0, kMaxWallDummies);
  if (maxDummies < info->minWallDummyCount)
    check.Fail("maxWallDummyCount " + std::to_string(maxDummies) + " is below minWallDummyCount " +
               std::to_string(info->minWallDummyCount));
  info->MaxWallDummyCount(maxDummies);
  info->monsterHealthFactor =
      check->Number(v, "monsterHealthFactor", kMinHealthFactor, kMaxHealthFactor, "times the kind's health", 1);
  info->wallHealthFactor =
      check->Number(v, "wallHealthFactor", kMinHealthFactor, kMaxHealthFactor, "times the kind's health", 1);
  if (v.Has("enviromentDatas")) {
    const bl::JsonValue list = check->List(v.Get("enviromentDatas"), "enviromentDatas", kMaxEnviromentGroups, "objects");
    for (int i = 0; i < list.Count(); ++i) {
      std::shared_ptr<EnviromentData> data = ParseEnviroment(list[i], check);
      // A second record of a kind would hide the first one's picks again.
      for (const std::shared_ptr<EnviromentData>& earlier : info->enviromentDatas)
        if (earlier->objectType == data->objectType)
          check.Fail("enviromentDatas lists objectType '" + std::string(kTypeNames[static_cast<size_t>(data->objectType)]) +
                     "' twice");
      info->enviromentDatas.push_back(std::move(data));
    }
  }
  return info;
}

bool Visit(const Enemy_Base& node, std::vector<const Enemy_Base*>& path, std::unordered_set<const Enemy_Base*>& done,
           std::string& loop) {
  for (size_t i = 0; i < path.size(); ++i)
    if (path[i] == &node) {
      for (size_t j = i; j < path.size(); ++j) loop += path[j]->gameObject().name() + " -> ";
      loop += node.gameObject().name();
      return true;
    }
  if (done.count(&node)) return false;
  path.push_back(&node);
  for (const bl::Ref<Enemy_Base>& child : node.childs)
    if (child && Visit(*child, path, done, loop)) return true;
  path.pop_back();
  done.insert(&node);
  return false;
}

}  // namespace

std::string FindSplitLoop(const Enemy_Base& root) {
  std::vector<const Enemy_Base*> path;
  std::unordered_set<const Enemy_Base*> done;
  std::string loop;
  Visit(root, path, done, loop);
  return loop;
}

namespace {

// "wallHealth": { "Wall_Stone": 600, "Wall_Wood": 320 }: every wall kind's health.
std::vector<std::pair<std::string, int>> ParseWallHealth(const bl::JsonValue& value, DataChecker& data) {
  data.Object(value, "wallHealth");
  const std::vector<std::string>& kinds = WallKindNames();
  for (const std::string& key : value.Keys())
    if (std::find(kinds.begin(), kinds.end(), key) == kinds.end())
      data.Fail("unknown wall kind '" + Clip(key) + "' (the kinds: Wall_Stone, Wall_Wood)");
  std::vector<std::pair<std::string, int>> health;
  for (const std::string& kind : kinds) health.emplace_back(kind, data.Int(value, kind, 1, kMaxWallHealth));
  return health;
}

// Sets each wall kind's health on its template: the walls of every level are copies of it.
void ApplyWallHealth(const std::vector<std::pair<std::string, int>>& health, bl::Engine& engine) {
  for (const auto& [kind, hp] : health) {
    bl::GameObject* root = engine.Templates().Find(kind);
    if (Wall_Base* wall = root ? root->GetComponent<Wall_Base>() : nullptr) wall->maxHealth = hp;
  }
}

}  // namespace

LevelCatalogue ParseLevelCatalogue(std::string_view text, DataChecker& data, bl::Engine& engine) {
  LevelCatalogue result;
  Checker check(data, engine);
  data.File([&] {
    const bl::JsonValue root = data.Root(text, IndexedNamer("levels", "level", 1), "an object with a \"levels\" array");
    data.OnlyKnown(root, {"levels", "repeatCountForLevels", "repeatRise", "wallHealth"});
    const bl::JsonValue levels = data.List(data.Required(root, "levels"), "\"levels\"", kMaxLevels, "levels");
    if (levels.Count() == 0) data.Fail("\"levels\" must be an array with at least one level");
    for (int i = 0; i < levels.Count(); ++i) {
      const bl::JsonValue entry = levels[i];
      std::string label = "level " + std::to_string(i + 1);
      if (entry.IsObject() && entry.Get("sceneName").IsString())
        label += " (\"" + Clip(entry.Get("sceneName").AsString()) + "\")";
      data.Entry(label, [&] { result.levels.push_back(ParseLevel(entry, check)); });
    }
    if (root.Has("repeatCountForLevels")) {
      result.repeatCountForLevels = data.Int(root, "repeatCountForLevels", 0, kMaxRepeats);
      const size_t played = static_cast<size_t>(levels.Count()) * static_cast<size_t>(1 + result.repeatCountForLevels);
      if (played > kMaxPlayedLevels)
        data.Fail("repeatCountForLevels " + std::to_string(result.repeatCountForLevels) + " makes " +
                  std::to_string(played) + " levels of " + std::to_string(levels.Count()) + "; at most " +
                  std::to_string(kMaxPlayedLevels) + " are allowed");
    }
    if (root.Has("repeatRise"))
      data.Entry("repeatRise", [&] {
        const bl::JsonValue rise = root.Get("repeatRise");
        data.Object(rise, "repeatRise");
        data.OnlyKnown(rise, {"monsterCount", "monsterHealth"});
        result.repeatRise.monsterCount = data.Int(rise, "monsterCount", 0, 100);
        result.repeatRise.monsterHealth = data.Number(rise, "monsterHealth", 0, 5);
      });
    if (root.Has("wallHealth")) data.Entry("wallHealth", [&] { result.wallHealth = ParseWallHealth(root.Get("wallHealth"), data); });
  });
  if (!data.ok()) {
    result.levels.clear();
    result.repeatCountForLevels = 0;
    result.error = data.Message();
    return result;
  }
  result.authoredCount = static_cast<int>(result.levels.size());
  ApplyWallHealth(result.wallHealth, engine);
  // What the catalogue's authoring command leaves behind, done once as the file is read.
  LevelInfo::AppendRepeats(result.levels, result.repeatCountForLevels, result.repeatRise);
  return result;
}

LevelCatalogue ParseLevelCatalogue(std::string_view text, std::string_view fileName, bl::Engine& engine) {
  DataChecker data{std::string(fileName)};
  return ParseLevelCatalogue(text, data, engine);
}

LevelCatalogue LoadLevelCatalogue(const std::filesystem::path& file, bl::Engine& engine) {
  LevelCatalogue result;
  std::string text;
  if (!ReadDataFile(file, text, result.error)) return result;
  return ParseLevelCatalogue(text, file.string(), engine);
}

}  // namespace content
