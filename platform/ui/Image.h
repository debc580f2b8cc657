#pragma once
// A picture on a canvas: a sprite (0 = plain colour) stretched over the rect, tinted by `color`,
// optionally filled only partly (from the left edge, or the bottom edge for Vertical).
//
// Sliced (nine-slice): `border` (left, bottom, right, top) cuts the sprite, in sprite pixels,
// into corners that keep their size, edges that stretch along one axis and a centre that
// stretches both ways. A border of b sprite pixels is b x pixelsPerUnitMultiplier canvas units
// on screen; when the rect is smaller than two opposite borders, both shrink in proportion. The
// image is drawn as up to nine quads; a partial fill clips them all at the fill edge. Borders
// are clamped to the sprite (two opposite ones to its size together); a plain colour has no
// pixels and draws as Simple.
#include <string_view>

#include "platform/render/DrawList.h"
#include "platform/ui/Graphic.h"

namespace bl {

enum class FillMethod : uint8_t { Horizontal, Vertical };
enum class ImageType : uint8_t { Simple, Sliced };

class Image : public Graphic {
  BL_COMPONENT(Image)

 public:
  TextureId sprite = 0;
  FillMethod fillMethod = FillMethod::Horizontal;
  ImageType type = ImageType::Simple;
  Vec4 border{0.f};  // sliced: left, bottom, right, top in sprite pixels
  float pixelsPerUnitMultiplier = 1.f;  // canvas units per sprite pixel of border
  bool fillCenter = true;               // sliced: draw the middle piece

  // Sliced with the same border on every side.
  void SetSliced(float borderPixels) {
    type = ImageType::Sliced;
    border = Vec4{borderPixels};
  }

  // Looks the name up among the sprites (SpriteLibrary, made on first use). An unknown name
  // leaves a plain colour (sprite 0) and logs one line per name, however often it is asked for.
  void SetSprite(std::string_view name);
  void SetSprite(TextureId id) { sprite = id; }

  // Share of the rect shown, in [0, 1]: values outside are clamped, NaN reads as 0 (one log
  // line per image).
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);

  void AppendTo(DrawList& list, const UiRect& pixels, float pixelsPerUnit, const Color& tint) const override;

  // The quads a sliced sprite of `spriteSize` pixels makes over `pixels` (window pixels, min
  // top-left) at `pixelsPerUnit`: corners, edges, centre, each with its UV range (v down).
  // Returns how many were written (at most 9; pieces of zero size are left out).
  static int SliceQuads(const UiRect& pixels, Vec2 spriteSize, Vec4 border, float borderScale, bool fillCenter,
                        UiQuad out[9]);

 private:
  float fillAmount_ = 1.f;
  bool reportedNaN_ = false;
};

}  // namespace bl
