#pragma once
// The registry of procedurally drawn sprites in the engine's TextureLibrary. The platform draws
// its own UI shapes (below) when the library is made (first use); the game adds its icons and
// portraits with Add (content/GameSprites.h), drawn with the same primitives (SpritePainter.h).
// Shapes meant to be tinted are white. Every sprite is kSize x kSize pixels with a transparent
// background.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/DrawList.h"
#include "platform/render/TextureStore.h"
#include "platform/ui/SpritePainter.h"

namespace bl {

namespace sprites {
inline constexpr std::string_view kWhite = "white";                // plain square (opaque)
inline constexpr std::string_view kCircle = "circle";
inline constexpr std::string_view kRing = "ring";                  // joystick base
inline constexpr std::string_view kRoundedRect = "rounded_rect";   // buttons, panels
inline constexpr std::string_view kLock = "lock";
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

// Border (sprite pixels, every side) that slices kRoundedRect into fixed corners.
inline constexpr float kRoundedRectBorder = 30.f;
}  // namespace sprites

class SpriteLibrary final : public EngineSystem {
 public:
  static constexpr int kSize = sprite::Painter::kSize;

  explicit SpriteLibrary(Engine& engine);
  // Makes the library (registering the platform's shapes) on first use.
  static SpriteLibrary& Get();
  // Id of a sprite (or of any other texture in the TextureLibrary) by name; 0 and one log line
  // per unknown name.
  static TextureId Find(std::string_view name);
  // Every name of the library: the platform's in a fixed order, then those added in order.
  static std::vector<std::string_view> Names();
  static bool Has(std::string_view name);
  // Registers `draw` under `name` (replacing an image of that name, whose id is kept), lists the
  // name and returns the id. Sprites are drawn the first time their image is asked for, so
  // `draw` is kept (a copy) until then. An empty name is refused (0, one log line).
  static TextureId Add(std::string_view name, const std::function<void(sprite::Painter&)>& draw);

 private:
  TextureStore& store_;
  std::vector<std::string> added_;
};

}  // namespace bl
