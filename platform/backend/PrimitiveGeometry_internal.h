#pragma once
// Procedural meshes for every PrimitiveMesh, with normals and UVs, at the sizes DrawList.h
// documents. Triangles are wound so that cross(b - a, c - a) points out of the surface (the
// renderer culls with that in mind, see GlRenderer.cpp). Texture v = 0 is the image's top row.
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/DrawList.h"

namespace bl::backend {

struct MeshVertex {
  Vec3 position;
  Vec3 normal;
  Vec2 uv;
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint16_t> indices;
};

// `segments` around the round meshes (min 3), `rings` from pole to pole (min 2); flat meshes
// ignore both.
MeshData BuildPrimitive(PrimitiveMesh mesh, int segments = 32, int rings = 16);

}  // namespace bl::backend
