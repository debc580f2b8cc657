#pragma once
// Drawing primitives for procedural sprites: signed distance functions in pixel units (x right,
// y down, 0..SpritePainter::kSize; below 0 is inside) and a painter that fills them anti-aliased
// over about one pixel. The platform's own UI shapes (SpriteLibrary) and the game's icons and
// portraits (content/) are all drawn with these.
#include <functional>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/TextureStore.h"

namespace bl::sprite {

using Sdf = std::function<float(Vec2)>;

Sdf Circle(Vec2 c, float r);
Sdf Ring(Vec2 c, float r, float thickness);
// A box from min to max with rounded corners of radius r.
Sdf Box(Vec2 min, Vec2 max, float r = 0.f);
// A stroke from a to b with round ends.
Sdf Segment(Vec2 a, Vec2 b, float width);
Sdf Polygon(std::vector<Vec2> pts);
Sdf Union(Sdf a, Sdf b);
Sdf Intersect(Sdf a, Sdf b);
Sdf Subtract(Sdf a, Sdf b);
// The point at `degrees` (clockwise from +x, y being down) and radius r around c.
Vec2 Polar(Vec2 c, float r, float degrees);
// A star of `points` points between the radii, the first at turnDegrees.
Sdf Starburst(Vec2 c, float outer, float inner, int points, float turnDegrees = -90.f);
Color Darker(Color c, float k);

// Premultiplied RGBA in floats while painting; one kSize x kSize picture.
class Painter {
 public:
  static constexpr int kSize = 128;

  Painter();
  void Fill(const Sdf& shape, Color c);
  void Erase(const Sdf& shape);
  // The picture with a transparent background, not repeating, named `name`.
  Bitmap ToImage(std::string_view name) const;

 private:
  template <class Fn>
  void ForEach(const Sdf& shape, Fn&& fn);
  std::vector<Vec4> px_;
};

}  // namespace bl::sprite
