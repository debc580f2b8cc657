// Icons are drawn with signed distance functions in pixel units (x right, y down, 0..kSize),
// anti-aliased over about one pixel. Kept apart from the UI widgets: the render layer's pixel
// buffer type shares its name with the image widget.
#include "platform/ui/SpriteLibrary.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/TextureLibrary.h"

namespace bl {

namespace {

using Sdf = std::function<float(Vec2)>;
// Canvas size as a float, for coordinates measured from the far edge. Most shapes below use
// literal coordinates laid out for 128 pixels, so changing kSize alone would not rescale them.
constexpr float kN = static_cast<float>(SpriteLibrary::kSize);

// The result is negative inside, zero on the edge and positive outside, in pixels; the other
// shapes keep the same sign rule, which the combinators and Painter::ForEach depend on.
Sdf Circle(Vec2 c, float r) {
  return [=](Vec2 p) { return glm::length(p - c) - r; };
}
// r is the middle of the band, not its outer edge: r 56 with thickness 8 covers radii 52 to 60.
Sdf Ring(Vec2 c, float r, float thickness) {
  return [=](Vec2 p) { return std::abs(glm::length(p - c) - r) - thickness * 0.5f; };
}
// A box from min to max with rounded corners of radius r.
Sdf Box(Vec2 min, Vec2 max, float r = 0.f) {
  // h is the half size less the corner radius; subtracting r at the end grows the box back with
  // round corners. A 96 x 26 box with r 5 gives h = (43, 8). r must not exceed half the shorter
  // side.
  const Vec2 c = (min + max) * 0.5f, h = (max - min) * 0.5f - Vec2{r};
  return [=](Vec2 p) {
    const Vec2 q = glm::abs(p - c) - h;
    // The first term is the distance for points outside the shrunken box and 0 inside it; the
    // second is the negative depth inside it and 0 outside.
    return glm::length(glm::max(q, Vec2{0})) + std::min(std::max(q.x, q.y), 0.f) - r;
  };
}
// A stroke from a to b with round ends.
Sdf Segment(Vec2 a, Vec2 b, float width) {
  return [=](Vec2 p) {
    const Vec2 ab = b - a;
    // t is the nearest point's position along the stroke, clamped so that the ends become round
    // caps. a and b must differ, or this divides zero by zero.
    const float t = Clamp01(glm::dot(p - a, ab) / glm::dot(ab, ab));
    return glm::length(p - (a + ab * t)) - width * 0.5f;
  };
}
// Distance to the nearest edge, negated inside. The outline closes itself, since j starts at the
// last point, and either winding works. With no points the loop never runs and the shape covers
// nothing.
Sdf Polygon(std::vector<Vec2> pts) {
  return [pts = std::move(pts)](Vec2 p) {
    float d = 1e9f;
    bool inside = false;
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
      const Vec2 a = pts[j], b = pts[i], ab = b - a;
      const float t = Clamp01(glm::dot(p - a, ab) / glm::dot(ab, ab));
      d = std::min(d, glm::length(p - (a + ab * t)));
      // Even-odd test: each edge crossed by a ray going right from p flips the result. The strict
      // comparison on both ends counts a shared vertex once and skips horizontal edges, so b.y -
      // a.y is never zero in the division.
      if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) / (b.y - a.y) * (b.x - a.x)) inside = !inside;
    }
    return inside ? -d : d;
  };
}
// The nearer shape wins. The operands are captured by value, so the result owns its whole tree of
// shapes and may outlive them.
Sdf Union(Sdf a, Sdf b) {
  return [=](Vec2 p) { return std::min(a(p), b(p)); };
}
// A point is inside only when both distances are negative, so the larger one decides.
Sdf Intersect(Sdf a, Sdf b) {
  return [=](Vec2 p) { return std::max(a(p), b(p)); };
}
// Negating b swaps its inside and outside, which makes this an intersection with everything
// outside b.
Sdf Subtract(Sdf a, Sdf b) {
  return [=](Vec2 p) { return std::max(a(p), -b(p)); };
}

// Premultiplied RGBA in floats while painting.
class Painter {
 public:
  // The vector zero-fills its pixels, so painting starts from transparent black.
  Painter() : px_(static_cast<size_t>(SpriteLibrary::kSize * SpriteLibrary::kSize)) {}

  // Source-over blending: what is already there keeps the share 1 - a, so calls must run from back
  // to front. White at alpha 0.25 on an empty pixel stores 0.25 in all four channels.
  void Fill(const Sdf& shape, Color c) {
    ForEach(shape, [&](Vec4& dst, float cov) {
      const float a = c.a * cov;
      dst = Vec4(Vec3(c) * a, a) + dst * (1.f - a);
    });
  }
  // Scaling all four channels together keeps the pixel premultiplied. There is one buffer and no
  // layers, so this cuts through everything painted so far down to transparency.
  void Erase(const Sdf& shape) {
    ForEach(shape, [](Vec4& dst, float cov) { dst *= 1.f - cov; });
  }
  Bitmap ToImage(std::string_view name) const {
    Bitmap img;
    img.name = std::string(name);
    img.width = img.height = SpriteLibrary::kSize;
    img.repeat = false;
    img.rgba.resize(px_.size() * 4);
    for (size_t i = 0; i < px_.size(); ++i) {
      const Vec4 p = px_[i];
      // The bitmap takes straight alpha, so the premultiplication is divided out: 0.25 / 0.25
      // gives colour 255, with alpha 64. Untouched pixels have alpha 0 and become black rather
      // than dividing by zero.
      const Vec3 straight = p.a > 0.f ? Vec3(p) / p.a : Vec3{0};
      for (int k = 0; k < 3; ++k) img.rgba[i * 4 + static_cast<size_t>(k)] = ToByte(straight[k]);
      img.rgba[i * 4 + 3] = ToByte(p.a);
    }
    return img;
  }

 private:
  // Clamping comes first because a blend that rounds slightly above 1 could otherwise wrap to a
  // small byte in the cast.
  static uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.f)); }
  template <class Fn>
  void ForEach(const Sdf& shape, Fn&& fn) {
    const int n = SpriteLibrary::kSize;
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        // Sampled at the pixel's centre: an edge running through it gives 0.5, half a pixel inside
        // gives 1, half a pixel outside gives 0. Shapes may reach past the canvas; the excess is
        // simply never sampled.
        const float cov = Clamp01(0.5f - shape({x + 0.5f, y + 0.5f}));
        if (cov > 0.f) fn(px_[static_cast<size_t>(y * n + x)], cov);
      }
  }
  // Row by row from the top, kSize pixels to a row.
  std::vector<Vec4> px_;
};

constexpr Color kWhiteC{1, 1, 1, 1};
constexpr Color kGunGrey{0.22f, 0.23f, 0.26f, 1};
constexpr Color kGunDark{0.12f, 0.12f, 0.14f, 1};

// As y points down, growing angles turn clockwise on screen, and -90 degrees points straight up.
Vec2 Polar(Vec2 c, float r, float degrees) {
  const float a = degrees * std::numbers::pi_v<float> / 180.f;
  return {c.x + r * std::cos(a), c.y + r * std::sin(a)};
}

Sdf Speaker() {
  return Union(Box({14, 46}, {38, 82}, 3), Polygon({{34, 46}, {66, 20}, {66, 108}, {34, 82}}));
}

Sdf Phone() { return Subtract(Box({42, 18}, {86, 110}, 9), Box({50, 28}, {78, 96}, 2)); }

// Four strokes from y 36 down to 92, starting and ending at x0 and swinging out to x1. Passing x1
// below x0 mirrors it, which is how the two sides of the vibrating phone are made.
Sdf Zigzag(float x0, float x1) {
  Sdf z = Segment({x0, 36}, {x1, 50}, 6);
  z = Union(z, Segment({x1, 50}, {x0, 64}, 6));
  z = Union(z, Segment({x0, 64}, {x1, 78}, 6));
  return Union(z, Segment({x1, 78}, {x0, 92}, 6));
}

// A lightning bolt, pointing down, in a box of about 60 x 90 around c.
Sdf Bolt(Vec2 c, float k) {
  std::vector<Vec2> pts{{8, -46}, {-20, 6}, {-2, 6}, {-10, 46}, {22, -10}, {4, -10}, {16, -46}};
  // The points are offsets from the centre, so bolts of different k at the same c nest; the
  // power-boost sign paints a dark 1.08 under a light 0.92 to get an outline.
  for (Vec2& v : pts) v = c + v * k;
  return Polygon(std::move(pts));
}

// Vertices alternate between the outer and inner radius, 180 / points degrees apart, with the
// first tip at turnDegrees. With 8 points, -67.5 is half a tip spacing past the top, so a notch
// faces up instead of a tip.
Sdf Starburst(Vec2 c, float outer, float inner, int points, float turnDegrees = -90.f) {
  std::vector<Vec2> pts;
  for (int i = 0; i < points * 2; ++i)
    pts.push_back(Polar(c, i % 2 ? inner : outer, turnDegrees + 180.f / static_cast<float>(points) * static_cast<float>(i)));
  return Polygon(std::move(pts));
}

Color Darker(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// A power-up icon's disc: a darker rim around the colour.
void Disc(Painter& p, Color c) {
  // The radii 60 and 53 leave a rim 7 pixels wide.
  p.Fill(Circle({64, 64}, 60), Darker(c, 0.7f));
  p.Fill(Circle({64, 64}, 53), c);
  p.Fill(Intersect(Circle({64, 64}, 53), Circle({52, 40}, 40)), {1, 1, 1, 0.12f});  // sheen
}

// Painted back to front: horns or spikes, head, spots, eyes, brows, mouth. The face stays at the
// same coordinates for every shape, so a new head must cover that area.
void DrawMonster(Painter& p, const MonsterPortraitStyle& st) {
  const Vec2 c{64, 70};
  Sdf head;
  // Each shape needs a case that sets head: left empty, the std::function would throw when it is
  // sampled. Horned shares the round head and gets its horns separately.
  switch (st.shape) {
    case MonsterShape::Square: head = Box({14, 24}, {114, 120}, 18); break;
    case MonsterShape::Spiky: head = Union(Circle(c, 44), Starburst(c, 60, 42, 11)); break;
    case MonsterShape::Horned:
    case MonsterShape::Round: head = Circle(c, 50); break;
  }
  if (st.shape == MonsterShape::Horned) {
    // Painted before the head, which then hides the horn's base; both base points lie within the
    // head's radius of 50.
    p.Fill(Polygon({{22, 44}, {14, 4}, {44, 30}}), st.accent);
    p.Fill(Polygon({{106, 44}, {114, 4}, {84, 30}}), st.accent);
  }
  // Slightly longer than the head's own spikes (62 against 60), so the accent shows at the tips
  // once the head is painted over it.
  if (st.shape == MonsterShape::Spiky) p.Fill(Starburst(c, 62, 40, 11), st.accent);
  p.Fill(head, Darker(st.body, 0.75f));
  // The lighter area is moved up 4 pixels, leaving the dark colour as shading below. On the round
  // head both tops meet at y 20, while the bottoms are at 112 and 120.
  p.Fill(Intersect(head, Circle(c + Vec2{0, -4}, 46)), st.body);
  // The spot at (30, 92) reaches about 47.5 pixels from the centre: inside the round head's 50,
  // but beyond the spiky head's core of 44, where it would show between the spikes.
  if (st.shape != MonsterShape::Spiky) {  // spots
    p.Fill(Circle({30, 92}, 7), st.accent);
    p.Fill(Circle({98, 96}, 5), st.accent);
  }
  // Styles come from content, so a count out of range is brought back to 1 to 3 instead of being
  // refused.
  const int eyes = std::clamp(st.eyes, 1, 3);
  const float eyeY = 58;
  const float spread = eyes == 1 ? 0.f : eyes == 2 ? 20.f : 28.f;
  const float r = eyes == 1 ? 17.f : eyes == 2 ? 13.f : 10.f;
  for (int i = 0; i < eyes; ++i) {
    // Spaces the eyes evenly from -spread to +spread: three land at x 36, 64 and 92, two at 44 and
    // 84. A single eye is handled apart because eyes - 1 would be zero.
    const float x = 64.f + (eyes == 1 ? 0.f : spread * (2.f * static_cast<float>(i) / static_cast<float>(eyes - 1) - 1.f));
    const float y = eyes == 3 && i == 1 ? eyeY - 8.f : eyeY;
    p.Fill(Circle({x, y}, r), kWhiteC);
    // Offset and size scale with r, so the pupil stays inside the white at every eye size, looking
    // a little right and down.
    p.Fill(Circle({x + r * 0.2f, y + r * 0.15f}, r * 0.5f), {0.08f, 0.08f, 0.1f, 1});
  }
  // An angry brow over the eyes, then the mouth.
  p.Fill(Segment({64 - spread - r, eyeY - r - 8}, {64 - 4, eyeY - r + 2}, 6), Darker(st.body, 0.45f));
  p.Fill(Segment({64 + spread + r, eyeY - r - 8}, {64 + 4, eyeY - r + 2}, 6), Darker(st.body, 0.45f));
  // The part of the circle below y 86, a flat-topped grin down to y 104. The teeth hang from just
  // under that flat edge.
  const Sdf mouth = Intersect(Circle({64, 78}, 26), Box({20, 86}, {108, 128}));
  p.Fill(mouth, {0.3f, 0.05f, 0.08f, 1});
  if (st.teeth) {
    for (float x : {50.f, 64.f, 78.f}) p.Fill(Polygon({{x - 6, 88}, {x + 6, 88}, {x, 98}}), kWhiteC);
  }
}

// Painted back to front: shirt, neck, back hair, head, face, then headgear. All headgear ends
// above y 53.5, where the eyes begin.
void DrawSkin(Painter& p, const SkinPortraitStyle& st) {
  // Shoulders and shirt.
  const Sdf shoulders = Box({12, 92}, {116, 150}, 26);
  p.Fill(shoulders, Darker(st.body, 0.75f));
  // Inset by 4 pixels to leave a darker edge. Both boxes run to y 150, past the canvas, so the
  // shirt is cut off flat at the bottom.
  p.Fill(Intersect(shoulders, Box({16, 96}, {112, 150}, 22)), st.body);
  p.Fill(Box({54, 84}, {74, 100}, 4), Darker(st.skin, 0.85f));  // neck
  const Vec2 c{64, 56};
  // Hair is painted twice: this mass goes behind the head and shows around its sides, and the
  // fringe in the switch below goes over the forehead.
  if (st.headGear == HeadGear::Hair) p.Fill(Union(Circle(c + Vec2{0, -4}, 36), Box({28, 50}, {100, 84}, 10)), st.gear);
  p.Fill(Circle(c, 32), st.skin);
  p.Fill(Circle({52, 58}, 4.5f), {0.1f, 0.1f, 0.12f, 1});
  p.Fill(Circle({76, 58}, 4.5f), {0.1f, 0.1f, 0.12f, 1});
  p.Fill(Intersect(Ring({64, 66}, 12, 4), Box({40, 70}, {88, 90})), Darker(st.skin, 0.6f));  // smile
  switch (st.headGear) {
    case HeadGear::Cap:
      // The circle is 2 pixels larger than the head, so the cap wraps around it, and the box keeps
      // only the part above y 46.
      p.Fill(Intersect(Circle(c, 34), Box({0, 0}, {128, 46})), st.gear);
      p.Fill(Box({56, 40}, {108, 48}, 4), Darker(st.gear, 0.8f));  // peak
      break;
    case HeadGear::Helmet:
      p.Fill(Intersect(Circle(c, 37), Box({0, 0}, {128, 50})), st.gear);
      p.Fill(Box({24, 46}, {104, 52}, 3), Darker(st.gear, 0.7f));  // rim
      p.Fill(Box({60, 20}, {68, 46}, 3), Darker(st.gear, 0.85f));  // ridge
      break;
    case HeadGear::Hair:
      p.Fill(Intersect(Circle(c + Vec2{0, -4}, 36), Box({0, 0}, {128, 42})), st.gear);
      break;
    case HeadGear::None: break;
  }
}

// Paints one built-in sprite. A name with no branch here yields a fully transparent image, so a
// new sprite needs its constant in the header, a branch here and an entry in kNames.
Bitmap Draw(std::string_view name) {
  Painter p;
  const Vec2 c{kN * 0.5f};
  if (name == sprites::kWhite) {
    // Reaches 4 pixels past every edge, so even the outermost pixels are fully covered.
    p.Fill(Box({-4, -4}, {kN + 4, kN + 4}), kWhiteC);
  } else if (name == sprites::kCircle) {
    p.Fill(Circle(c, 60), kWhiteC);
  } else if (name == sprites::kRing) {
    p.Fill(Circle(c, 56), {1, 1, 1, 0.25f});
    p.Fill(Ring(c, 56, 8), kWhiteC);
  } else if (name == sprites::kRoundedRect) {
    // The margin of 4 plus the corner radius of 24 ends the curve at 28 pixels, inside
    // kRoundedRectBorder (30). Keep it below that border, or slicing would stretch part of the
    // corner.
    p.Fill(Box({4, 4}, {kN - 4, kN - 4}, 24), kWhiteC);
  } else if (name == sprites::kCoin) {
    p.Fill(Circle(c, 58), {0.96f, 0.72f, 0.1f, 1});
    p.Fill(Circle(c, 46), {1.f, 0.84f, 0.25f, 1});
    p.Fill(Ring(c, 46, 5), {0.85f, 0.58f, 0.05f, 1});
    p.Fill(Box({56, 36}, {72, 92}, 6), {0.9f, 0.64f, 0.08f, 1});
    p.Fill(Circle({46, 44}, 8), {1, 1, 0.85f, 0.8f});
  } else if (name == sprites::kHeart) {
    const Sdf lobes = Union(Circle({42, 48}, 28), Circle({86, 48}, 28));
    p.Fill(Union(lobes, Polygon({{16, 58}, {112, 58}, {64, 114}})), {0.9f, 0.16f, 0.22f, 1});
    p.Fill(Circle({38, 42}, 9), {1, 0.6f, 0.62f, 0.8f});
  } else if (name == sprites::kStar) {
    std::vector<Vec2> pts;
    // Tips are 72 degrees apart with notches between. The centre is at y 68 because a five-pointed
    // star reaches higher than it hangs: the top tip is at y 6, the lower ones near 118.
    for (int i = 0; i < 10; ++i) pts.push_back(Polar({64, 68}, i % 2 ? 26.f : 62.f, -90.f + 36.f * static_cast<float>(i)));
    p.Fill(Polygon(pts), {1.f, 0.82f, 0.12f, 1});
  } else if (name == sprites::kPistol) {
    p.Fill(Box({16, 34}, {112, 60}, 5), kGunGrey);                          // slide
    p.Fill(Polygon({{52, 56}, {84, 56}, {76, 112}, {44, 112}}), kGunGrey);  // grip
    p.Fill(Subtract(Box({84, 56}, {104, 82}, 10), Box({88, 58}, {100, 76}, 6)), kGunGrey);  // trigger guard
    p.Fill(Box({20, 40}, {108, 44}), kGunDark);
  } else if (name == sprites::kShotgun) {
    p.Fill(Box({4, 42}, {124, 54}, 4), kGunGrey);                           // barrel
    p.Fill(Box({34, 54}, {74, 66}, 4), kGunDark);                           // pump
    p.Fill(Polygon({{80, 42}, {124, 46}, {124, 74}, {100, 66}, {80, 62}}), kGunGrey);  // stock
    p.Fill(Polygon({{82, 60}, {94, 60}, {90, 84}, {78, 84}}), kGunGrey);    // grip
  } else if (name == sprites::kMinigun) {
    for (float y : {42.f, 56.f, 70.f}) p.Fill(Box({44, y - 5}, {124, y + 5}, 4), kGunGrey);  // barrels
    p.Fill(Box({96, 34}, {106, 78}, 3), kGunDark);                          // barrel clamp
    p.Fill(Box({8, 30}, {50, 84}, 8), kGunGrey);                            // housing
    p.Fill(Intersect(Ring({30, 30}, 18, 7), Box({0, 0}, {kN, 30})), kGunDark);  // carry handle
    p.Fill(Box({18, 84}, {30, 104}, 4), kGunGrey);                          // grip
  } else if (name == sprites::kLock) {
    p.Fill(Intersect(Ring({64, 56}, 28, 12), Box({0, 0}, {kN, 60})), kWhiteC);
    p.Fill(Box({58 - 30, 56}, {70 + 30, 60}), kWhiteC);
    p.Fill(Box({24, 56}, {104, 116}, 12), kWhiteC);
    // Comes after the fills, since a later fill would close the keyhole again.
    p.Erase(Union(Circle({64, 80}, 9), Box({60, 80}, {68, 100}, 3)));
  } else if (name == sprites::kArrow || name == sprites::kBack) {
    std::vector<Vec2> pts{{16, 52}, {70, 52}, {70, 26}, {114, 64}, {70, 102}, {70, 76}, {16, 76}};
    // Mirrors the same arrow: the tip at x 114 moves to 14.
    if (name == sprites::kBack)
      for (Vec2& v : pts) v.x = kN - v.x;
    p.Fill(Polygon(pts), kWhiteC);
  } else if (name == sprites::kPause) {
    p.Fill(Union(Box({30, 22}, {54, 106}, 6), Box({74, 22}, {98, 106}, 6)), kWhiteC);
  } else if (name == sprites::kPlay) {
    p.Fill(Polygon({{36, 20}, {110, 64}, {36, 108}}), kWhiteC);
  } else if (name == sprites::kGear) {
    Sdf gear = Circle(c, 40);
    for (int i = 0; i < 8; ++i) {
      const float a = 45.f * static_cast<float>(i);
      // Each tooth starts at radius 36, inside the disc of 40, so no gap opens at its root, and
      // narrows from 28 degrees to 18 at radius 58.
      gear = Union(gear, Polygon({Polar(c, 36, a - 14), Polar(c, 58, a - 9), Polar(c, 58, a + 9), Polar(c, 36, a + 14)}));
    }
    p.Fill(Subtract(gear, Circle(c, 17)), kWhiteC);
  } else if (name == sprites::kSoundOn) {
    p.Fill(Speaker(), kWhiteC);
    // Opens 45 degrees up and down from the cone's mouth, trimming the full rings to arcs on the
    // right.
    const Sdf wedge = Polygon({{66, 64}, {130, 0}, {130, 128}});
    p.Fill(Intersect(Union(Ring({66, 64}, 22, 8), Ring({66, 64}, 42, 8)), wedge), kWhiteC);
  } else if (name == sprites::kSoundOff) {
    p.Fill(Speaker(), kWhiteC);
    p.Fill(Union(Segment({80, 46}, {112, 82}, 9), Segment({80, 82}, {112, 46}, 9)), kWhiteC);
  } else if (name == sprites::kVibrationOn) {
    p.Fill(Phone(), kWhiteC);
    p.Fill(Union(Zigzag(30, 20), Zigzag(98, 108)), kWhiteC);
  } else if (name == sprites::kVibrationOff) {
    p.Fill(Phone(), kWhiteC);
    // Clears a band 20 wide before the stroke of 9 is painted in it, leaving a gap of 5.5 pixels
    // on each side that separates the slash from the phone.
    p.Erase(Segment({18, 18}, {110, 110}, 20));
    p.Fill(Segment({20, 20}, {108, 108}, 9), kWhiteC);
  } else if (name == sprites::kCheck) {
    p.Fill(Union(Segment({22, 66}, {52, 96}, 20), Segment({52, 96}, {108, 32}, 20)), kWhiteC);
  } else if (name == sprites::kBadgeDot) {
    p.Fill(Circle(c, 58), kWhiteC);
    p.Fill(Circle(c, 48), {0.9f, 0.12f, 0.15f, 1});
    p.Fill(Circle({50, 48}, 12), {1, 0.55f, 0.55f, 0.6f});
  } else if (name == sprites::kPowerBoost) {
    p.Fill(Starburst(c, 62, 44, 12), {0.95f, 0.45f, 0.08f, 1});
    p.Fill(Starburst(c, 54, 38, 12), {1.f, 0.7f, 0.12f, 1});
    p.Fill(Bolt(c, 1.08f), {0.55f, 0.2f, 0.02f, 1});
    p.Fill(Bolt(c, 0.92f), {1.f, 0.97f, 0.6f, 1});
  } else if (name == sprites::kItemGun) {
    Disc(p, {0.95f, 0.6f, 0.15f, 1});
    p.Fill(Box({28, 46}, {102, 64}, 4), kGunGrey);                          // slide
    p.Fill(Polygon({{56, 60}, {80, 60}, {74, 98}, {50, 98}}), kGunGrey);    // grip
    p.Fill(Subtract(Box({78, 62}, {94, 80}, 7), Box({81, 64}, {91, 76}, 4)), kGunGrey);
  } else if (name == sprites::kItemSpeed) {
    Disc(p, {0.2f, 0.75f, 0.35f, 1});
    for (float x : {34.f, 62.f}) p.Fill(Polygon({{x, 36}, {x + 18, 36}, {x + 40, 64}, {x + 18, 92}, {x, 92}, {x + 22, 64}}), kWhiteC);
  } else if (name == sprites::kItemDamage) {
    Disc(p, {0.85f, 0.18f, 0.18f, 1});
    p.Fill(Starburst(c, 40, 18, 8, -67.5f), kWhiteC);
    p.Fill(Starburst(c, 22, 10, 8, -67.5f), {1.f, 0.8f, 0.3f, 1});
  } else if (name == sprites::kItemRange) {
    Disc(p, {0.2f, 0.45f, 0.9f, 1});
    p.Fill(Union(Ring(c, 32, 7), Ring(c, 15, 6)), kWhiteC);
    p.Fill(Union(Box({61, 20}, {67, 40}), Box({61, 88}, {67, 108})), kWhiteC);
    p.Fill(Union(Box({20, 61}, {40, 67}), Box({88, 61}, {108, 67})), kWhiteC);
  } else if (name == sprites::kItemFireRate) {
    Disc(p, {0.1f, 0.58f, 0.62f, 1});
    // Three rounds in a volley, staggered: brass cases, pointed tips.
    const float xs[] = {24.f, 36.f, 24.f};
    const float ys[] = {42.f, 64.f, 86.f};
    for (int i = 0; i < 3; ++i) {
      const float x = xs[i], y = ys[i];
      p.Fill(Box({x, y - 8}, {x + 44, y + 8}, 2), {0.98f, 0.78f, 0.25f, 1});
      p.Fill(Box({x, y - 8}, {x + 6, y + 8}, 1), {0.8f, 0.55f, 0.12f, 1});
      // The tip starts at x + 46, 2 pixels after the case ends, so a strip of the disc shows
      // between them.
      p.Fill(Polygon({{x + 46, y - 8}, {x + 60, y - 6}, {x + 70, y}, {x + 60, y + 6}, {x + 46, y + 8}}), {0.92f, 0.92f, 0.95f, 1});
    }
  } else if (name == sprites::kItemBundle) {
    Disc(p, {0.6f, 0.3f, 0.85f, 1});
    p.Fill(Box({32, 52}, {96, 100}, 5), kWhiteC);             // box
    p.Fill(Box({28, 42}, {100, 56}, 4), {0.95f, 0.95f, 1, 1});  // lid
    p.Fill(Union(Box({59, 42}, {69, 100}), Box({32, 70}, {96, 78})), {1.f, 0.8f, 0.2f, 1});  // ribbon
    p.Fill(Union(Circle({54, 36}, 9), Circle({74, 36}, 9)), {1.f, 0.8f, 0.2f, 1});            // bow
  } else if (name == sprites::kMonsterPortrait) {
    // Uses the struct's default style, so editing those defaults changes this sprite too.
    DrawMonster(p, {});
  } else if (name == sprites::kSkinPortrait) {
    DrawSkin(p, {});
  }
  return p.ToImage(name);
}

// Both the list the constructor draws and what Names() returns; a constant left out is never
// drawn.
constexpr std::array kNames{sprites::kWhite,   sprites::kCircle,    sprites::kRing,      sprites::kRoundedRect,
                            sprites::kCoin,    sprites::kHeart,     sprites::kPistol,    sprites::kShotgun,
                            sprites::kMinigun, sprites::kLock,      sprites::kStar,      sprites::kArrow,
                            sprites::kBack,    sprites::kPause,     sprites::kPlay,      sprites::kGear,
                            sprites::kSoundOn, sprites::kSoundOff,  sprites::kVibrationOn, sprites::kVibrationOff,
                            sprites::kCheck,   sprites::kBadgeDot,  sprites::kPowerBoost, sprites::kItemGun,
                            sprites::kItemSpeed, sprites::kItemDamage, sprites::kItemRange, sprites::kItemFireRate,
                            sprites::kItemBundle, sprites::kMonsterPortrait, sprites::kSkinPortrait};

}  // namespace

SpriteLibrary::SpriteLibrary(Engine& engine) {
  TextureStore& store = engine.System<TextureLibrary>().store;
  // Draws everything at once, running each shape's function for all 16384 pixels, so the first use
  // of the library carries the whole cost.
  for (std::string_view name : kNames) store.Add(Draw(name));
}

SpriteLibrary& SpriteLibrary::Get() { return Engine::Current().System<SpriteLibrary>(); }

TextureId SpriteLibrary::Find(std::string_view name) {
  // Called only for its effect: it makes the library if needed, so the sprites are in the store
  // before the lookup.
  Get();
  return TextureLibrary::Store().Find(name);
}

// The array is static, so the span stays valid and asking for it does not make the library.
std::span<const std::string_view> SpriteLibrary::Names() { return kNames; }

namespace {
// Shared by both portrait makers. The name is checked before any painting, and the built-in
// sprites are not needed, so this never makes the library.
template <class Fn>
TextureId AddPortrait(std::string_view name, Fn&& draw) {
  if (name.empty()) {
    Log::Warning("UI", "a portrait needs a name; not drawn");
    return 0;
  }
  Painter p;
  draw(p);
  return TextureLibrary::Store().Add(p.ToImage(name));
}
}  // namespace

TextureId SpriteLibrary::MakeMonsterPortrait(std::string_view name, const MonsterPortraitStyle& style) {
  // Capturing style by reference is fine because AddPortrait runs the callback before it returns.
  return AddPortrait(name, [&](Painter& p) { DrawMonster(p, style); });
}

TextureId SpriteLibrary::MakeSkinPortrait(std::string_view name, const SkinPortraitStyle& style) {
  return AddPortrait(name, [&](Painter& p) { DrawSkin(p, style); });
}

}  // namespace bl
