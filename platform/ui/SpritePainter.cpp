#include "platform/ui/SpritePainter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace bl::sprite {


Sdf Circle(Vec2 c, float r) {
  return [=](Vec2 p) { return glm::length(p - c) - r; };
}
Sdf Ring(Vec2 c, float r, float thickness) {
  return [=](Vec2 p) { return std::abs(glm::length(p - c) - r) - thickness * 0.5f; };
}
Sdf Box(Vec2 min, Vec2 max, float r) {
  const Vec2 c = (min + max) * 0.5f, h = (max - min) * 0.5f - Vec2{r};
  return [=](Vec2 p) {
    const Vec2 q = glm::abs(p - c) - h;
    return glm::length(glm::max(q, Vec2{0})) + std::min(std::max(q.x, q.y), 0.f) - r;
  };
}
Sdf Segment(Vec2 a, Vec2 b, float width) {
  return [=](Vec2 p) {
    const Vec2 ab = b - a;
    const float t = Clamp01(glm::dot(p - a, ab) / glm::dot(ab, ab));
    return glm::length(p - (a + ab * t)) - width * 0.5f;
  };
}
Sdf Polygon(std::vector<Vec2> pts) {
  return [pts = std::move(pts)](Vec2 p) {
    float d = 1e9f;
    bool inside = false;
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
      const Vec2 a = pts[j], b = pts[i], ab = b - a;
      const float t = Clamp01(glm::dot(p - a, ab) / glm::dot(ab, ab));
      d = std::min(d, glm::length(p - (a + ab * t)));
      if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) / (b.y - a.y) * (b.x - a.x)) inside = !inside;
    }
    return inside ? -d : d;
  };
}
Sdf Union(Sdf a, Sdf b) {
  return [=](Vec2 p) { return std::min(a(p), b(p)); };
}
Sdf Intersect(Sdf a, Sdf b) {
  return [=](Vec2 p) { return std::max(a(p), b(p)); };
}
Sdf Subtract(Sdf a, Sdf b) {
  return [=](Vec2 p) { return std::max(a(p), -b(p)); };
}

Vec2 Polar(Vec2 c, float r, float degrees) {
  const float a = degrees * std::numbers::pi_v<float> / 180.f;
  return {c.x + r * std::cos(a), c.y + r * std::sin(a)};
}

Sdf Starburst(Vec2 c, float outer, float inner, int points, float turnDegrees) {
  std::vector<Vec2> pts;
  for (int i = 0; i < points * 2; ++i)
    pts.push_back(Polar(c, i % 2 ? inner : outer, turnDegrees + 180.f / static_cast<float>(points) * static_cast<float>(i)));
  return Polygon(std::move(pts));
}

Color Darker(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }


Painter::Painter() : px_(static_cast<size_t>(kSize * kSize)) {}

template <class Fn>
void Painter::ForEach(const Sdf& shape, Fn&& fn) {
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const float cov = Clamp01(0.5f - shape({x + 0.5f, y + 0.5f}));
      if (cov > 0.f) fn(px_[static_cast<size_t>(y * kSize + x)], cov);
    }
}

void Painter::Fill(const Sdf& shape, Color c) {
  ForEach(shape, [&](Vec4& dst, float cov) {
    const float a = c.a * cov;
    dst = Vec4(Vec3(c) * a, a) + dst * (1.f - a);
  });
}

void Painter::Erase(const Sdf& shape) {
  ForEach(shape, [](Vec4& dst, float cov) { dst *= 1.f - cov; });
}

Bitmap Painter::ToImage(std::string_view name) const {
  auto toByte = [](float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.f)); };
  Bitmap img;
  img.name = std::string(name);
  img.width = img.height = kSize;
  img.repeat = false;
  img.rgba.resize(px_.size() * 4);
  for (size_t i = 0; i < px_.size(); ++i) {
    const Vec4 p = px_[i];
    const Vec3 straight = p.a > 0.f ? Vec3(p) / p.a : Vec3{0};
    for (int k = 0; k < 3; ++k) img.rgba[i * 4 + static_cast<size_t>(k)] = toByte(straight[k]);
    img.rgba[i * 4 + 3] = toByte(p.a);
  }
  return img;
}

}  // namespace bl::sprite
