#include "content/LevelCatalogue.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <set>
#include <sstream>
#include <unordered_set>

#include "game/enemies/Enemy_Base.h"
#include "game/weapons/Item_MultiEffect.h"
#include "platform/core/GameObject.h"
#include "platform/services/Json.h"

namespace content {

namespace {

constexpr std::string_view kTypeNames[] = {"Grass", "Bamboo", "Mudwall", "Stone", "Fence",
                                           "Barrel_Box", "Flower", "Trunk", "Water"};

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

  int Int(const bl::JsonValue& object, std::string_view key, int min) const {
    const bl::JsonValue v = Required(object, key);
    if (v.GetType() != bl::JsonValue::Type::Int || v.AsInt64() < min || v.AsInt64() > std::numeric_limits<int>::max())
      Fail(std::string(key) + " must be a whole number of at least " + std::to_string(min) + ", not " + v.Print());
    return v.AsInt();
  }

  float Seconds(const bl::JsonValue& object, std::string_view key) const {
    const bl::JsonValue v = Required(object, key);
    const double d = v.AsFloat(-1);
    if (!v.IsNumber() || !std::isfinite(d) || d < 0 || d > 3600)
      Fail(std::string(key) + " must be a number of seconds from 0 to 3600, not " + v.Print());
    return static_cast<float>(d);
  }

  std::string String(const bl::JsonValue& object, std::string_view key) const {
    const bl::JsonValue v = Required(object, key);
    if (!v.IsString() || v.AsString().empty()) Fail(std::string(key) + " must be a non-empty string, not " + v.Print());
    return v.AsString();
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
    if (!engine_.Templates().Has(name)) Fail("no monster template named '" + name + "'");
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
  if (!v.IsObject()) check.Fail("each enviromentDatas entry must be an object, not " + v.Print());
  check.OnlyKnown(v, {"objectType", "objectCount"});
  auto data = std::make_shared<EnviromentData>();
  const std::string type = check.String(v, "objectType");
  bool found = false;
  for (size_t i = 0; i < std::size(kTypeNames); ++i)
    if (kTypeNames[i] == type) {
      data->objectType = static_cast<EnviromentObject::Type>(i);
      found = true;
    }
  if (!found) check.Fail("unknown objectType '" + type + "' (Grass, Bamboo, Mudwall, Stone, Fence, Barrel_Box, Flower, Trunk or Water)");
  data->objectCount = check.Int(v, "objectCount", 0);
  return data;
}

std::shared_ptr<LevelInfo> ParseLevel(const bl::JsonValue& v, Checker& check) {
  if (!v.IsObject()) check.Fail("must be an object, not " + v.Print());
  check.OnlyKnown(v, {"sceneName", "enemiesTemplates", "monsterCount", "spawnMinDelay", "spawnMaxDelay",
                      "minWallDummyCount", "maxWallDummyCount", "enviromentDatas"});
  auto info = std::make_shared<LevelInfo>();
  info->sceneName = check.String(v, "sceneName");
  if (!check.engine().HasScene(info->sceneName)) check.Fail("no scene named '" + info->sceneName + "'");

  const bl::JsonValue templates = check.Required(v, "enemiesTemplates");
  if (!templates.IsArray()) check.Fail("enemiesTemplates must be an array of template names, not " + templates.Print());
  for (int i = 0; i < templates.Count(); ++i) {
    const bl::JsonValue name = templates[i];
    if (!name.IsString()) check.Fail("enemiesTemplates[" + std::to_string(i) + "] must be a template name, not " + name.Print());
    info->enemiesTemplates.push_back(check.Template(name.AsString()));
  }
  info->monsterCount = check.Int(v, "monsterCount", 0);
  if (info->monsterCount > 0 && info->enemiesTemplates.empty())
    check.Fail("monsterCount is " + std::to_string(info->monsterCount) +
               " but enemiesTemplates is empty, so no spawn list can be built");
  info->spawnMinDelay = check.Seconds(v, "spawnMinDelay");
  info->SpawnMaxDelay(check.Seconds(v, "spawnMaxDelay"));
  info->minWallDummyCount = check.Int(v, "minWallDummyCount", 0);
  info->MaxWallDummyCount(check.Int(v, "maxWallDummyCount", 0));
  if (v.Has("enviromentDatas")) {
    const bl::JsonValue list = v.Get("enviromentDatas");
    if (!list.IsArray()) check.Fail("enviromentDatas must be an array, not " + list.Print());
    for (int i = 0; i < list.Count(); ++i) info->enviromentDatas.push_back(ParseEnviroment(list[i], check));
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

LevelCatalogue ParseLevelCatalogue(std::string_view text, std::string_view fileName, bl::Engine& engine) {
  LevelCatalogue result;
  Checker check(fileName, engine);
  try {
    const bl::JsonValue root = bl::JsonValue::Parse(text, fileName);
    if (!root.IsValid()) check.Fail("not valid JSON (the line above says where)");
    if (!root.IsObject()) check.Fail("must be an object with a \"levels\" array");
    check.OnlyKnown(root, {"levels"});
    const bl::JsonValue levels = check.Required(root, "levels");
    if (!levels.IsArray() || levels.Count() == 0) check.Fail("\"levels\" must be an array with at least one level");
    for (int i = 0; i < levels.Count(); ++i) {
      const bl::JsonValue entry = levels[i];
      std::string label = "level " + std::to_string(i + 1);
      if (entry.IsObject() && entry.Get("sceneName").IsString()) label += " (\"" + entry.Get("sceneName").AsString() + "\")";
      check.SetEntry(label);
      result.levels.push_back(ParseLevel(entry, check));
    }
  } catch (const Reject& reject) {
    result.levels.clear();
    result.error = reject.message;
  }
  return result;
}

LevelCatalogue LoadLevelCatalogue(const std::filesystem::path& file, bl::Engine& engine) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    LevelCatalogue result;
    result.error = file.string() + ": cannot be read (missing, or no permission)";
    return result;
  }
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return ParseLevelCatalogue(text, file.string(), engine);
}

}  // namespace content
