/*
 * Checks the vertex and index data that BuildPrimitive makes for the built-in shapes. The
 * parameterised tests run over kCases and compare each mesh's bounds with the table, then test its
 * normals, texture coordinates and triangle winding. The plain tests cover what applies to some
 * shapes only: the facing of the flat ones and the closed surface of the solid ones.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

#include "platform/backend/PrimitiveGeometry_internal.h"

namespace bl::backend {
namespace {

struct MeshCase {
  PrimitiveMesh mesh;
  const char* name;
  Vec3 min, max;  // documented extent
};

const MeshCase kCases[] = {
    {PrimitiveMesh::Box, "Box", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    {PrimitiveMesh::Sphere, "Sphere", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    {PrimitiveMesh::Capsule, "Capsule", {-0.5f, -1.f, -0.5f}, {0.5f, 1.f, 0.5f}},
    {PrimitiveMesh::Cylinder, "Cylinder", {-0.5f, -1.f, -0.5f}, {0.5f, 1.f, 0.5f}},
    {PrimitiveMesh::Plane, "Plane", {-5.f, 0.f, -5.f}, {5.f, 0.f, 5.f}},
    {PrimitiveMesh::Cone, "Cone", {-0.5f, 0.f, -0.5f}, {0.5f, 1.f, 0.5f}},
    {PrimitiveMesh::Quad, "Quad", {-0.5f, -0.5f, 0.f}, {0.5f, 0.5f, 0.f}},
};

class Primitive : public ::testing::TestWithParam<MeshCase> {};

INSTANTIATE_TEST_SUITE_P(Geometry, Primitive, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(Primitive, HasTheDocumentedExtent) {
  for (int detail : {4, 12, 32}) {
    const MeshData m = BuildPrimitive(GetParam().mesh, detail, detail / 2);
    ASSERT_FALSE(m.vertices.empty());
    // Start inside out, so the first vertex replaces both bounds.
    Vec3 lo(1e9f), hi(-1e9f);
    for (const MeshVertex& v : m.vertices) {
      lo = glm::min(lo, v.position);
      hi = glm::max(hi, v.position);
    }
    // Multiples of 4 segments (and even ring counts) put vertices on every axis extreme.
    const float tol = 1e-4f;
    for (int a = 0; a < 3; ++a) {
      EXPECT_NEAR(lo[a], GetParam().min[a], tol) << "axis " << a << " detail " << detail;
      EXPECT_NEAR(hi[a], GetParam().max[a], tol) << "axis " << a << " detail " << detail;
    }
  }
}

TEST_P(Primitive, TrianglesFaceOutwardWithUnitNormals) {
  const MeshData m = BuildPrimitive(GetParam().mesh);
  ASSERT_EQ(m.indices.size() % 3, 0u);
  ASSERT_GE(m.indices.size(), 6u);
  // Checked up front, because the loops below use the indices without looking at the range again.
  for (uint16_t i : m.indices) ASSERT_LT(i, m.vertices.size());
  // The mean of the vertices need not be the exact middle, since seams and rims count some points
  // more than once. For a closed convex mesh it still lies inside, which is all the outward test
  // needs.
  Vec3 centre(0);
  for (const MeshVertex& v : m.vertices) centre += v.position;
  centre /= float(m.vertices.size());
  for (const MeshVertex& v : m.vertices) {
    ASSERT_NEAR(glm::length(v.normal), 1.f, 1e-4f);
    ASSERT_GE(v.uv.x, -1e-5f);
    ASSERT_LE(v.uv.x, 1 + 1e-5f);
    ASSERT_GE(v.uv.y, -1e-5f);
    ASSERT_LE(v.uv.y, 1 + 1e-5f);
  }
  // The centre of a flat mesh lies in its own plane, so the dot product with the face direction
  // would be 0 and the outward test could not pass.
  const bool flat = GetParam().mesh == PrimitiveMesh::Plane || GetParam().mesh == PrimitiveMesh::Quad;
  for (size_t t = 0; t < m.indices.size(); t += 3) {
    const MeshVertex& a = m.vertices[m.indices[t]];
    const MeshVertex& b = m.vertices[m.indices[t + 1]];
    const MeshVertex& c = m.vertices[m.indices[t + 2]];
    // The cross product follows the winding order of the corners and its length is twice the area,
    // so one vector serves to find both degenerate and flipped triangles.
    const Vec3 g = glm::cross(b.position - a.position, c.position - a.position);
    ASSERT_GT(glm::length(g), 0.f) << "degenerate triangle " << t / 3;
    // Winding agrees with the shading normal, and (closed convex meshes) points away from the centre.
    ASSERT_GT(glm::dot(g, a.normal + b.normal + c.normal), 0.f) << "triangle " << t / 3;
    if (!flat) {
      const Vec3 mid = (a.position + b.position + c.position) / 3.f;
      ASSERT_GT(glm::dot(g, mid - centre), 0.f) << "triangle " << t / 3 << " faces inward";
    }
  }
}

TEST(Geometry, FlatMeshesFaceTheDocumentedWay) {
  for (const MeshVertex& v : BuildPrimitive(PrimitiveMesh::Plane).vertices) EXPECT_EQ(v.normal, Vec3(0, 1, 0));
  const MeshData quad = BuildPrimitive(PrimitiveMesh::Quad);
  for (const MeshVertex& v : quad.vertices) {
    EXPECT_EQ(v.normal, Vec3(0, 0, -1));
    // Seen from the front the image is upright: top-left texel at the top-left corner.
    EXPECT_FLOAT_EQ(v.uv.x, v.position.x + 0.5f);
    // v runs downwards: the corner at (-0.5, 0.5) has texture coordinates (0, 0) and the one at
    // (0.5, -0.5) has (1, 1).
    EXPECT_FLOAT_EQ(v.uv.y, 0.5f - v.position.y);
  }
}

TEST(Geometry, ClosedMeshesHaveNoOpenEdges) {
  // Every edge of a closed surface is shared by two triangles (seams duplicate vertices, so
  // edges are compared by position).
  for (PrimitiveMesh mesh : {PrimitiveMesh::Box, PrimitiveMesh::Sphere, PrimitiveMesh::Capsule, PrimitiveMesh::Cylinder,
                             PrimitiveMesh::Cone}) {
    const MeshData m = BuildPrimitive(mesh, 12, 6);
    // Rounds to a ten-thousandth of a unit, so that duplicated seam vertices with tiny float
    // differences get the same key.
    auto key = [&](uint16_t i) {
      const Vec3 p = glm::round(m.vertices[i].position * 1e4f);
      return std::tuple<long, long, long>(long(p.x), long(p.y), long(p.z));
    };
    std::map<std::pair<std::tuple<long, long, long>, std::tuple<long, long, long>>, int> edges;
    for (size_t t = 0; t < m.indices.size(); t += 3)
      for (int e = 0; e < 3; ++e) {
        auto a = key(m.indices[t + e]), b = key(m.indices[t + (e + 1) % 3]);
        // An edge whose ends share a key has no direction. It would always take the decrement
        // below and look open.
        if (a == b) continue;
        // A directed edge and its reverse cancel: consistent winding leaves every count at 0.
        if (a < b) ++edges[{a, b}];
        else --edges[{b, a}];
      }
    int open = 0;
    // Two neighbours with the same winding run along their edge in opposite directions: +1 - 1 =
    // 0. A missing neighbour leaves 1 or -1, and a flipped one leaves 2 or -2.
    for (const auto& [edge, count] : edges) open += count != 0;
    EXPECT_EQ(open, 0) << "mesh " << int(mesh);
  }
}

}  // namespace
}  // namespace bl::backend
