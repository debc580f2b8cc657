#pragma once
// The game's own icons and portraits, drawn with the platform's sprite primitives
// (platform/ui/SpritePainter.h) into the sprite library under the names below: the coin, the
// heart, the star, the guns, the badge dot, the power-boost sign, the power-up icons and the
// stock portraits. RegisterGameSprites adds them (RegisterTemplatesAndLevels, RegisterMenuScene
// and the skin table call it); the platform's own UI shapes stay in bl::sprites.
#include <cstdint>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/render/DrawList.h"

namespace content {

namespace sprites {
inline constexpr std::string_view kCoin = "coin";
inline constexpr std::string_view kHeart = "heart";
inline constexpr std::string_view kStar = "star";
inline constexpr std::string_view kPistol = "gun_pistol";
inline constexpr std::string_view kShotgun = "gun_shotgun";
inline constexpr std::string_view kMinigun = "gun_minigun";
inline constexpr std::string_view kBadgeDot = "badge_dot";      // red notification dot
inline constexpr std::string_view kPowerBoost = "power_boost";  // the pick-up sign: a bolt in a burst
// Power-up icons, each on a disc of its own colour.
inline constexpr std::string_view kItemGun = "item_gun";
inline constexpr std::string_view kItemSpeed = "item_speed";
inline constexpr std::string_view kItemDamage = "item_damage";
inline constexpr std::string_view kItemRange = "item_range";
inline constexpr std::string_view kItemFireRate = "item_fire_rate";
inline constexpr std::string_view kItemBundle = "item_bundle";
// Portraits in their default styles.
inline constexpr std::string_view kMonsterPortrait = "monster_portrait";
inline constexpr std::string_view kSkinPortrait = "skin_portrait";
}  // namespace sprites

enum class MonsterShape : uint8_t { Round, Square, Spiky, Horned };

struct MonsterPortraitStyle {
  bl::Color body{0.45f, 0.75f, 0.3f, 1};
  bl::Color accent{0.25f, 0.45f, 0.15f, 1};  // spots, horns, spikes' tips
  MonsterShape shape = MonsterShape::Round;
  int eyes = 2;  // 1 to 3
  bool teeth = true;
};

enum class HeadGear : uint8_t { None, Cap, Helmet, Hair };

struct SkinPortraitStyle {
  bl::Color skin{0.95f, 0.8f, 0.65f, 1};
  bl::Color body{0.25f, 0.55f, 0.9f, 1};  // shirt and shoulders
  bl::Color gear{0.85f, 0.2f, 0.2f, 1};   // cap, helmet or hair
  HeadGear headGear = HeadGear::Cap;
};

// Adds the sprites above to the current engine's sprite library; again is harmless.
void RegisterGameSprites();

// Register a portrait under `name` (replacing an image of that name), painted when first asked
// for, and return its id; the same name keeps its id. An empty name is refused (0, one log line).
bl::TextureId MakeMonsterPortrait(std::string_view name, const MonsterPortraitStyle& style);
bl::TextureId MakeSkinPortrait(std::string_view name, const SkinPortraitStyle& style);

}  // namespace content
