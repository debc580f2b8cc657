// The menu scene, loaded first and kept for the whole run: its camera and light, the save store,
// the start-up object, the level catalogue, and the UI: a canvas with the main menu (start button,
// coin bar), the loading page, the battle HUD with its joystick, the win and lose pages and the
// pause and settings dialogs, all wired into the UI manager.
#include <string>

#include "content/Content.h"
#include "content/Hud.h"
#include "game/feedback/SoundManager.h"
#include "game/flow/Initializes.h"
#include "game/flow/LevelManager.h"
#include "game/flow/SaveOrLoadManager.h"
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
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Ui.h"

namespace content {

namespace {

bl::GameObject& Widget(bl::Scene& scene, bl::GameObject& parent, std::string name) {
  bl::GameObject& o = scene.CreateObject(std::move(name), &parent.transform());
  o.AddComponent<bl::RectTransform>();
  return o;
}

// A full-screen page with a title label.
template <class Page>
Page& MakePage(bl::Scene& scene, bl::GameObject& canvas, const std::string& name, const std::string& title,
               bool backdrop) {
  bl::GameObject& o = Widget(scene, canvas, name);
  o.GetComponent<bl::RectTransform>()->Stretch();
  if (backdrop) o.AddComponent<bl::Image>().color = {0.08f, 0.1f, 0.16f, 0.85f};
  auto& page = o.AddComponent<Page>();
  if (!title.empty()) {
    bl::GameObject& label = Widget(scene, o, name + " Title");
    label.GetComponent<bl::RectTransform>()->Pin({0.5f, 0.8f}, {900, 160});
    auto& text = label.AddComponent<bl::Text>();
    text.text = title;
    text.fontSize = 96;
    text.bold = true;
  }
  return page;
}

bl::Button& MakeButton(bl::Scene& scene, bl::GameObject& parent, const std::string& name, const std::string& caption,
                       bl::Vec2 anchor, bl::Vec2 size) {
  bl::GameObject& o = Widget(scene, parent, name);
  o.GetComponent<bl::RectTransform>()->Pin(anchor, size);
  o.AddComponent<bl::Image>().color = {0.95f, 0.62f, 0.15f, 1};
  auto& button = o.AddComponent<bl::Button>();
  bl::GameObject& label = Widget(scene, o, name + " Label");
  label.GetComponent<bl::RectTransform>()->Stretch();
  auto& text = label.AddComponent<bl::Text>();
  text.text = caption;
  text.fontSize = 72;
  text.bold = true;
  return button;
}

// The one sound service lives in the menu scene for the whole run.
void AddSoundManager(bl::Scene& scene) { scene.CreateObject("Sound Manager").AddComponent<SoundManager>(); }

}  // namespace

void RegisterMenuScene(bl::Engine& engine, std::vector<std::shared_ptr<LevelInfo>> levels) {
  engine.RegisterScene(kMenuScene, [levels](bl::Scene& scene) {
    bl::GameObject& cameraObject = scene.CreateObject("Menu Camera");
    cameraObject.transform().SetPosition({0, 2, -6});
    cameraObject.transform().LookAt(bl::Vec3{0, 1, 0});
    cameraObject.AddComponent<bl::Camera>().clearColor = {0.12f, 0.16f, 0.26f, 1};
    scene.CreateObject("Menu Light").AddComponent<bl::Light>();
    bl::GameObject& stage = scene.CreateObject("Menu Stage");
    auto& stageMesh = stage.AddComponent<bl::MeshRenderer>();
    stageMesh.mesh = bl::PrimitiveMesh::Cylinder;
    stageMesh.SetMaterial(bl::Material::Create("Stage", {0.3f, 0.34f, 0.42f, 1}));
    stage.transform().SetLocalScale({3, 0.2f, 3});

    AddSoundManager(scene);
    scene.CreateObject("Save Store").AddComponent<SaveOrLoadManager>();
    scene.CreateObject("Initializes").AddComponent<Initializes>();
    scene.CreateObject("Levels").AddComponent<LevelManager>().allLevels = levels;

    bl::GameObject& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<bl::RectTransform>();
    canvas.AddComponent<bl::Canvas>();

    auto& menu = MakePage<MenuPage>(scene, canvas, "Main Menu", "BREACHLINE", false);
    bl::Button& start = MakeButton(scene, menu.gameObject(), "Start Button", "START", {0.5f, 0.25f}, {520, 180});
    menu.SetStartButton(&start);
    bl::GameObject& coinBarObject = Widget(scene, canvas, "Coin Bar");
    coinBarObject.GetComponent<bl::RectTransform>()->Pin({0.85f, 0.95f}, {300, 100});
    auto& coinText = coinBarObject.AddComponent<bl::Text>();
    coinText.fontSize = 64;
    auto& coinBar = coinBarObject.AddComponent<CoinBar_Item>();
    coinBar.coinsAmount = &coinText;
    menu.items.emplace_back(&coinBar);

    auto& loading = MakePage<LoadingPage>(scene, canvas, "Loading Page", "LOADING", true);

    auto& hud = MakePage<HUDPage>(scene, canvas, "HUD", "", false);
    bl::GameObject& stickArea = Widget(scene, hud.gameObject(), "Joystick");
    auto* stickRect = stickArea.GetComponent<bl::RectTransform>();
    stickRect->anchorMin = {0, 0};
    stickRect->anchorMax = {1, 0.5f};
    stickRect->sizeDelta = {0, 0};
    auto& stick = stickArea.AddComponent<bl::FloatingJoystick>();
    bl::GameObject& base = Widget(scene, stickArea, "Joystick Base");
    base.GetComponent<bl::RectTransform>()->sizeDelta = {300, 300};
    base.AddComponent<bl::Image>().color = {1, 1, 1, 0.25f};
    bl::GameObject& knob = Widget(scene, base, "Joystick Handle");
    knob.GetComponent<bl::RectTransform>()->sizeDelta = {130, 130};
    knob.AddComponent<bl::Image>().color = {1, 1, 1, 0.6f};
    stick.background = base.GetComponent<bl::RectTransform>();
    stick.handle = knob.GetComponent<bl::RectTransform>();
    hud.joystick = &stick;
    BuildHud(scene, hud);

    auto& win = MakePage<WinPage>(scene, canvas, "Win Page", "VICTORY", true);
    auto& lose = MakePage<LosePage>(scene, canvas, "Lose Page", "DEFEAT", true);
    auto& pause = MakePage<PauseDialog>(scene, canvas, "Pause Dialog", "PAUSED", true);
    auto& settings = MakePage<SettingDialog>(scene, canvas, "Setting Dialog", "SETTINGS", true);

    auto& ui = scene.CreateObject("UI Manager").AddComponent<UI_Manager>();
    ui.allItems = {&coinBar};
    ui.mainMenu = &menu;
    ui.loadingPage = &loading;
    ui.hud = &hud;
    ui.allPages = {&menu, &loading, &hud, &win, &lose};
    ui.allDialogs = {&pause, &settings};
  });
}

}  // namespace content
