#pragma once
// A picture on a canvas: a sprite (0 = plain colour) stretched over the rect, tinted by `color`,
// optionally filled only partly (from the left edge, or the bottom edge for Vertical).
#include <string_view>

#include "platform/render/DrawList.h"
#include "platform/ui/Graphic.h"

namespace bl {

enum class FillMethod : uint8_t { Horizontal, Vertical };

class Image : public Graphic {
  BL_COMPONENT(Image)

 public:
  TextureId sprite = 0;
  FillMethod fillMethod = FillMethod::Horizontal;

  // Looks the name up among the sprites (SpriteLibrary, made on first use). An unknown name
  // leaves a plain colour (sprite 0) and logs one line per name, however often it is asked for.
  void SetSprite(std::string_view name);
  void SetSprite(TextureId id) { sprite = id; }

  // Share of the rect shown, in [0, 1]: values outside are clamped, NaN reads as 0 (one log
  // line per image).
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);

  void AppendTo(DrawList& list, const UiRect& pixels, float pixelsPerUnit, const Color& tint) const override;

 private:
  float fillAmount_ = 1.f;
  bool reportedNaN_ = false;
};

}  // namespace bl
