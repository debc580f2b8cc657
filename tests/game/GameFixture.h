#pragma once
// The smallest set-ups the game's tests share: a fresh engine (in-memory save store, memory-only
// analytics), the menu's singletons on demand, monster templates and a level scene.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "game/enemies/EnemyController.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameServices.h"
#include "game/flow/Initializes.h"
#include "game/flow/LevelManager.h"
#include "game/flow/SaveOrLoadManager.h"
#include "game/flow/TutorialManager.h"
#include "game/ui/CoinBar_Item.h"
#include "game/ui/HUDPage.h"
#include "game/ui/LoadingPage.h"
#include "game/ui/LosePage.h"
#include "game/ui/MenuPage.h"
#include "game/ui/PauseDialog.h"
#include "game/ui/SettingDialog.h"
#include "game/ui/UI_Manager.h"
#include "game/ui/WinPage.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/VirtualCamera.h"
#include "tests/support/EngineFixture.h"

namespace gametest {

struct UiParts {
  UI_Manager* ui = nullptr;
  MenuPage* menu = nullptr;
  LoadingPage* loading = nullptr;
  HUDPage* hud = nullptr;
  WinPage* win = nullptr;
  LosePage* lose = nullptr;
  PauseDialog* pause = nullptr;
  SettingDialog* settings = nullptr;
  CoinBar_Item* coinBar = nullptr;  // an item of the menu page, listed for lookups
  bl::Camera* menuCamera = nullptr;
  bl::Light* menuLight = nullptr;
};

// One analytics event: its name and its one parameter.
struct SentEvent {
  std::string name, parameter, value;
  bool operator==(const SentEvent&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const SentEvent& e) {
  return out << e.name << "{" << e.parameter << "=" << e.value << "}";
}

class GameTest : public bl::test::EngineTest {
 protected:
  bl::KeyValueStore& Store() { return GameServices::Get().saveStore; }

  // A menu scene ("Menu") holding the objects made by the helpers below, loaded on first use.
  bl::Scene& Menu() {
    if (!menu_) menu_ = &MakeScene("Menu");
    return *menu_;
  }

  SaveOrLoadManager& MakeSaveStore() {
    return Menu().CreateObject("Save").AddComponent<SaveOrLoadManager>();
  }

  Initializes& MakeInitializes(bool debugEvents = false) {
    bl::GameObject& o = Menu().CreateObject("Initializes");
    o.SetActive(false);
    auto& init = o.AddComponent<Initializes>();
    init.DebugModeEvents = debugEvents;
    o.SetActive(true);
    return init;
  }

  // A catalogue holding `levels` (records are shared with the caller).
  LevelManager& MakeCatalogue(std::vector<std::shared_ptr<LevelInfo>> levels) {
    LevelManager& catalogue = Menu().CreateObject("Levels").AddComponent<LevelManager>();
    catalogue.allLevels = std::move(levels);
    return catalogue;
  }

  // A monster template named `name` that splits into `childs`.
  Enemy_Base& MakeTemplate(const std::string& name, std::initializer_list<Enemy_Base*> childs = {}) {
    bl::GameObject& root = engine->Templates().Create(name);
    auto& enemy = root.AddComponent<EnemyController>();
    for (Enemy_Base* child : childs) enemy.childs.emplace_back(child);
    return enemy;
  }

  static std::shared_ptr<LevelInfo> MakeLevel(const std::string& sceneName, std::vector<Enemy_Base*> templates,
                                              int monsterCount, float minDelay = 1, float maxDelay = 2) {
    auto info = std::make_shared<LevelInfo>();
    info->sceneName = sceneName;
    for (Enemy_Base* t : templates) info->enemiesTemplates.emplace_back(t);
    info->monsterCount = monsterCount;
    info->spawnMinDelay = minDelay;
    info->SpawnMaxDelay(maxDelay);
    return info;
  }

  // The menu's UI: camera, light, a UI manager with the main menu (and its coin bar), loading
  // page, HUD, win and lose pages, pause and settings dialogs. With `runFlow` false the manager
  // is disabled, so it registers and closes everything but never starts a level load.
  UiParts MakeUi(bool runFlow = true) {
    UiParts parts;
    parts.menuCamera = &Menu().CreateObject("Menu Camera").AddComponent<bl::Camera>();
    parts.menuLight = &Menu().CreateObject("Menu Light").AddComponent<bl::Light>();
    parts.menu = &Page<MenuPage>("Main Menu");
    parts.coinBar = &Menu().CreateObject("Coin Bar").AddComponent<CoinBar_Item>();
    parts.coinBar->coinsAmount = &parts.coinBar->gameObject().AddComponent<bl::Text>();
    parts.menu->items.emplace_back(parts.coinBar);
    parts.loading = &Page<LoadingPage>("Loading");
    parts.hud = &Page<HUDPage>("HUD");
    parts.win = &Page<WinPage>("Win");
    parts.lose = &Page<LosePage>("Lose");
    parts.pause = &Page<PauseDialog>("Pause");
    parts.settings = &Page<SettingDialog>("Settings");
    bl::GameObject& uiObject = Menu().CreateObject("UI Manager");
    uiObject.SetActive(false);  // wired first, then woken, as a loaded scene would be
    auto& ui = uiObject.AddComponent<UI_Manager>();
    ui.allItems = {parts.coinBar};
    ui.mainMenu = parts.menu;
    ui.loadingPage = parts.loading;
    ui.hud = parts.hud;
    ui.allPages = {parts.menu, parts.loading, parts.hud, parts.win, parts.lose};
    ui.allDialogs = {parts.pause, parts.settings};
    ui.SetEnabled(runFlow);
    uiObject.SetActive(true);
    parts.ui = &ui;
    return parts;
  }

  template <class T>
  T& Page(const std::string& name) {
    return Menu().CreateObject(name).AddComponent<T>();
  }

  // Every analytics event sent so far, oldest first.
  std::vector<SentEvent> Events() {
    std::vector<SentEvent> out;
    for (const std::string& line : GameServices::Get().analytics->Events()) {
      const bl::JsonValue json = bl::JsonValue::Parse(line);
      SentEvent e{json["event"].AsString(), "", ""};
      const bl::JsonValue params = json["params"];
      for (const std::string& key : params.Keys()) {
        e.parameter = key;
        e.value = params[key].AsString();
      }
      out.push_back(e);
    }
    return out;
  }

  // Registers a level scene `name`: a camera, a light, the battle's virtual camera, the monsters'
  // parent at (0, 0, 10), the first spawn point at (3, 0, 20) turned 90 degrees, a dormant
  // tutorial and the battle manager wired to them.
  void RegisterLevelScene(const std::string& name) {
    engine->RegisterScene(name, [](bl::Scene& scene) {
      scene.CreateObject("Level Camera").AddComponent<bl::Camera>();
      scene.CreateObject("Level Light").AddComponent<bl::Light>();
      auto& battleCamera = scene.CreateObject("Battle Camera").AddComponent<bl::VirtualCamera>();
      bl::GameObject& parent = scene.CreateObject("Monsters");
      parent.transform().SetPosition({0, 0, 10});
      bl::GameObject& spawn = scene.CreateObject("First Spawn Point");
      spawn.transform().SetPosition({3, 0, 20});
      spawn.transform().SetLocalEulerAngles({0, 90, 0});
      bl::GameObject& tutorialObject = scene.CreateObject("Tutorial");
      auto& tutorial = tutorialObject.AddComponent<TutorialManager>();
      tutorialObject.SetActive(false);
      auto& game = scene.CreateObject("Game Manager").AddComponent<GameManager>();
      game.enemiesParent = &parent;
      game.firstEnemySpawnPoint = &spawn;
      game.MainVirtualCamera = &battleCamera;
      game.tutorial = &tutorial;
    });
  }

  // A template with a virtual camera of its own (as every monster has) named `name`.
  Enemy_Base& MakeFramedTemplate(const std::string& name) {
    Enemy_Base& enemy = MakeTemplate(name);
    bl::GameObject& cam = engine->Templates().CreateChild(enemy.gameObject(), name + " camera");
    auto& virtualCamera = cam.AddComponent<bl::VirtualCamera>();
    virtualCamera.priority = 0;
    enemy.virtualCamera = &virtualCamera;
    return enemy;
  }

  // Live monsters below the battle's monsters' parent.
  std::vector<Enemy_Base*> LiveMonsters() {
    std::vector<Enemy_Base*> out;
    if (GameManager::instance && GameManager::instance->enemiesParent)
      for (bl::Transform* child : GameManager::instance->enemiesParent->transform().children())
        if (auto* e = child->gameObject().GetComponent<Enemy_Base>()) out.push_back(e);
    return out;
  }

 private:
  bl::Scene* menu_ = nullptr;
};

}  // namespace gametest
