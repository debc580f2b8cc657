// The battle HUD: pause button, level number and coin total along the top, the monster-health
// bar between the first monster's picture and the count of monsters left under them, the held
// gun at the left, a row of power-up tiles and the power-boost sign in the upper middle, the
// frame rate small in the bottom-right corner. Power-ups and
// monsters without a picture of their own get a small procedural one drawn here.
#include "content/GameSprites.h"
#include "content/Hud.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "content/UiBuild.h"
#include "game/ui/GunnerClear.h"
#include "game/ui/HUDItem.h"
#include "game/weapons/Item_Base.h"
#include "platform/core/Engine.h"
#include "platform/render/TextureLibrary.h"
#include "platform/ui/Ui.h"

namespace content {

namespace {

using Type = Item_Base::ItemTypes;

constexpr bl::Color kPanel{0.12f, 0.16f, 0.27f, 0.8f};  // the UI panel, a little lighter over the field
constexpr bl::Color kGold = ui::kGold;

bl::GameObject& Widget(bl::Scene& scene, bl::GameObject& parent, std::string name, bl::Vec2 anchor, bl::Vec2 size,
                       bl::Vec2 position = bl::Vec2{0}) {
  bl::GameObject& o = scene.CreateObject(std::move(name), &parent.transform());
  o.AddComponent<bl::RectTransform>().Pin(anchor, size, position);
  return o;
}

bl::GameObject& TemplateWidget(bl::TemplateStore& store, bl::GameObject& parent, std::string name, bl::Vec2 anchor,
                               bl::Vec2 size) {
  bl::GameObject& o = store.CreateChild(parent, std::move(name));
  o.AddComponent<bl::RectTransform>().Pin(anchor, size);
  return o;
}

bl::Text& Label(bl::GameObject& o, std::string text, float fontSize, bool bold = true) {
  auto& label = o.AddComponent<bl::Text>();
  label.text = std::move(text);
  label.fontSize = fontSize;
  label.bold = bold;
  return label;
}

// A 64 x 64 icon (drawn again, under the same id, when the menu is built again): `coverage` gives each pixel's share of `color` (x right, y up, both in -1..1).
bl::TextureId DrawIcon(const std::string& name, bl::Color color, const std::function<float(float, float)>& coverage) {
  bl::TextureStore& store = bl::TextureLibrary::Store();
  constexpr int kSide = 64;
  bl::Bitmap image;
  image.name = name;
  image.width = image.height = kSide;
  image.repeat = false;
  image.rgba.resize(kSide * kSide * 4);
  for (int row = 0; row < kSide; ++row)
    for (int col = 0; col < kSide; ++col) {
      const float x = (static_cast<float>(col) + 0.5f) / kSide * 2 - 1;
      const float y = 1 - (static_cast<float>(row) + 0.5f) / kSide * 2;
      const float a = std::clamp(coverage(x, y), 0.f, 1.f) * color.a;
      uint8_t* px = &image.rgba[static_cast<size_t>((row * kSide + col) * 4)];
      px[0] = static_cast<uint8_t>(color.r * 255);
      px[1] = static_cast<uint8_t>(color.g * 255);
      px[2] = static_cast<uint8_t>(color.b * 255);
      px[3] = static_cast<uint8_t>(a * 255);
    }
  return store.Add(std::move(image));
}

// Soft edge over about a pixel of the 64-pixel icon for a signed distance (negative inside).
float Edge(float d) { return std::clamp(0.5f - d * 32, 0.f, 1.f); }

bl::TextureId IconOf(Type type) {
  switch (type) {
    case Type::AttackDamage:  // a burst
      return DrawIcon("hud_icon_damage", {0.95f, 0.3f, 0.22f, 1}, [](float x, float y) {
        const float r = std::hypot(x, y), a = std::atan2(y, x);
        return Edge(r - (0.55f + 0.3f * std::cos(a * 8)));
      });
    case Type::FireRate:  // two chevrons
      return DrawIcon("hud_icon_fire_rate", {1, 0.8f, 0.2f, 1}, [](float x, float y) {
        auto chevron = [&](float cx) { return std::abs(x - cx - (0.45f - std::abs(y))) - 0.14f; };
        return std::abs(y) < 0.75f ? Edge(std::min(chevron(-0.45f), chevron(0.15f))) : 0.f;
      });
    case Type::MovementSpeed:  // an arrow
      return DrawIcon("hud_icon_speed", {0.3f, 0.85f, 1, 1}, [](float x, float y) {
        const float shaft = std::max(std::abs(y) - 0.16f, std::max(-0.8f - x, x - 0.1f));
        const float head = std::max(std::abs(y) - (0.8f - x) * 0.9f, -0.05f - x);
        return Edge(std::min(shaft, std::max(head, x - 0.85f)));
      });
    case Type::AttackRange:  // a target
      return DrawIcon("hud_icon_range", {0.75f, 0.45f, 1, 1}, [](float x, float y) {
        const float r = std::hypot(x, y);
        return Edge(std::min(std::abs(r - 0.65f) - 0.1f, r - 0.2f));
      });
    case Type::MultiEffect:
      return bl::SpriteLibrary::Find(sprites::kStar);
    case Type::Gun:
      break;
  }
  return 0;
}

// Stand-in for a monster without a picture: a round green head with two eyes.
bl::TextureId MonsterFace() {
  return DrawIcon("hud_monster_face", {0.45f, 0.8f, 0.35f, 1}, [](float x, float y) {
    const float head = std::hypot(x, y) - 0.85f;
    const float eyes = std::min(std::hypot(x + 0.32f, y - 0.15f), std::hypot(x - 0.32f, y - 0.15f)) - 0.14f;
    return Edge(std::max(head, -eyes));
  });
}

// Gives each power-up template without an icon one of its kind, the gun items their gun.
void GiveItemIcons(bl::TemplateStore& store) {
  static constexpr const char* kItemTemplates[] = {"Item_Damage",     "Item_FireRate",    "Item_MoveSpeed",
                                                   "Item_AttackRange", "Item_Gun_MiniGun", "Item_Gun_Shotgun",
                                                   "Item_MultiEffect"};
  for (const char* name : kItemTemplates) {
    if (!store.Has(name)) continue;
    bl::GameObject* root = store.Find(name);
    auto give = [](Item_Base* item, const char* templateName) {
      if (!item || item->iconImage != 0) return;
      if (item->type != Type::Gun)
        item->iconImage = IconOf(item->type);
      else
        item->iconImage = bl::SpriteLibrary::Find(std::string(templateName).find("Shotgun") != std::string::npos
                                                      ? sprites::kShotgun
                                                      : sprites::kMinigun);
    };
    give(root->GetComponent<Item_Base>(), name);
    for (bl::Transform* child : root->transform().children()) give(child->gameObject().GetComponent<Item_Base>(), name);
  }
}

// The tile: a dark card with the icon, the name and a draining bar along its foot.
HUDItem& TileTemplate(bl::TemplateStore& store) {
  if (store.Has(kHudTileTemplate)) return *store.Find(kHudTileTemplate)->GetComponent<HUDItem>();
  bl::GameObject& root = store.Create(kHudTileTemplate);
  root.AddComponent<bl::RectTransform>().Pin({0.5f, 0.5f}, {160, 180});
  auto& card = root.AddComponent<bl::Image>();
  card.SetSprite(bl::sprites::kRoundedRect);
  card.color = kPanel;
  card.raycastTarget = false;
  auto& tile = root.AddComponent<HUDItem>();

  auto& icon = TemplateWidget(store, root, "Icon", {0.5f, 0.63f}, {96, 96}).AddComponent<bl::Image>();
  icon.raycastTarget = false;
  tile.SetIcon(&icon);
  tile.SetItemName(&Label(TemplateWidget(store, root, "Name", {0.5f, 0.24f}, {160, 34}), "", 26));
  auto& track = TemplateWidget(store, root, "Timer Track", {0.5f, 0.09f}, {130, 14}).AddComponent<bl::Image>();
  track.color = {1, 1, 1, 0.2f};
  track.raycastTarget = false;
  auto& fill = TemplateWidget(store, root, "Timer", {0.5f, 0.09f}, {130, 14}).AddComponent<bl::Image>();
  fill.color = {0.4f, 1, 0.5f, 1};
  fill.fillMethod = bl::FillMethod::Horizontal;
  fill.raycastTarget = false;
  tile.SetLoadingImage(&fill);
  return tile;
}

}  // namespace

void BuildHud(bl::Scene& scene, HUDPage& hud) {
  bl::Engine& engine = bl::Engine::Current();
  GiveItemIcons(engine.Templates());
  bl::GameObject& page = hud.gameObject();

  // Top row: pause in the corner, the level in a pill beside it, the coins in the other corner
  // (where the menu's coin bar stands, so the total stays in one place). Rows hang from the top
  // edge, so a short landscape screen keeps them apart; their sizes leave room between them at
  // the largest UI size on the narrowest screen. For left-handed play the row runs the other way.
  bl::GameObject& pause = Widget(scene, page, "Pause Button", {0, 1}, {130, 130}, ui::FromTopLeft({130, 130}));
  auto& pauseCard = pause.AddComponent<bl::Image>();
  pauseCard.SetSprite(bl::sprites::kRoundedRect);
  pauseCard.SetSliced(bl::sprites::kRoundedRectBorder);
  pauseCard.color = kPanel;
  auto& pauseButton = pause.AddComponent<bl::Button>();
  pauseButton.targetGraphic = &pauseCard;
  auto& pauseIcon = Widget(scene, pause, "Pause Icon", {0.5f, 0.5f}, {76, 76}).AddComponent<bl::Image>();
  pauseIcon.SetSprite(bl::sprites::kPause);
  pauseIcon.raycastTarget = false;
  hud.SetPauseButton(&pauseButton);

  constexpr bl::Vec2 kLevelPill{270, 100};
  bl::GameObject& levelPill = Widget(scene, page, "Level Pill", {0, 1}, kLevelPill,
                                     {ui::kEdgeMargin + 130 + 24 + kLevelPill.x / 2, -(ui::kEdgeMargin + 65)});
  auto& levelCard = levelPill.AddComponent<bl::Image>();
  levelCard.SetSprite(bl::sprites::kRoundedRect);
  levelCard.SetSliced(bl::sprites::kRoundedRectBorder);
  levelCard.color = kPanel;
  levelCard.raycastTarget = false;
  hud.SetLevelText(&ui::Fitted(Label(Widget(scene, levelPill, "Level Text", {0.5f, 0.5f}, {240, 80}), "LEVEL 1", 56)));

  constexpr bl::Vec2 kCoinPill{300, 110};
  bl::GameObject& coinPill = Widget(scene, page, "Coins", {1, 1}, kCoinPill, ui::FromTopRight(kCoinPill));
  auto& coinCard = coinPill.AddComponent<bl::Image>();
  coinCard.SetSprite(bl::sprites::kRoundedRect);
  coinCard.SetSliced(bl::sprites::kRoundedRectBorder);
  coinCard.color = kPanel;
  coinCard.raycastTarget = false;
  auto& coin = Widget(scene, coinPill, "Coins Icon", {0.2f, 0.5f}, {76, 76}).AddComponent<bl::Image>();
  coin.SetSprite(sprites::kCoin);
  coin.raycastTarget = false;
  bl::Text& coins = ui::Fitted(Label(Widget(scene, coinPill, "Coins Text", {0.61f, 0.5f}, {190, 80}), "0", 64));
  coins.color = kGold;
  hud.coinsText = &coins;

  // Second row: the first monster's picture, the health left in the level, the monsters left.
  // The row stands clear of the gun's column and of the top row; off centre, so the picture at
  // its start and the count at its end weigh the same.
  bl::GameObject& barObject = Widget(scene, page, "Monster Health Bar", {0.5f, 1}, {440, 40}, {37.5f, -215});
  auto& track = barObject.AddComponent<bl::Image>();
  track.SetSprite(bl::sprites::kRoundedRect);
  track.SetSliced(bl::sprites::kRoundedRectBorder);
  track.pixelsPerUnitMultiplier = 0.6f;
  track.color = {0, 0, 0, 0.55f};
  track.raycastTarget = false;
  auto& bar = barObject.AddComponent<bl::Slider>();
  bar.interactable = false;
  bl::GameObject& fill = Widget(scene, barObject, "Fill", {0.5f, 0.5f}, {0, 0});
  fill.GetComponent<bl::RectTransform>()->Stretch();
  auto& fillImage = fill.AddComponent<bl::Image>();
  fillImage.SetSprite(bl::sprites::kRoundedRect);
  fillImage.SetSliced(bl::sprites::kRoundedRectBorder);
  fillImage.pixelsPerUnitMultiplier = 0.6f;
  fillImage.color = ui::kRed;
  fillImage.raycastTarget = false;
  bar.fillRect = fill.GetComponent<bl::RectTransform>();
  bar.SetValue(1);
  hud.SetHealthBar(&bar);
  auto& monster = Widget(scene, barObject, "Monster Icon", {0, 0.5f}, {110, 110}).AddComponent<bl::Image>();
  monster.SetSprite(MonsterFace());
  monster.raycastTarget = false;
  hud.SetEnemyIconImg(&monster);
  bl::GameObject& leftPill = Widget(scene, barObject, "Monsters Left", {1, 0.5f}, {120, 70});
  leftPill.GetComponent<bl::RectTransform>()->anchoredPosition = {70, 0};
  auto& leftCard = leftPill.AddComponent<bl::Image>();
  leftCard.SetSprite(bl::sprites::kRoundedRect);
  leftCard.SetSliced(bl::sprites::kRoundedRectBorder);
  leftCard.pixelsPerUnitMultiplier = 0.8f;
  leftCard.color = kPanel;
  leftCard.raycastTarget = false;
  hud.monstersLeftText =
      &ui::Fitted(Label(Widget(scene, leftPill, "Monsters Left Text", {0.5f, 0.5f}, {110, 60}), "0", 50));

  // The held gun on a light disc under the pause button, so its dark picture reads.
  bl::GameObject& gunCard = Widget(scene, page, "Gun", {0, 1}, {130, 130}, {105, -250});
  auto& gunBack = gunCard.AddComponent<bl::Image>();
  gunBack.SetSprite(bl::sprites::kCircle);
  gunBack.color = {0.86f, 0.9f, 0.98f, 0.92f};
  gunBack.raycastTarget = false;
  auto& gun = Widget(scene, gunCard, "Gun Image", {0.5f, 0.5f}, {104, 104}).AddComponent<bl::Image>();
  gun.raycastTarget = false;
  const bl::TextureId pistol = bl::SpriteLibrary::Find(sprites::kPistol);
  gun.SetSprite(pistol);
  hud.SetCurrentGunImage(&gun);
  hud.SetDefaultGunSprite(pistol);

  bl::Text& fps = Label(Widget(scene, page, "FPS Text", {1, 0}, {110, 36}, {-(ui::kEdgeMargin + 55), 30}), "", 28, false);
  fps.alignment = bl::TextAlign::Right;
  fps.color = {1, 1, 1, 0.5f};
  hud.fpsText = &fps;

  hud.SetActiveItemParent(&Widget(scene, page, "Power-Up Tiles", {0.5f, 1}, {1000, 180}, {0, -405}).transform());
  hud.SetActiveItemTemplate(&TileTemplate(engine.Templates()));

  bl::GameObject& boost = Widget(scene, page, "Power Boost", {0.5f, 1}, {640, 140}, {0, -740});
  auto& star = Widget(scene, boost, "Power Boost Star", {0.1f, 0.5f}, {120, 120}).AddComponent<bl::Image>();
  star.SetSprite(sprites::kStar);
  star.raycastTarget = false;
  bl::Text& boostText = Label(Widget(scene, boost, "Power Boost Text", {0.6f, 0.5f}, {520, 120}), "POWER UP!", 84);
  boostText.color = kGold;
  boost.AddComponent<GunnerClear>();  // fades while the gunner is under it
  boost.SetActive(false);
  hud.SetPowerBoostObj(&boost);
}

}  // namespace content
