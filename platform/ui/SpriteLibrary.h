#pragma once
// The game's icons and UI shapes, drawn procedurally from shapes and colours into the engine's
// TextureLibrary when the library is made (first use), each under its name below. Shapes meant
// to be tinted are white; the coin, heart and star carry their own colours, the guns are dark
// grey. Every sprite is kSize x kSize pixels with a transparent background.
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
}  // namespace sprites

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
};

}  // namespace bl
