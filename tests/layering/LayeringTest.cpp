// The layering as a test. Every module gets the repository root as an include folder, so a
// wrong-way #include would compile; this reads every #include of the tree and fails on one:
// - platform/ includes only platform/, and a platform module only the modules its CMake DEPS
//   (platform/CMakeLists.txt, followed through) name;
// - game/ includes only platform/ and game/; content/ not app/; the sandbox (content/sandbox)
//   only platform/ and itself;
// - a third-party library's headers (SDL, GL, Bullet, SQLite, the JSON library, emscripten) are
//   included only by the code that wraps it: SDL and GL by platform/backend, app/ and web/; Bullet
//   by platform/physics, SQLite and the JSON library by platform/services, and there only in
//   sources and *_internal.h headers, never in a header other modules see.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Include {
  std::string file;  // from the root, e.g. "game/flow/GameManager.cpp"
  int line = 0;
  std::string target;  // as written, without the quotes or brackets
  bool angled = false;
};

// Platform module folder -> the platform folders it may include (itself and its DEPS, followed).
using ModuleDeps = std::map<std::string, std::set<std::string>>;

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

std::string TopFolder(const std::string& path) { return path.substr(0, path.find('/')); }

// "platform/core/Engine.h" -> "platform/core"; anything outside platform/ -> "".
std::string PlatformModule(const std::string& path) {
  if (!StartsWith(path, "platform/")) return {};
  const size_t second = path.find('/', std::string_view("platform/").size());
  return second == std::string::npos ? std::string() : path.substr(0, second);
}

struct Library {
  const char* name;
  std::vector<std::string> prefixes;  // of the include as written
  std::vector<std::string> homes;     // folders (or files) that may include it
  bool wrapperSourcesOnly;            // inside platform/, only in .cpp and *_internal.h
};

const std::vector<Library>& Libraries() {
  static const std::vector<Library> libraries{
      {"SDL", {"SDL.h", "SDL2/", "SDL_"}, {"platform/backend/", "app/", "web/", "tests/platform/backend/"}, false},
      {"GL", {"GL/", "GLES", "EGL/", "epoxy/"}, {"platform/backend/", "app/", "web/"}, false},
      {"Bullet",
       {"btBullet", "BulletCollision/", "BulletDynamics/", "LinearMath/", "bullet/"},
       {"platform/physics/", "bench/", "tests/platform/physics/"},
       true},
      {"SQLite", {"sqlite3"}, {"platform/services/", "web/", "tests/platform/services/"}, true},
      {"the JSON library", {"nlohmann/"}, {"platform/services/", "tests/platform/services/"}, true},
      {"emscripten", {"emscripten"}, {"web/"}, false},
  };
  return libraries;
}

bool IsWrapperSource(const std::string& file) {
  return file.ends_with(".cpp") || file.ends_with("_internal.h");
}

// Why `include` breaks the layering; empty when it does not.
std::string Violation(const Include& include, const ModuleDeps& deps) {
  const std::string& file = include.file;
  const std::string from = TopFolder(file);
  if (include.angled) {
    for (const Library& library : Libraries()) {
      bool matches = false;
      for (const std::string& prefix : library.prefixes) matches = matches || StartsWith(include.target, prefix);
      if (!matches) continue;
      bool home = false;
      for (const std::string& folder : library.homes) home = home || StartsWith(file, folder);
      if (!home) return std::string(library.name) + " headers belong to the code that wraps it";
      if (library.wrapperSourcesOnly && from == "platform" && !IsWrapperSource(file))
        return std::string(library.name) + " stays out of the headers other modules include (use a .cpp or an *_internal.h)";
    }
    return {};
  }
  const std::string to = TopFolder(include.target);
  if (from == "platform") {
    if (to != "platform") return "platform/ includes only platform/";
    const std::string module = PlatformModule(file), target = PlatformModule(include.target);
    const auto it = deps.find(module);
    if (it != deps.end() && !target.empty() && !it->second.count(target))
      return module + " does not depend on " + target + " (platform/CMakeLists.txt)";
    return {};
  }
  if (from == "game" && to != "platform" && to != "game") return "game/ includes only platform/ and game/";
  if (StartsWith(file, "content/sandbox/") && to != "platform" && !StartsWith(include.target, "content/sandbox/"))
    return "the sandbox includes only platform/ and content/sandbox/";
  if (from == "content" && (to == "app" || to == "web" || to == "bench" || to == "tests"))
    return "content/ includes only platform/, game/ and content/";
  if ((from == "app" || from == "web") && (to == "tests" || to == "bench")) return from + "/ never includes " + to + "/";
  return {};
}

// `#include <x>` or `#include "x"`, spaces allowed around the hash; the bracket and the target.
// Read by hand: std::regex trips a false "maybe uninitialized" in GCC 12's sanitizer builds.
bool ParseInclude(const std::string& line, bool& angled, std::string& target) {
  size_t i = line.find_first_not_of(" \t");
  if (i == std::string::npos || line[i] != '#') return false;
  i = line.find_first_not_of(" \t", i + 1);
  if (i == std::string::npos || line.compare(i, 7, "include") != 0) return false;
  i = line.find_first_not_of(" \t", i + 7);
  if (i == std::string::npos || (line[i] != '<' && line[i] != '"')) return false;
  angled = line[i] == '<';
  const size_t end = line.find(angled ? '>' : '"', i + 1);
  if (end == std::string::npos || end == i + 1) return false;
  target = line.substr(i + 1, end - i - 1);
  return true;
}

std::vector<Include> IncludesOf(const fs::path& root, const fs::path& file) {
  std::vector<Include> found;
  std::ifstream in(file);
  std::string line;
  int number = 0;
  bool inComment = false;  // inside a /* */ block
  while (std::getline(in, line)) {
    ++number;
    if (inComment) {
      if (line.find("*/") != std::string::npos) inComment = false;
      continue;
    }
    bool angled = false;
    std::string target;
    if (ParseInclude(line, angled, target))
      found.push_back({fs::relative(file, root).generic_string(), number, target, angled});
    else if (line.find("/*") != std::string::npos && line.find("*/") == std::string::npos)
      inComment = true;
  }
  return found;
}

std::vector<Include> TreeIncludes(const fs::path& root) {
  std::vector<Include> all;
  for (const char* folder : {"platform", "game", "content", "app", "web", "bench", "tests"}) {
    if (!fs::exists(root / folder)) continue;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root / folder)) {
      const std::string ext = e.path().extension().string();
      if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".hpp")) continue;
      for (Include& include : IncludesOf(root, e.path())) all.push_back(std::move(include));
    }
  }
  return all;
}

// The DEPS of every breachline_module(platform_x platform/x DEPS ...) call, followed through.
ModuleDeps ReadModuleDeps(const fs::path& cmakeLists) {
  std::ifstream in(cmakeLists);
  std::stringstream text;
  text << in.rdbuf();
  const std::string s = text.str();
  std::map<std::string, std::string> folderOf;                 // platform_x -> platform/x
  std::map<std::string, std::vector<std::string>> direct;      // platform/x -> platform_y...
  for (size_t at = s.find("breachline_module("); at != std::string::npos; at = s.find("breachline_module(", at + 1)) {
    const size_t open = at + std::string_view("breachline_module(").size();
    std::istringstream call(s.substr(open, s.find(')', open) - open));
    std::string name, folder, word;
    call >> name >> folder;
    folderOf[name] = folder;
    bool inDeps = false;
    while (call >> word) {
      if (word == "DEPS" || word == "SYSTEM_DEPS" || word == "EXCLUDE") inDeps = word == "DEPS";
      else if (inDeps && StartsWith(word, "platform_")) direct[folder].push_back(word);
    }
  }
  ModuleDeps deps;
  for (const auto& [name, folder] : folderOf) {
    std::set<std::string>& reach = deps[folder];
    std::vector<std::string> todo{folder};
    while (!todo.empty()) {
      const std::string next = todo.back();
      todo.pop_back();
      if (!reach.insert(next).second) continue;
      for (const std::string& dep : direct[next])
        if (folderOf.count(dep)) todo.push_back(folderOf[dep]);
    }
  }
  return deps;
}

std::string Report(const std::vector<std::pair<Include, std::string>>& faults) {
  std::string text;
  for (const auto& [include, why] : faults)
    text += include.file + ":" + std::to_string(include.line) + ": #include " + (include.angled ? "<" : "\"") +
            include.target + (include.angled ? ">" : "\"") + ": " + why + "\n";
  return text;
}

class Layering : public ::testing::Test {
 protected:
  const fs::path root{BL_SOURCE_ROOT};
  const ModuleDeps deps = ReadModuleDeps(root / "platform" / "CMakeLists.txt");
};

TEST_F(Layering, TheTreeKeepsEveryRule) {
  ASSERT_EQ(deps.size(), 9u) << "the platform modules were not all read from platform/CMakeLists.txt";
  const std::vector<Include> includes = TreeIncludes(root);
  ASSERT_GT(includes.size(), 1000u) << "the tree was not read from " << root;
  std::vector<std::pair<Include, std::string>> faults;
  for (const Include& include : includes)
    if (std::string why = Violation(include, deps); !why.empty()) faults.emplace_back(include, why);
  EXPECT_TRUE(faults.empty()) << faults.size() << " wrong-way includes:\n" << Report(faults);
}

// The rules themselves, on single includes: each kind of wrong way is caught, and the right ways
// pass.
TEST_F(Layering, EachRuleCatchesItsWrongWayAndLetsTheRightWaysPass) {
  struct Case {
    Include include;
    bool wrong;
  };
  const Case cases[] = {
      {{"platform/core/Engine.h", 1, "game/flow/GameManager.h"}, true},
      {{"platform/ui/SpriteLibrary.cpp", 1, "content/Skins.h"}, true},
      {{"platform/render/Camera.cpp", 1, "app/Game.h"}, true},
      {{"platform/core/Engine.cpp", 1, "platform/render/RenderSystem.h"}, true},  // core depends on nothing
      {{"platform/ui/Canvas.cpp", 1, "platform/render/Renderer.h"}, false},       // ui depends on render
      {{"platform/ui/Canvas.cpp", 1, "platform/core/Engine.h"}, false},           // ... and on core through it
      {{"game/flow/GameManager.cpp", 1, "content/Content.h"}, true},
      {{"game/ui/HUDPage.h", 1, "app/Options.h"}, true},
      {{"game/ui/HUDPage.h", 1, "platform/ui/Text.h"}, false},
      {{"content/Monsters.cpp", 1, "app/Game.h"}, true},
      {{"content/Monsters.cpp", 1, "game/enemies/EnemyController.h"}, false},
      {{"content/sandbox/SandboxScene.cpp", 1, "content/Content.h"}, true},
      {{"content/sandbox/SandboxScene.cpp", 1, "game/flow/GameManager.h"}, true},
      {{"content/sandbox/SandboxScene.cpp", 1, "content/sandbox/SandboxUi.h"}, false},
      {{"content/Monsters.cpp", 1, "SDL.h", true}, true},
      {{"game/ui/HUDPage.cpp", 1, "GL/gl.h", true}, true},
      {{"platform/render/RenderSystem.cpp", 1, "epoxy/gl.h", true}, true},
      {{"platform/backend/GlRenderer.cpp", 1, "epoxy/gl.h", true}, false},
      {{"app/WindowLoop.cpp", 1, "SDL.h", true}, false},
      {{"content/LevelCatalogue.cpp", 1, "nlohmann/json.hpp", true}, true},
      {{"platform/services/Json.cpp", 1, "nlohmann/json.hpp", true}, false},
      {{"platform/services/Json.h", 1, "nlohmann/json.hpp", true}, true},  // a header others include
      {{"game/flow/SaveOrLoadManager.cpp", 1, "sqlite3.h", true}, true},
      {{"platform/physics/World_internal.h", 1, "btBulletDynamicsCommon.h", true}, false},
      {{"platform/physics/PhysicsWorld.h", 1, "btBulletDynamicsCommon.h", true}, true},
      {{"platform/render/Bounds.cpp", 1, "LinearMath/btVector3.h", true}, true},
      {{"content/GameData.cpp", 1, "emscripten.h", true}, true},
      {{"game/flow/GameManager.cpp", 1, "vector", true}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(!Violation(c.include, deps).empty(), c.wrong) << c.include.file << " -> " << c.include.target;
}

}  // namespace
