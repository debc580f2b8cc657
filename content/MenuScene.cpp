// The menu scene, loaded first and kept for the whole run: the menu and shop stages with their
// cameras, far from the battlefield; the save store, the start-up object, the level catalogue and
// the skin table; and the UI: a canvas with the main menu (level slider, upgrades, start and shop
// buttons, coin bar), the shop page with its skins panel, the battle HUD with its joystick, and
// the pages and dialogs of Pages.cpp, all wired into the UI manager. Every button has a stable
// name, so a bot and the tests can press it.
#include <string>
#include <string_view>

#include "content/Content.h"
#include "content/GameData.h"
#include "content/GameSprites.h"
#include "content/Hud.h"
#include "content/Skins.h"
#include "content/SoundClips.h"
#include "content/Sounds.h"
#include "content/UiBuild.h"
#include "game/cosmetic/ButtonAnimationContoller.h"
#include "game/cosmetic/DockButtonBouncing.h"
#include "game/feedback/SoundManager.h"
#include "game/flow/Initializes.h"
#include "game/flow/LevelManager.h"
#include "game/flow/SaveOrLoadManager.h"
#include "game/shop/DataManager.h"
#include "game/shop/ShopItem.h"
#include "game/shop/ShopPage.h"
#include "game/shop/ShopPanel_Skins.h"
#include "game/shop/UpgradeItem.h"
#include "game/shop/UpgradeTable.h"
#include "game/ui/CoinBar_Item.h"
#include "game/ui/framework/BackBTN_Element.h"
#include "game/ui/HUDPage.h"
#include "game/ui/MenuLevelSlider_Item.h"
#include "game/ui/MenuPage.h"
#include "game/ui/OrientationLayout.h"
#include "game/ui/ScreenFade.h"
#include "game/ui/UI_Manager.h"
#include "platform/anim/UiGraph.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiAnimation.h"

namespace content {

namespace {

// The stages stand far behind the battlefield (which lies around the origin, seen from -z), out
// of reach of the battle cameras; their own cameras see no further than the stage.
constexpr bl::Vec3 kMenuStagePosition{0, 0, -3000};
// The stages stand 400 units apart while each stage camera sees no further than 60, so neither can
// show the other. Keep any new stage further off than that reach plus its own size.
constexpr bl::Vec3 kShopStagePosition{0, 0, -3400};
constexpr float kStageCameraReach = 60;

constexpr const char* kShopItemTemplate = "Shop Item";

// The buttons in order of kUpgradeKeys (their rules are in data/prices.json).
constexpr std::string_view kUpgradeIcons[] = {sprites::kItemDamage, sprites::kItemFireRate, sprites::kHeart};
static_assert(std::size(kUpgradeIcons) == std::size(kUpgradeKeys));

using namespace ui;

// Shrinks while held and springs back on release.
void AnimatePress(bl::Button& button) {
  // Everything goes on the button's own object. AddUpgrades looks for a bl::Animator on that
  // object after calling this, so the animation has to be added here first.
  bl::AddUiAnimation(button.gameObject());
  auto& animation = button.gameObject().AddComponent<ButtonAnimationContoller>();
  button.onPress.AddPersistentListener(animation, &ButtonAnimationContoller::OnButtonPressed);
  button.onRelease.AddPersistentListener(animation, &ButtonAnimationContoller::OnButtonRelease);
}

// Builds a rounded card with a button on it and a caption stretched over the whole card. An empty
// caption is allowed: the shop's buy button passes one and lays its own two lines on top. Callers
// that need an offset from the anchor set anchoredPosition on the result.
bl::Button& CaptionButton(bl::Scene& scene, bl::GameObject& parent, const std::string& name, const std::string& caption,
                          bl::Vec2 anchor, bl::Vec2 size, bl::Color color = kOrange) {
  bl::GameObject& o = Pinned(scene, parent, name, anchor, size);
  Picture(o, bl::sprites::kRoundedRect, color);
  auto& button = o.AddComponent<bl::Button>();
  bl::GameObject& label = Widget(scene, o, name + " Label");
  label.GetComponent<bl::RectTransform>()->Stretch();
  auto& text = label.AddComponent<bl::Text>();
  text.text = caption;
  // The caption scales with the button's height, not with its text: a 180 high button gets size
  // 72, a 130 high one 52. A long caption therefore needs a wider button.
  text.fontSize = size.y * 0.4f;
  text.bold = true;
  AnimatePress(button);
  return button;
}

// A coin and an amount side by side, centred on `anchor` of `parent`.
bl::Text& CoinAmount(bl::Scene& scene, bl::GameObject& parent, const std::string& name, bl::Vec2 anchor, float height) {
  bl::GameObject& row = Pinned(scene, parent, name, anchor, {height * 3.4f, height});
  Picture(Pinned(scene, row, name + " Coin", {0, 0.5f}, bl::Vec2(height * 0.9f), {height * 0.45f, 0}), sprites::kCoin);
  bl::Text& amount =
      Fitted(Label(scene, row, name + " Text", "0", {0.6f, 0.5f}, {height * 2.4f, height}, height * 0.8f, true));
  amount.color = kGold;
  return amount;
}

// A full-screen page with no backdrop: the stage camera's view shows through.
template <class Page>
Page& OpenScreen(bl::Scene& scene, bl::GameObject& canvas, const std::string& name) {
  // The name is also the first part of the paths in kLandscape ("Main Menu/Upgrades"), so a
  // renamed screen has to be renamed there too.
  bl::GameObject& o = Widget(scene, canvas, name);
  o.GetComponent<bl::RectTransform>()->Stretch();
  return o.AddComponent<Page>();
}

// A podium with a camera looking at whoever stands on `spot`; `lookBelow` moves the camera's aim
// below the character so that it shows above the middle of the screen.
bl::GameObject& Stage(bl::Scene& scene, const std::string& name, const bl::Vec3& position, bl::Color podium,
                      bl::Color sky, float cameraDepth, float lookBelow, bl::GameObject*& spot, const char* spotName) {
  // The parts hang under one stage object, so they move with it and can be switched on or off
  // together through the reference returned.
  bl::GameObject& stage = scene.CreateObject(name);
  stage.transform().SetPosition(position);
  bl::GameObject& floor = scene.CreateObject(name + " Podium", &stage.transform());
  floor.transform().SetLocalScale({2.2f, 0.2f, 2.2f});
  floor.transform().SetLocalPosition({0, 0.1f, 0});
  auto& floorMesh = floor.AddComponent<bl::MeshRenderer>();
  floorMesh.mesh = bl::PrimitiveMesh::Cylinder;
  floorMesh.SetMaterial(bl::Material::Create(name + " Podium", podium));
  bl::GameObject& ring = scene.CreateObject(name + " Ring", &stage.transform());
  ring.transform().SetLocalScale({2.6f, 0.1f, 2.6f});
  ring.transform().SetLocalPosition({0, 0.05f, 0});
  auto& ringMesh = ring.AddComponent<bl::MeshRenderer>();
  ringMesh.mesh = bl::PrimitiveMesh::Cylinder;
  // The factor 0.6 darkens the podium's colour but takes its alpha from 1 to 0.6 as well; the
  // added 0.4 brings the alpha back to 1. The menu's red of 0.3 becomes 0.18.
  ringMesh.SetMaterial(bl::Material::Create(name + " Ring", podium * 0.6f + bl::Color{0, 0, 0, 0.4f}));

  // A wide floor a shade lighter than the backdrop, so the podium stands on something.
  bl::GameObject& ground = scene.CreateObject(name + " Floor", &stage.transform());
  ground.transform().SetLocalScale({14, 0.02f, 14});
  ground.transform().SetLocalPosition({0, 0.01f, 2});
  auto& groundMesh = ground.AddComponent<bl::MeshRenderer>();
  groundMesh.mesh = bl::PrimitiveMesh::Cylinder;
  // Each channel is raised by 1.4 and the alpha is set apart, so the floor stays opaque: the
  // menu's sky of 0.12, 0.16, 0.26 gives 0.168, 0.224, 0.364. A sky channel above about 0.71 would
  // pass 1.
  groundMesh.SetMaterial(bl::Material::Create(name + " Floor", bl::Color{sky.r * 1.4f, sky.g * 1.4f, sky.b * 1.4f, 1}));

  // This fills in the caller's pointer, which is null until now; the spot belongs to the scene,
  // not to the caller.
  spot = &scene.CreateObject(spotName, &stage.transform());
  spot->transform().SetLocalPosition({0, 0.2f, 0});
  spot->transform().SetLocalEulerAngles({0, 180, 0});  // facing the camera

  bl::GameObject& cameraObject = scene.CreateObject(name + " Camera", &stage.transform());
  cameraObject.transform().SetLocalPosition({0, 1.9f, -5.6f});
  // The aim is a world position, unlike the local offsets around it, hence the stage's own
  // position in the sum. The camera has to be placed before this, because the direction is taken
  // from where it stands. With lookBelow 0 it aims 1.1 above the stage's base, with the shop's 1.5
  // it aims 0.4 under it.
  cameraObject.transform().LookAt(position + bl::Vec3{0, 1.1f - lookBelow, 0});
  auto& camera = cameraObject.AddComponent<bl::Camera>();
  camera.clearColor = sky;
  // The menu's camera uses 0, the shop's 2 and the level scenes' main camera 1, so each has its
  // own place in the order and no two tie.
  camera.depth = cameraDepth;
  camera.farClipPlane = kStageCameraReach;
  return stage;
}

// --- the main menu -----------------------------------------------------------------------------

MenuLevelSlider_Item& AddLevelSlider(bl::Scene& scene, bl::GameObject& menu) {
  bl::GameObject& o = Pinned(scene, menu, "Level Slider", {0.5f, 1}, {780, 260}, {0, -450});
  auto& slider = o.AddComponent<MenuLevelSlider_Item>();
  slider.levelNameTxt = &Fitted(Label(scene, o, "Level Slider Text", "LEVEL 1", {0.5f, 0.85f}, {700, 90}, 78, true));
  Picture(Pinned(scene, o, "Level Slider Track", {0.5f, 0.33f}, {580, 18}), bl::sprites::kRoundedRect,
          {0.1f, 0.12f, 0.2f, 0.85f});
  const int n = static_cast<int>(slider.levelIcons.size());
  for (int i = 0; i < n; ++i) {
    LevelIconInProgressbarMenu& icon = slider.levelIcons[static_cast<size_t>(i)];
    icon.isMainLevel = i == n - 1;
    const float x = -290.f + 580.f * static_cast<float>(i) / static_cast<float>(n - 1);
    const bl::Vec2 size = icon.isMainLevel ? bl::Vec2{170} : bl::Vec2{84};
    bl::GameObject& iconObject =
        Pinned(scene, o, "Level Icon " + std::to_string(i), {0.5f, 0.33f}, size, {x, 0});
    if (icon.isMainLevel) {
      Picture(Pinned(scene, iconObject, "Level Icon Ring", {0.5f, 0.5f}, size + bl::Vec2{16}), bl::sprites::kRing, kGold);
      icon.image = &Picture(iconObject, sprites::kMonsterPortrait);
      icon.mainLevelImageAnimator = &bl::AddUiAnimation(iconObject);
    } else {
      icon.image = &Picture(iconObject, bl::sprites::kCircle);
      bl::Text& number = Label(scene, iconObject, "Level Icon Number " + std::to_string(i), "", {0.5f, 0.5f},
                               size, 44, true);
      number.color = {0.1f, 0.12f, 0.2f, 1};
      slider.levelNumbers.resize(static_cast<size_t>(i) + 1);
      slider.levelNumbers[static_cast<size_t>(i)] = &number;
    }
  }
  return slider;
}

void AddUpgrades(bl::Scene& scene, bl::GameObject& menu, MenuPage& page, const Prices& prices) {
  // Three cards fit the narrowest canvas (a phone at the largest UI size) with the edge margins.
  bl::GameObject& row = Pinned(scene, menu, "Upgrades", {0.5f, 0}, {3 * 240 + 2 * 24, 300}, {0, 420});
  auto& layout = row.AddComponent<bl::HorizontalLayoutGroup>();
  layout.spacing = 24;
  layout.childAlignment = bl::TextAnchor::MiddleCenter;
  // The cards follow kUpgradeKeys, the saved array's order; the engine's upgrade table takes the
  // same rules, so the gunner reads what the cards sell.
  std::vector<UpgradeRule>& rules = UpgradeTable::Get().rules;
  rules = UpgradeTable::ShippedRules();
  for (size_t i = 0; i < std::size(kUpgradeKeys); ++i) {
    const std::string caption(kUpgradeKeys[i]);
    if (const auto found = prices.upgrades.find(caption); found != prices.upgrades.end() && i < rules.size())
      rules[i] = found->second;
    const std::string name = "Upgrade Button " + std::to_string(i);
    bl::GameObject& o = Pinned(scene, row, name, {0.5f, 0.5f}, {240, 300});
    Picture(o, bl::sprites::kRoundedRect, kPanel);
    Picture(Pinned(scene, o, name + " Icon", {0.5f, 0.62f}, bl::Vec2(96)), kUpgradeIcons[i]).raycastTarget = false;
    auto& button = o.AddComponent<bl::Button>();
    AnimatePress(button);
    auto& item = o.AddComponent<UpgradeItem>();
    item.btn = &button;
    item.price = i < rules.size() ? rules[i].basePrice : 0;
    Fitted(Label(scene, o, name + " Caption", caption, {0.5f, 0.88f}, {220, 50}, 42, true)).color = kCalm;
    item.levelText = &Fitted(Label(scene, o, name + " Level", "Level 1", {0.5f, 0.4f}, {220, 50}, 44, true));
    item.gainText = &Fitted(Label(scene, o, name + " Gain", "", {0.5f, 0.27f}, {220, 40}, 34, true));
    item.gainText->color = kCalm;
    item.priceText = &CoinAmount(scene, o, name + " Price", {0.5f, 0.12f}, 54);
    if (auto* animator = o.GetComponent<bl::Animator>())
      item.onUpgradeSuccessFull.AddPersistentCall(*animator, &bl::Animator::SetTrigger,
                                                  std::string_view(bl::ui_triggers::kClick));
    page.upgradeItems.emplace_back(&item);
  }
}

// The shop button; its first child is the can-buy badge.
bl::Button& AddShopButton(bl::Scene& scene, bl::GameObject& menu) {
  bl::GameObject& o = Pinned(scene, menu, "Shop Button", {0.5f, 0}, {220, 180}, {-235, 150});
  Picture(o, bl::sprites::kRoundedRect, kBlue);
  auto& button = o.AddComponent<bl::Button>();
  bl::GameObject& badge = Pinned(scene, o, "Shop Badge", {0.92f, 0.9f}, {70, 70});
  Picture(badge, sprites::kBadgeDot).raycastTarget = false;
  badge.SetActive(false);
  bl::GameObject& label = Widget(scene, o, "Shop Button Label");
  label.GetComponent<bl::RectTransform>()->Stretch();
  auto& text = label.AddComponent<bl::Text>();
  text.text = "SHOP";
  text.fontSize = 64;
  text.bold = true;
  badge.transform().SetAsFirstSibling();
  AnimatePress(button);
  return button;
}

CoinBar_Item& AddCoinBar(bl::Scene& scene, bl::GameObject& canvas) {
  bl::GameObject& o = Pinned(scene, canvas, "Coin Bar", {1, 1}, {330, 110}, FromTopRight({330, 110}));
  Picture(o, bl::sprites::kRoundedRect, {0.05f, 0.06f, 0.1f, 0.7f});
  auto& bar = o.AddComponent<CoinBar_Item>();
  // A height of 86 gives a row about 292 wide, which fits the 330 x 110 bar with a margin on every
  // side.
  bar.coinsAmount = &CoinAmount(scene, o, "Coin Bar Amount", {0.5f, 0.5f}, 86);
  return bar;
}

MenuPage& AddMainMenu(bl::Scene& scene, bl::GameObject& canvas, bl::GameObject& stage, bl::GameObject& spot,
                      const Prices& prices) {
  auto& menu = OpenScreen<MenuPage>(scene, canvas, "Main Menu");
  bl::Text& shadow =
      Fitted(Label(scene, menu.gameObject(), "Main Menu Title Shadow", "BREACHLINE", {0.5f, 1}, {780, 120}, 104, true));
  shadow.color = {0, 0, 0, 0.35f};
  shadow.gameObject().GetComponent<bl::RectTransform>()->anchoredPosition = {5, -247};
  // The title and the level hang from the top, the upgrades and the buttons stand on the foot:
  // a short screen narrows only the character's room between them.
  bl::Text& title =
      Fitted(Label(scene, menu.gameObject(), "Main Menu Title", "BREACHLINE", {0.5f, 1}, {780, 120}, 104, true));
  title.gameObject().GetComponent<bl::RectTransform>()->anchoredPosition = {0, -240};
  title.color = kGold;
  menu.items.emplace_back(&AddLevelSlider(scene, menu.gameObject()));
  AddUpgrades(scene, menu.gameObject(), menu, prices);
  // SHOP and START side by side, as wide together as the upgrade cards.
  bl::Button& start = CaptionButton(scene, menu.gameObject(), "Start Button", "START", {0.5f, 0}, {440, 180}, kGreen);
  start.gameObject().GetComponent<bl::RectTransform>()->anchoredPosition = {125, 150};
  if (bl::Transform* label = start.transform().Find("Start Button Label")) {  // clear of the play icon
    auto* rect = label->gameObject().GetComponent<bl::RectTransform>();
    rect->anchoredPosition = {40, 0};
    rect->sizeDelta = {-80, 0};
  }
  Picture(Pinned(scene, start.gameObject(), "Start Button Icon", {0.15f, 0.5f}, bl::Vec2(76)), bl::sprites::kPlay)
      .raycastTarget = false;
  start.gameObject().AddComponent<DockButtonBouncing>();
  menu.SetStartButton(&start);
  menu.SetShopButton(&AddShopButton(scene, menu.gameObject()));
  menu.SetStage(&stage);
  menu.characterLocation = &spot;
  return menu;
}

// --- the shop ----------------------------------------------------------------------------------

// One skin button: the skin's picture on a card, a lock over the locked ones, a flash when the
// random buy passes over it. Its own button previews (and equips) an owned skin.
void RegisterShopItemTemplate(bl::Engine& engine) {
  engine.Templates().Register(kShopItemTemplate, [](bl::GameObject& root) {
    bl::TemplateStore& store = bl::Engine::Current().Templates();
    root.AddComponent<bl::RectTransform>().sizeDelta = {170, 170};
    bl::Image& card = Picture(root, bl::sprites::kRoundedRect, {0.85f, 0.88f, 0.95f, 1});
    auto& button = root.AddComponent<bl::Button>();
    auto& item = root.AddComponent<ShopItem>();
    item.animator = &bl::AddUiAnimation(root);
    button.onClick.AddPersistentListener(item, &ShopItem::PreviewItem);
    bl::GameObject& iconObject = store.CreateChild(root, "Icon");
    iconObject.AddComponent<bl::RectTransform>().Pin({0.5f, 0.5f}, {150, 150});
    bl::Image& icon = iconObject.AddComponent<bl::Image>();
    icon.raycastTarget = false;
    bl::GameObject& lockObject = store.CreateChild(root, "Lock");
    lockObject.AddComponent<bl::RectTransform>().Pin({0.78f, 0.22f}, {64, 64});
    Picture(lockObject, bl::sprites::kLock, {1, 1, 1, 0.95f}).raycastTarget = false;
    item.SetLook(&icon, &card, &lockObject, {0.22f, 0.22f, 0.28f, 1}, bl::SpriteLibrary::Find(bl::sprites::kRoundedRect),
                 bl::SpriteLibrary::Find(bl::sprites::kRoundedRect));
    // Over the picture: the roll's gold light, the landing's white flash, the worn skin's tick.
    auto overlay = [&](const char* name, bl::Color color) -> bl::Image& {
      bl::GameObject& o = store.CreateChild(root, name);
      o.AddComponent<bl::RectTransform>().Stretch();
      bl::Image& image = Picture(o, bl::sprites::kRoundedRect, color);
      image.raycastTarget = false;
      return image;
    };
    bl::Image& highlight = overlay("Roll Highlight", {kGold.r, kGold.g, kGold.b, 0.55f});
    bl::Image& flash = overlay("Reveal Flash", {1, 1, 1, 0.9f});
    bl::GameObject& worn = store.CreateChild(root, "Worn Mark");
    worn.AddComponent<bl::RectTransform>().Pin({0.2f, 0.8f}, {58, 58});
    Picture(worn, bl::sprites::kCircle, kGreen).raycastTarget = false;
    bl::GameObject& tick = store.CreateChild(worn, "Worn Mark Tick");
    tick.AddComponent<bl::RectTransform>().Pin({0.5f, 0.5f}, {40, 40});
    Picture(tick, bl::sprites::kCheck).raycastTarget = false;
    worn.SetActive(false);
    item.SetMarks(&highlight.gameObject(), &flash, &worn);
  });
}

ShopPanel_Skins& AddSkinsPanel(bl::Scene& scene, bl::GameObject& page, int skinPrice) {
  // Four columns fit the narrowest canvas (a phone at the largest UI size).
  bl::GameObject& o = Pinned(scene, page, "Skins Panel", {0.5f, 0}, {780, 880}, {0, kEdgeMargin + 440});
  Picture(o, bl::sprites::kRoundedRect, kPanel);
  auto& panel = o.AddComponent<ShopPanel_Skins>();
  panel.itemsPrice = skinPrice;
  bl::Button& tab = CaptionButton(scene, o, "Skins Tab Button", "SKINS", {0.2f, 1.f}, {300, 130}, kBlue);
  tab.gameObject().GetComponent<bl::RectTransform>()->anchoredPosition = {0, 45};
  bl::GameObject& items = Pinned(scene, o, "Skins Items", {0.5f, 0.6f}, {740, 560});
  bl::GameObject& grid = Widget(scene, items, "Skins Grid");
  grid.GetComponent<bl::RectTransform>()->Stretch();
  auto& layout = grid.AddComponent<bl::GridLayoutGroup>();
  layout.cellSize = {170, 170};
  layout.spacing = {18, 18};
  layout.constraint = bl::GridConstraint::FixedColumnCount;
  layout.constraintCount = 4;
  layout.childAlignment = bl::TextAnchor::UpperCenter;
  bl::Button& buy = CaptionButton(scene, o, "Buy Button", "", {0.5f, 0.13f}, {600, 170}, kGreen);
  Label(scene, buy.gameObject(), "Buy Button Caption", "RANDOM", {0.5f, 0.7f}, {560, 70}, 60, true);
  bl::Text& price = CoinAmount(scene, buy.gameObject(), "Buy Price", {0.5f, 0.3f}, 64);
  price.color = {1, 1, 1, 1};
  bl::GameObject* itemTemplate = bl::Engine::Current().Templates().Find(kShopItemTemplate);
  panel.SetParts(&tab, &items, &buy, &price, itemTemplate ? itemTemplate->GetComponent<ShopItem>() : nullptr);
  return panel;
}

ShopPage& AddShop(bl::Scene& scene, bl::GameObject& canvas, bl::GameObject& stage, ShopPanel_Skins*& skins,
                  int skinPrice) {
  auto& shop = OpenScreen<ShopPage>(scene, canvas, "Shop Page");
  shop.shop3DObject = &stage;
  // Beside the back button, clear of the coin bar in the other corner at any UI size.
  bl::Text& title = Fitted(Label(scene, shop.gameObject(), "Shop Title", "SHOP", {0, 1}, {280, 120}, 96, true));
  title.color = kGold;
  title.alignment = bl::TextAlign::Left;
  auto* titleRect = title.gameObject().GetComponent<bl::RectTransform>();
  titleRect->pivot = {0, 0.5f};
  titleRect->anchoredPosition = {kEdgeMargin + 130 + 24, -(kEdgeMargin + 65)};
  bl::GameObject& back = Pinned(scene, shop.gameObject(), "Shop Back Button", {0, 1}, {130, 130}, FromTopLeft({130, 130}));
  Picture(back, bl::sprites::kBack);
  auto& backButton = back.AddComponent<bl::Button>();
  AnimatePress(backButton);
  auto& backItem = back.AddComponent<Zel::UI::BackBTN_Element>();
  backItem.backButton = &backButton;
  shop.items.emplace_back(&backItem);
  skins = &AddSkinsPanel(scene, shop.gameObject(), skinPrice);
  shop.SetShopPanels({skins});
  return shop;
}

// The one sound service lives in the menu scene for the whole run.
void AddSoundManager(bl::Scene& scene) { scene.CreateObject("Sound Manager").AddComponent<SoundManager>(); }

// Makes the page and its joystick only. BuildHud adds to the same page afterwards, so the touch
// area is already there as the page's first child.
HUDPage& AddHud(bl::Scene& scene, bl::GameObject& canvas) {
  auto& hud = OpenScreen<HUDPage>(scene, canvas, "HUD");
  bl::GameObject& stickArea = Widget(scene, hud.gameObject(), "Joystick");
  auto* stickRect = stickArea.GetComponent<bl::RectTransform>();
  // The anchors alone give the touch area its size: the full width and the lower half of the
  // screen. With sizeDelta at zero nothing is added to that, so it follows the window in either
  // orientation.
  stickRect->anchorMin = {0, 0};
  stickRect->anchorMax = {1, 0.5f};
  stickRect->sizeDelta = {0, 0};
  auto& stick = stickArea.AddComponent<bl::FloatingJoystick>();
  bl::GameObject& base = Widget(scene, stickArea, "Joystick Base");
  base.GetComponent<bl::RectTransform>()->sizeDelta = {300, 300};
  Picture(base, bl::sprites::kRing, {1, 1, 1, 0.35f});
  bl::GameObject& knob = Widget(scene, base, "Joystick Handle");
  knob.GetComponent<bl::RectTransform>()->sizeDelta = {130, 130};
  Picture(knob, bl::sprites::kCircle, {1, 1, 1, 0.6f});
  // The joystick moves these two rects itself. The handle is a child of the base, so it travels
  // along when the base moves.
  stick.background = base.GetComponent<bl::RectTransform>();
  stick.handle = knob.GetComponent<bl::RectTransform>();
  hud.joystick = &stick;
  return hud;
}

// Where the screens' main blocks go in a landscape window (canvas 1920 x 1080 at 16:9): the menu
// and the end pages put their blocks beside the character in the middle, the shop its panel at
// the right, the HUD its second column lower. Paths below the canvas; a missing one is logged.
struct LandscapePin {
  const char* path;
  bl::Vec2 anchor;
  bl::Vec2 position;
  float scale;
  float fitHeight = 0;  // at most this share of the screen's height (0: no cap)
  bl::Vec2 anchorMax{-1};  // for an area: its other corner (negative: a point)
};
const LandscapePin kLandscape[] = {
    {"Main Menu/Main Menu Title", {0.5f, 1}, {0, -120}, 0.9f},
    {"Main Menu/Main Menu Title Shadow", {0.5f, 1}, {5, -127}, 0.9f},
    {"Main Menu/Level Slider", {0.22f, 0.6f}, {0, 0}, 0.8f},
    {"Main Menu/Upgrades", {0.78f, 0.55f}, {0, 0}, 0.75f},
    {"Main Menu/Start Button", {0.78f, 0.15f}, {0, 0}, 1},
    {"Main Menu/Shop Button", {0.22f, 0.15f}, {0, 0}, 1},
    // Under the coin bar whatever the UI size and margins.
    {"Shop Page/Skins Panel", {0.75f, 0.375f}, {0, 0}, 0.8f, 0.63f},
    {"Shop Page/Skins Panel/Skins Tab Button", {0.2f, 1}, {0, 60}, 1.5f},  // a finger's size still
    {"Shop Page/Shop Title", {0.25f, 0.9f}, {0, 0}, 1},
    {"Main Menu/Settings Button", {0, 1}, FromTopLeft({130, 130}), 1},
    // The battle's field fills the middle: what the HUD shows beyond its top rows goes to the
    // side, and the stick takes drags on the thumb's side only, so neither covers the gunner.
    {"HUD/Power-Up Tiles", {0, 1}, {ui::kEdgeMargin + 500 * 0.7f, -395}, 0.7f},
    {"HUD/Power Boost", {0, 0.28f}, {ui::kEdgeMargin + 320 * 0.7f, 0}, 0.7f},
    {"HUD/Joystick", {0.6f, 0}, {0, 0}, 1, 0, {1, 0.75f}},
    // The titles hang below the coin bar's corner whichever side it is on.
    {"Win Page/Win Title", {0.27f, 1}, {0, -250}, 1},
    // The end shot frames the gunner on the left: stars, panel and button share the right.
    {"Win Page/Win Stars", {0.74f, 1}, {0, -225}, 0.8f, 0.13f},
    {"Win Page/Win Panel", {0.74f, 0.45f}, {0, 0}, 0.85f, 0.3f},
    {"Win Page/Next Level Button", {0.74f, 0.14f}, {0, 0}, 1, 0.2f},
    {"Lose Page/Lose Title", {0.27f, 1}, {0, -250}, 1},
    {"Lose Page/Lose Panel", {0.74f, 0.6f}, {0, 0}, 0.85f, 0.36f},
    {"Lose Page/Lose Encouragement", {0.74f, 0.33f}, {0, 0}, 0.85f},
    {"Lose Page/Retry Button", {0.74f, 0.13f}, {0, 0}, 1, 0.2f},
};

void AddLandscapeLayout(bl::GameObject& canvas) {
  auto& layout = canvas.AddComponent<OrientationLayout>();
  layout.canvas = canvas.GetComponent<bl::Canvas>();
  for (const LandscapePin& pin : kLandscape) {
    bl::Transform* found = canvas.transform().Find(pin.path);
    bl::RectTransform* rect = found ? found->gameObject().GetComponent<bl::RectTransform>() : nullptr;
    if (!rect) {
      bl::Log::Warning("CONTENT", "no widget '", pin.path, "' for the landscape layout");
      continue;
    }
    layout.landscape.push_back({rect, pin.anchor, pin.position, pin.scale, pin.fitHeight, pin.anchorMax});
  }
}

// A canvas of its own above every other: the colour between the menu and a level.
void AddScreenFade(bl::Scene& scene) {
  bl::GameObject& o = scene.CreateObject("Screen Fade");
  o.AddComponent<bl::RectTransform>();
  // The cover has its own root canvas because sorting is per canvas: as a child of the main one it
  // would only be ordered among that canvas's widgets.
  o.AddComponent<bl::Canvas>().sortOrder = 100;
  bl::GameObject& cover = Widget(scene, o, "Screen Fade Cover");
  cover.GetComponent<bl::RectTransform>()->Stretch();
  auto& fade = o.AddComponent<ScreenFade>();
  fade.color = kFade;
  fade.image = &Picture(cover, "", kFade);
}

// Reads the skin table from skins.json. Neither a missing file nor a rejected one stops the
// start-up: the fault is logged and the menu is still registered.
std::vector<PlayerSkin> DefaultSkins(bl::Engine& engine) {
  const std::filesystem::path file = FindDataFile("skins.json");
  if (file.empty()) {
    bl::Log::Error("CONTENT", "skins.json not found; the menu has no skins");
    return {};
  }
  SkinTable table = LoadSkinTable(file, engine);
  // There is no return here: after logging, whatever skins the table holds are passed on.
  if (!table.ok()) bl::Log::Error("CONTENT", table.error);
  // A member of a local is not moved implicitly on return, so without std::move the whole list
  // would be copied.
  return std::move(table.skins);
}

}  // namespace

// Pages.cpp: the loading and end pages, the dialogs and their small items, listed in `ui`.
void AddPagesAndDialogs(bl::Scene& scene, bl::GameObject& canvas, UI_Manager& ui, const Economy& economy,
                        const BattleFeedback& feedback);

// The skins file is read here, at registration, and not when the scene loads, so a fault in it is
// logged early. Callers with their own skins use the other overload.
void RegisterMenuScene(bl::Engine& engine, std::vector<std::shared_ptr<LevelInfo>> levels) {
  RegisterMenuScene(engine, std::move(levels), DefaultSkins(engine));
}

void RegisterMenuScene(bl::Engine& engine, std::vector<std::shared_ptr<LevelInfo>> levels,
                       std::vector<PlayerSkin> skins) {
  RegisterMenuScene(engine, std::move(levels), std::move(skins), ShippedTuning());
}

void RegisterMenuScene(bl::Engine& engine, const GameData& data) {
  RegisterMenuScene(engine, data.levels, data.skins, data.tuning);
}

void RegisterMenuScene(bl::Engine& engine, std::vector<std::shared_ptr<LevelInfo>> levels,
                       std::vector<PlayerSkin> skins, const Tuning& tuning) {
  RegisterGameSprites();
  RegisterSoundClips();
  RegisterShopItemTemplate(engine);
  engine.RegisterScene(kMenuScene, [levels, skins, tuning](bl::Scene& scene) {
    bl::GameObject* characterSpot = nullptr;
    bl::GameObject* previewSpot = nullptr;
    bl::GameObject& menuStage = Stage(scene, "Menu Stage", kMenuStagePosition, {0.3f, 0.34f, 0.42f, 1},
                                      {0.12f, 0.16f, 0.26f, 1}, 0, 0, characterSpot, "Character Location");
    bl::GameObject& shopStage = Stage(scene, "Shop Stage", kShopStagePosition, {0.42f, 0.3f, 0.46f, 1},
                                      {0.2f, 0.12f, 0.24f, 1}, 2, 1.5f, previewSpot, "Shop Model Position");
    bl::GameObject& light = scene.CreateObject("Menu Light");
    light.transform().SetEulerAngles({35, 20, 0});
    light.AddComponent<bl::Light>();

    AddSoundManager(scene);
    scene.CreateObject("Save Store").AddComponent<SaveOrLoadManager>();
    scene.CreateObject("Initializes").AddComponent<Initializes>();
    scene.CreateObject("Levels").AddComponent<LevelManager>().allLevels = levels;
    scene.CreateObject("Data Manager").AddComponent<DataManager>().allSkins = skins;

    bl::GameObject& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<bl::RectTransform>();
    canvas.AddComponent<bl::Canvas>();

    MenuPage& menu = AddMainMenu(scene, canvas, menuStage, *characterSpot, tuning.prices);
    ShopPanel_Skins* skinsPanel = nullptr;
    ShopPage& shop = AddShop(scene, canvas, shopStage, skinsPanel, tuning.prices.skinRoll);
    HUDPage& hud = AddHud(scene, canvas);
    BuildHud(scene, hud);
    // After the pages, so it draws over them; both the menu and the shop show it.
    CoinBar_Item& coinBar = AddCoinBar(scene, canvas);
    menu.items.emplace_back(&coinBar);
    shop.items.emplace_back(&coinBar);

    auto& ui = scene.CreateObject("UI Manager").AddComponent<UI_Manager>();
    ui.allItems = {&coinBar};
    ui.allShopPanels = {skinsPanel};
    ui.mainMenu = &menu;
    ui.hud = &hud;
    ui.allPages = {&menu, &shop, &hud};
    AddPagesAndDialogs(scene, canvas, ui, tuning.economy, tuning.feedback);  // keep last: its dialogs draw over every page
    AddMenuAmbience(scene);
    AddButtonClicks(scene, {kShopItemTemplate});
    AddScreenFade(scene);
    AddLandscapeLayout(canvas);
  });
}

}  // namespace content
