#include "content/LevelCatalogue.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <set>
#include <sstream>
#include <unordered_set>

#include "content/Content.h"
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

// Text from the file as it appears in a message: short, whatever the file holds.
std::string Clip(std::string text) {
  constexpr size_t kShown = 40;
  if (text.size() > kShown) text = text.substr(0, kShown) + "...";
  return text;
}
std::string Shown(const bl::JsonValue& v) { return Clip(v.Print()); }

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

// Thrown inside this file only, to unwind a check to its one message.
struct Reject {
  std::string message;
};

class Checker {
 public:
  Checker(std::string_view fileName, bl::Engine& engine) : fileName_(fileName), engine_(engine) {}

  [[noreturn]] void Fail(const std::string& what) const {
    std::string where(fileName_);
    if (!entry_.empty()) where += ": " + entry_;
    throw Reject{where + ": " + what};
  }

  void SetEntry(std::string entry) { entry_ = std::move(entry); }

  int Int(const bl::JsonValue& object, std::string_view key, int min, int max) const {
    const bl::JsonValue v = Required(object, key);
    // AsInt64 gives its default for whole numbers past int64; min - 1 is out of range either way.
    const std::int64_t n = v.AsInt64(std::int64_t{min} - 1);
    if (v.GetType() != bl::JsonValue::Type::Int || n < min || n > max)
      Fail(std::string(key) + " must be a whole number of at least " + std::to_string(min) + " and at most " +
           std::to_string(max) + ", not " + Shown(v));
    return static_cast<int>(n);
  }

  float Seconds(const bl::JsonValue& object, std::string_view key) const {
    const bl::JsonValue v = Required(object, key);
    const double d = v.AsFloat(-1);
    if (!v.IsNumber() || !std::isfinite(d) || d < 0 || d > kMaxSpawnDelay)
      Fail(std::string(key) + " must be a number of seconds from 0 to " + std::to_string(static_cast<int>(kMaxSpawnDelay)) +
           ", not " + Shown(v));
    return static_cast<float>(d);
  }

  std::string String(const bl::JsonValue& object, std::string_view key) const {
    const bl::JsonValue v = Required(object, key);
    if (!v.IsString() || v.AsString().empty()) Fail(std::string(key) + " must be a non-empty string, not " + Shown(v));
    return v.AsString();
  }

  // An array of at most `max` elements.
  bl::JsonValue List(const bl::JsonValue& v, std::string_view key, int max, std::string_view of) const {
    if (!v.IsArray()) Fail(std::string(key) + " must be an array of " + std::string(of) + ", not " + Shown(v));
    if (v.Count() > max)
      Fail(std::string(key) + " has " + std::to_string(v.Count()) + " entries; at most " + std::to_string(max) +
           " are allowed");
    return v;
  }

  bl::JsonValue Required(const bl::JsonValue& object, std::string_view key) const {
    if (!object.Has(key)) Fail("missing field " + std::string(key));
    return object.Get(key);
  }

  void OnlyKnown(const bl::JsonValue& object, const std::set<std::string_view>& known) const {
    for (const std::string& key : object.Keys())
      if (!known.count(key)) Fail("unknown field " + key);
  }

  bl::Ref<Enemy_Base> Template(const std::string& name) const {
    if (!engine_.Templates().Has(name)) Fail("no monster template named '" + Clip(name) + "'");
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
  std::string_view fileName_;
  bl::Engine& engine_;
  std::string entry_;
};

std::shared_ptr<EnviromentData> ParseEnviroment(const bl::JsonValue& v, Checker& check) {
  if (!v.IsObject()) check.Fail("each enviromentDatas entry must be an object, not " + Shown(v));
  check.OnlyKnown(v, {"objectType", "objectCount"});
  auto data = std::make_shared<EnviromentData>();
  const std::string type = check.String(v, "objectType");
  bool found = false;
  for (size_t i = 0; i < std::size(kTypeNames); ++i)
    if (kTypeNames[i] == type) {
      data->objectType = static_cast<EnviromentObject::Type>(i);
      found = true;
    }
  if (!found) check.Fail("unknown objectType '" + Clip(type) + "' (Grass, Bamboo, Mudwall, Stone, Fence, Barrel_Box, Flower, Trunk or Water)");
  data->objectCount = check.Int(v, "objectCount", 0, kMaxObjectCount);
  return data;
}

std::shared_ptr<LevelInfo> ParseLevel(const bl::JsonValue& v, Checker& check) {
  if (!v.IsObject()) check.Fail("must be an object, not " + Shown(v));
  check.OnlyKnown(v, {"sceneName", "enemiesTemplates", "monsterCount", "spawnMinDelay", "spawnMaxDelay",
                      "minWallDummyCount", "maxWallDummyCount", "enviromentDatas"});
  auto info = std::make_shared<LevelInfo>();
  info->sceneName = check.String(v, "sceneName");
  if (!check.engine().HasScene(info->sceneName)) check.Fail("no scene named '" + Clip(info->sceneName) + "'");

  const bl::JsonValue templates =
      check.List(check.Required(v, "enemiesTemplates"), "enemiesTemplates", kMaxTemplatesPerLevel, "template names");
  for (int i = 0; i < templates.Count(); ++i) {
    const bl::JsonValue name = templates[i];
    if (!name.IsString()) check.Fail("enemiesTemplates[" + std::to_string(i) + "] must be a template name, not " + Shown(name));
    info->enemiesTemplates.push_back(check.Template(name.AsString()));
  }
  info->monsterCount = check.Int(v, "monsterCount", 0, LevelInfo::kMaxMonsterCount);
  if (info->monsterCount > 0 && info->enemiesTemplates.empty())
    check.Fail("monsterCount is " + std::to_string(info->monsterCount) +
               " but enemiesTemplates is empty, so no spawn list can be built");
  // The records would quietly raise a maximum below its minimum; in a file that is a slip of the
  // author's, so it is named instead.
  info->spawnMinDelay = check.Seconds(v, "spawnMinDelay");
  const float maxDelay = check.Seconds(v, "spawnMaxDelay");
  if (maxDelay < info->spawnMinDelay)
    check.Fail("spawnMaxDelay " + Shown(v.Get("spawnMaxDelay")) + " is below spawnMinDelay " +
               Shown(v.Get("spawnMinDelay")));
  info->SpawnMaxDelay(maxDelay);
  info->minWallDummyCount = check.Int(v, "minWallDummyCount", 0, kMaxWallDummies);
  const int maxDummies = check.Int(v, "maxWallDummyCount", 0, kMaxWallDummies);
  if (maxDummies < info->minWallDummyCount)
    check.Fail("maxWallDummyCount " + std::to_string(maxDummies) + " is below minWallDummyCount " +
               std::to_string(info->minWallDummyCount));
  info->MaxWallDummyCount(maxDummies);
  if (v.Has("enviromentDatas")) {
    const bl::JsonValue list = check.List(v.Get("enviromentDatas"), "enviromentDatas", kMaxEnviromentGroups, "objects");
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

// "levels[1].enviromentDatas[0]" -> entry "level 2", rest "enviromentDatas[0]": a parse error is
// named the way the checks below name entries.
void SplitPath(const std::string& path, std::string& entry, std::string& rest) {
  constexpr std::string_view kLevels = "levels[";
  rest = path;
  if (path.compare(0, kLevels.size(), kLevels) != 0) return;
  const size_t close = path.find(']');
  unsigned long long index = 0;
  const char* first = path.data() + kLevels.size();
  const char* last = path.data() + (close == std::string::npos ? kLevels.size() : close);
  // A root key that merely looks like "levels[" is left as it is.
  if (close == std::string::npos || std::from_chars(first, last, index).ptr != last || first == last) return;
  entry = "level " + std::to_string(index + 1);
  rest = path.substr(close + 1);
  if (!rest.empty() && rest.front() == '.') rest.erase(0, 1);
}

// What the catalogue's authoring command leaves behind, done once as the file is read: the authored
// entries followed by `count` copies of them. A copy has its own template array and environment
// list but shares the environment records of its original.
void AppendRepeats(std::vector<std::shared_ptr<LevelInfo>>& levels, int count) {
  const size_t authored = levels.size();
  levels.reserve(authored * static_cast<size_t>(1 + count));
  for (int r = 0; r < count; ++r)
    for (size_t i = 0; i < authored; ++i) levels.push_back(std::make_shared<LevelInfo>(*levels[i]));
}

}  // namespace

LevelCatalogue ParseLevelCatalogue(std::string_view text, std::string_view fileName, bl::Engine& engine) {
  LevelCatalogue result;
  Checker check(fileName, engine);
  try {
    bl::JsonValue::ParseError parseError;
    const bl::JsonValue root = bl::JsonValue::Parse(text, fileName, &parseError);
    if (!root.IsValid()) {
      std::string entry, rest;
      SplitPath(parseError.path, entry, rest);
      check.SetEntry(entry);
      const bool duplicate = parseError.problem.starts_with("duplicate key");
      std::string message = duplicate ? parseError.problem : "not valid JSON: " + parseError.problem;
      if (!rest.empty()) message += (duplicate ? " in " : " (near ") + rest + (duplicate ? "" : ")");
      check.Fail(message);
    }
    if (!root.IsObject()) check.Fail("must be an object with a \"levels\" array");
    check.OnlyKnown(root, {"levels", "repeatCountForLevels"});
    const bl::JsonValue levels = check.List(check.Required(root, "levels"), "\"levels\"", kMaxLevels, "levels");
    if (levels.Count() == 0) check.Fail("\"levels\" must be an array with at least one level");
    for (int i = 0; i < levels.Count(); ++i) {
      const bl::JsonValue entry = levels[i];
      std::string label = "level " + std::to_string(i + 1);
      if (entry.IsObject() && entry.Get("sceneName").IsString())
        label += " (\"" + Clip(entry.Get("sceneName").AsString()) + "\")";
      check.SetEntry(label);
      result.levels.push_back(ParseLevel(entry, check));
    }
    check.SetEntry("");
    if (root.Has("repeatCountForLevels")) {
      result.repeatCountForLevels = check.Int(root, "repeatCountForLevels", 0, kMaxRepeats);
      const size_t played = result.levels.size() * static_cast<size_t>(1 + result.repeatCountForLevels);
      if (played > kMaxPlayedLevels)
        check.Fail("repeatCountForLevels " + std::to_string(result.repeatCountForLevels) + " makes " +
                   std::to_string(played) + " levels of " + std::to_string(result.levels.size()) + "; at most " +
                   std::to_string(kMaxPlayedLevels) + " are allowed");
    }
    result.authoredCount = static_cast<int>(result.levels.size());
    AppendRepeats(result.levels, result.repeatCountForLevels);
  } catch (const Reject& reject) {
    result.levels.clear();
    result.repeatCountForLevels = 0;
    result.authoredCount = 0;
    result.error = reject.message;
  }
  return result;
}

LevelCatalogue LoadLevelCatalogue(const std::filesystem::path& file, bl::Engine& engine) {
  LevelCatalogue result;
  std::string text;
  if (!ReadDataFile(file, text, result.error)) return result;
  return ParseLevelCatalogue(text, file.string(), engine);
}

}  // namespace content
