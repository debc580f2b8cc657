#include "platform/backend/PrimitiveGeometry_internal.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace bl::backend {

namespace {

constexpr float kTau = 2.f * std::numbers::pi_v<float>;

class Builder {
 public:
  explicit Builder(MeshData& m) : m_(m) {}

  uint16_t Vertex(Vec3 p, Vec3 n, Vec2 uv) {
    m_.vertices.push_back({p, glm::normalize(n), uv});
    return static_cast<uint16_t>(m_.vertices.size() - 1);
  }

  // Winds the triangle to face along its vertex normals, so no generator has to get the order
  // right by hand; degenerate triangles (at poles and tips) are dropped.
  void Triangle(uint16_t a, uint16_t b, uint16_t c) {
    const MeshVertex& va = m_.vertices[a];
    const MeshVertex& vb = m_.vertices[b];
    const MeshVertex& vc = m_.vertices[c];
    const Vec3 g = glm::cross(vb.position - va.position, vc.position - va.position);
    if (glm::dot(g, g) < 1e-14f) return;
    const float facing = glm::dot(g, va.normal + vb.normal + vc.normal);
    if (facing >= 0) m_.indices.insert(m_.indices.end(), {a, b, c});
    else m_.indices.insert(m_.indices.end(), {a, c, b});
  }

  void Quad(uint16_t a, uint16_t b, uint16_t c, uint16_t d) {  // a b c d around the edge
    Triangle(a, b, c);
    Triangle(a, c, d);
  }

  // A grid of `rows + 1` rings of `segments + 1` vertices (the seam is duplicated for the UVs).
  void ConnectRings(uint16_t first, int rows, int segments) {
    const int stride = segments + 1;
    for (int r = 0; r < rows; ++r)
      for (int s = 0; s < segments; ++s) {
        const auto i = static_cast<uint16_t>(first + r * stride + s);
        Quad(i, static_cast<uint16_t>(i + 1), static_cast<uint16_t>(i + stride + 1),
             static_cast<uint16_t>(i + stride));
      }
  }

  // A flat disc at height y facing `normalY` (+1 or -1).
  void Disc(float y, float radius, float normalY, int segments) {
    const Vec3 n{0, normalY, 0};
    const uint16_t centre = Vertex({0, y, 0}, n, {0.5f, 0.5f});
    const uint16_t first = static_cast<uint16_t>(m_.vertices.size());
    for (int s = 0; s <= segments; ++s) {
      const float a = kTau * s / segments;
      Vertex({radius * std::cos(a), y, radius * std::sin(a)}, n,
             {0.5f + 0.5f * std::cos(a), 0.5f - 0.5f * std::sin(a)});
    }
    for (int s = 0; s < segments; ++s)
      Triangle(centre, static_cast<uint16_t>(first + s), static_cast<uint16_t>(first + s + 1));
  }

 private:
  MeshData& m_;
};

void Box(Builder& b) {
  // Each face: normal, and the two in-plane axes that map to u (right) and v (down).
  struct Face {
    Vec3 n, u, v;
  };
  const Face faces[6] = {
      {{0, 0, -1}, {1, 0, 0}, {0, -1, 0}},  {{0, 0, 1}, {-1, 0, 0}, {0, -1, 0}},
      {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},   {{-1, 0, 0}, {0, 0, -1}, {0, -1, 0}},
      {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},   {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
  };
  for (const Face& f : faces) {
    uint16_t q[4];
    const Vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
      const Vec2 c = corners[i];
      q[i] = b.Vertex(f.n * 0.5f + f.u * (c.x - 0.5f) + f.v * (c.y - 0.5f), f.n, c);
    }
    b.Quad(q[0], q[1], q[2], q[3]);
  }
}

// Sphere and capsule: rings of latitude from the bottom pole to the top; the capsule splits the
// sphere at the equator and moves the halves apart by `halfGap`.
void RoundBody(Builder& b, MeshData& m, int segments, int rings, float halfGap) {
  const float radius = 0.5f;
  const float height = 2.f * (radius + halfGap);
  const uint16_t first = static_cast<uint16_t>(m.vertices.size());
  int ringCount = 0;
  auto addRing = [&](float lat, float yOffset) {
    for (int s = 0; s <= segments; ++s) {
      const float lon = kTau * s / segments;
      const Vec3 n{std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon)};
      const Vec3 p = n * radius + Vec3(0, yOffset, 0);
      b.Vertex(p, n, {1.f - static_cast<float>(s) / segments, 0.5f - p.y / height});
    }
    ++ringCount;
  };
  const float halfPi = std::numbers::pi_v<float> / 2;
  if (halfGap <= 0) {
    for (int r = 0; r <= rings; ++r) addRing(-halfPi + std::numbers::pi_v<float> * r / rings, 0);
  } else {
    const int half = std::max(1, rings / 2);
    for (int r = 0; r <= half; ++r) addRing(-halfPi + halfPi * r / half, -halfGap);
    for (int r = 0; r <= half; ++r) addRing(halfPi * r / half, halfGap);
  }
  b.ConnectRings(first, ringCount - 1, segments);
}

void Cylinder(Builder& b, MeshData& m, int segments) {
  const float radius = 0.5f;
  const uint16_t first = static_cast<uint16_t>(m.vertices.size());
  for (int row = 0; row < 2; ++row) {
    const float y = row == 0 ? -1.f : 1.f;
    for (int s = 0; s <= segments; ++s) {
      const float a = kTau * s / segments;
      const Vec3 n{std::cos(a), 0, std::sin(a)};
      b.Vertex({n.x * radius, y, n.z * radius}, n, {1.f - static_cast<float>(s) / segments, row == 0 ? 1.f : 0.f});
    }
  }
  b.ConnectRings(first, 1, segments);
  b.Disc(1.f, radius, 1.f, segments);
  b.Disc(-1.f, radius, -1.f, segments);
}

void Cone(Builder& b, int segments) {
  const float radius = 0.5f;
  // Side normal of a cone with base radius r and height h: (h cos a, r, h sin a).
  for (int s = 0; s < segments; ++s) {
    const float a0 = kTau * s / segments, a1 = kTau * (s + 1) / segments, am = (a0 + a1) / 2;
    const uint16_t base0 = b.Vertex({radius * std::cos(a0), 0, radius * std::sin(a0)},
                                    {std::cos(a0), radius, std::sin(a0)},
                                    {1.f - static_cast<float>(s) / segments, 1});
    const uint16_t base1 = b.Vertex({radius * std::cos(a1), 0, radius * std::sin(a1)},
                                    {std::cos(a1), radius, std::sin(a1)},
                                    {1.f - static_cast<float>(s + 1) / segments, 1});
    const uint16_t tip = b.Vertex({0, 1, 0}, {std::cos(am), radius, std::sin(am)},
                                  {1.f - (s + 0.5f) / segments, 0});
    b.Triangle(base0, base1, tip);
  }
  b.Disc(0.f, radius, -1.f, segments);
}

}  // namespace

MeshData BuildPrimitive(PrimitiveMesh mesh, int segments, int rings) {
  segments = std::max(segments, 3);
  rings = std::max(rings, 2);
  MeshData m;
  Builder b(m);
  switch (mesh) {
    case PrimitiveMesh::Box:
      Box(b);
      break;
    case PrimitiveMesh::Sphere:
      RoundBody(b, m, segments, rings, 0.f);
      break;
    case PrimitiveMesh::Capsule:
      RoundBody(b, m, segments, rings, 0.5f);
      break;
    case PrimitiveMesh::Cylinder:
      Cylinder(b, m, segments);
      break;
    case PrimitiveMesh::Cone:
      Cone(b, segments);
      break;
    case PrimitiveMesh::Plane: {
      // A grid rather than one quad: fog and light are worked out per vertex, and a ground that
      // fills the view needs vertices across it for the fog to follow the distance.
      constexpr int kCells = 16;
      const Vec3 n{0, 1, 0};
      const auto first = static_cast<uint16_t>(m.vertices.size());
      for (int row = 0; row <= kCells; ++row)
        for (int col = 0; col <= kCells; ++col) {
          const float u = static_cast<float>(col) / kCells, v = static_cast<float>(row) / kCells;
          b.Vertex({-5.f + 10.f * u, 0, 5.f - 10.f * v}, n, {u, v});
        }
      b.ConnectRings(first, kCells, kCells);
      break;
    }
    case PrimitiveMesh::Quad:
    case PrimitiveMesh::Count: {
      // Seen from its front (from -Z, looking along +Z) +X is to the right.
      const Vec3 n{0, 0, -1};
      const uint16_t a = b.Vertex({-0.5f, 0.5f, 0}, n, {0, 0});
      const uint16_t c = b.Vertex({0.5f, 0.5f, 0}, n, {1, 0});
      const uint16_t d = b.Vertex({0.5f, -0.5f, 0}, n, {1, 1});
      const uint16_t e = b.Vertex({-0.5f, -0.5f, 0}, n, {0, 1});
      b.Quad(a, c, d, e);
      break;
    }
  }
  return m;
}

}  // namespace bl::backend
