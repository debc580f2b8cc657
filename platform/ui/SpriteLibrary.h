#pragma once
// The game's icons and UI shapes, drawn procedurally from shapes and colours into the engine's
// TextureLibrary when the library is made (first use), each under its name below. Shapes meant
// to be tinted are white; the coin, heart, star, badge dot, power-boost sign, power-up icons and
// portraits carry their own colours, the guns are dark grey. Every sprite is kSize x kSize pixels
// with a transparent background. Portraits are parameterised: content draws as many as it needs
// under names of its own (MakeMonsterPortrait, MakeSkinPortrait).
#include <span>
#include <string_view>

#include "platform/core/Engine.h"
#include "platform/render/DrawList.h"

namespace bl {

namespace sprites {
inline constexpr std::string_view kWhite = "white";                // plain square (opaque)
inline constexpr std::string_view kCircle = "circle";
inline constexpr std::string_view kRing = "ring";                  // joystick base
inline constexpr std::string_view kRoundedRect = "rounded_rect";   // buttons, panels
inline constexpr std::string_view kCoin = "coin";
inline constexpr std::string_view kHeart = "heart";
inline constexpr std::string_view kPistol = "gun_pistol";
inline constexpr std::string_view kShotgun = "gun_shotgun";
inline constexpr std::string_view kMinigun = "gun_minigun";
inline constexpr std::string_view kLock = "lock";
inline constexpr std::string_view kStar = "star";
inline constexpr std::string_view kArrow = "arrow";                // points right
inline constexpr std::string_view kBack = "back";                  // points left
inline constexpr std::string_view kPause = "pause";
inline constexpr std::string_view kPlay = "play";
inline constexpr std::string_view kGear = "gear";
inline constexpr std::string_view kSoundOn = "sound_on";
inline constexpr std::string_view kSoundOff = "sound_off";
inline constexpr std::string_view kVibrationOn = "vibration_on";
inline constexpr std::string_view kVibrationOff = "vibration_off";
inline constexpr std::string_view kCheck = "check";
inline constexpr std::string_view kBadgeDot = "badge_dot";        // red notification dot
inline constexpr std::string_view kPowerBoost = "power_boost";    // the pick-up sign: a bolt in a burst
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

// Border (sprite pixels, every side) that slices kRoundedRect into fixed corners.
inline constexpr float kRoundedRectBorder = 30.f;
}  // namespace sprites

enum class MonsterShape : uint8_t { Round, Square, Spiky, Horned };

struct MonsterPortraitStyle {
  Color body{0.45f, 0.75f, 0.3f, 1};
  Color accent{0.25f, 0.45f, 0.15f, 1};  // spots, horns, spikes' tips
  MonsterShape shape = MonsterShape::Round;
  int eyes = 2;  // 1 to 3
  bool teeth = true;
};

enum class HeadGear : uint8_t { None, Cap, Helmet, Hair };

struct SkinPortraitStyle {
  Color skin{0.95f, 0.8f, 0.65f, 1};
  Color body{0.25f, 0.55f, 0.9f, 1};  // shirt and shoulders
  Color gear{0.85f, 0.2f, 0.2f, 1};   // cap, helmet or hair
  HeadGear headGear = HeadGear::Cap;
};

class SpriteLibrary final : public EngineSystem {
 public:
  static constexpr int kSize = 128;

  explicit SpriteLibrary(Engine& engine);
  // Makes the library (drawing every sprite) on first use.
  static SpriteLibrary& Get();
  // Id of a sprite (or of any other texture in the TextureLibrary) by name; 0 and one log line
  // per unknown name.
  static TextureId Find(std::string_view name);
  // Every name the library draws, in a fixed order.
  static std::span<const std::string_view> Names();

  // Draw a portrait under `name` (replacing an image of that name) and return its id; the same
  // name keeps its id. An empty name is refused (0, one log line).
  static TextureId MakeMonsterPortrait(std::string_view name, const MonsterPortraitStyle& style);
  static TextureId MakeSkinPortrait(std::string_view name, const SkinPortraitStyle& style);
};

}  // namespace bl
