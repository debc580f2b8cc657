// Primitive meshes drawn instanced per (mesh, level of detail, texture), opaque then
// transparent, and the blob shadows under them.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "platform/backend/GlRenderer_internal.h"
#include "platform/backend/PrimitiveGeometry_internal.h"

namespace bl {

using backend::kLods;
using backend::kMeshKinds;

namespace {

struct LodLevel {
  int segments, rings;
  float minPixels;  // used from this on-screen radius up
};
// A battle's limbs and heads are 5-20 pixels across on a phone: there 8 or 16 sides still read as
// round, and each triangle fewer is set-up work the software rasteriser skips.
constexpr LodLevel kLodLevels[kLods] = {{32, 16, 60.f}, {16, 8, 20.f}, {8, 6, 6.f}, {6, 4, 0.f}};
constexpr float kShadowMaxHeight = 6.f;  // shadows fade out as the caster rises to this height
constexpr float kShadowDarkness = 0.45f;
constexpr float kShadowMaxLean = 2.f;  // world units a shadow may slide from under its caster
constexpr float kDepthSteps = 8191.f / 160.f;  // opaque near-to-far order: 2 cm steps to 160 units

bool IsRound(PrimitiveMesh m) {
  return m == PrimitiveMesh::Sphere || m == PrimitiveMesh::Capsule || m == PrimitiveMesh::Cylinder ||
         m == PrimitiveMesh::Cone;
}

// 31 bits that sort like the float: farther is larger.
uint64_t DepthKey(float depth) {
  uint32_t u;
  std::memcpy(&u, &depth, sizeof(u));
  u = (u & 0x80000000u) ? ~u : (u | 0x80000000u);
  return u >> 1;
}

void CopyColor(float out[4], const Color& c) {
  out[0] = c.r;
  out[1] = c.g;
  out[2] = c.b;
  out[3] = c.a;
}

}  // namespace

void GlRenderer::Impl::BuildMeshes() {
  glGenBuffers(1, &instanceVbo);
  for (int k = 0; k < kMeshKinds; ++k)
    for (int lod = 0; lod < kLods; ++lod) {
      const auto kind = static_cast<PrimitiveMesh>(k);
      const backend::MeshData data =
          backend::BuildPrimitive(kind, kLodLevels[lod].segments, kLodLevels[lod].rings);
      GpuMesh& g = meshes[k][lod];
      glGenVertexArrays(1, &g.vao);
      glGenBuffers(1, &g.vbo);
      glGenBuffers(1, &g.ibo);
      glBindVertexArray(g.vao);
      glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(backend::MeshVertex)),
                   data.vertices.data(), GL_STATIC_DRAW);
      const auto stride = static_cast<GLsizei>(sizeof(backend::MeshVertex));
      Attrib(0, 3, stride, offsetof(backend::MeshVertex, position), 0);
      Attrib(1, 3, stride, offsetof(backend::MeshVertex, normal), 0);
      Attrib(2, 2, stride, offsetof(backend::MeshVertex, uv), 0);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint16_t)),
                   data.indices.data(), GL_STATIC_DRAW);
      g.indexCount = static_cast<GLsizei>(data.indices.size());
      // Instance attributes point into instanceVbo per batch (see DrawMeshBatches).
      for (GLuint loc = 3; loc <= 10; ++loc) glEnableVertexAttribArray(loc);
    }

  // A unit square of corners in [-1, 1], shared by shadows and billboards.
  const float corners[8] = {-1, -1, 1, -1, 1, 1, -1, 1};
  glGenBuffers(1, &cornerVbo);
  glBindBuffer(GL_ARRAY_BUFFER, cornerVbo);
  glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);

  glGenVertexArrays(1, &shadowVao);
  glGenBuffers(1, &shadowVbo);
  glBindVertexArray(shadowVao);
  glBindBuffer(GL_ARRAY_BUFFER, cornerVbo);
  Attrib(0, 2, 2 * sizeof(float), 0, 0);
  glBindBuffer(GL_ARRAY_BUFFER, shadowVbo);
  Attrib(1, 4, sizeof(ShadowData), 0, 1);
  Attrib(2, 2, sizeof(ShadowData), offsetof(ShadowData, stretchX), 1);
}

void GlRenderer::Impl::Program::SetFog(const CameraView& cam) const {
  glUniform3f(cameraPos, cam.position.x, cam.position.y, cam.position.z);
  glUniform3f(fogColor, cam.clearColor.r, cam.clearColor.g, cam.clearColor.b);
  if (cam.fog && cam.fogEnd > cam.fogStart)
    glUniform2f(fogRange, cam.fogStart, 1.f / (cam.fogEnd - cam.fogStart));
  else
    glUniform2f(fogRange, 3.0e38f, 0.f);
}

void GlRenderer::Impl::FillMeshes(const DrawList& list, const TextureStore& store, const Mat4& viewProj,
                                  bool perspective, float halfHeightPx) {
  keys.clear();
  shadows.clear();
  meshProps.resize(list.meshes.size());
  // Ground offset per unit of height along the light; none for a light that is near level.
  const Vec3 dir = SafeNormalize(list.light.direction);
  const Vec2 shadowLean = dir.y < -0.2f ? Vec2(dir.x, dir.z) / -dir.y : Vec2(0);
  const auto& meshList = list.meshes;
  for (uint32_t i = 0; i < meshList.size(); ++i) {
    const MeshInstance& m = meshList[i];
    if (m.mesh >= PrimitiveMesh::Count) continue;
    const glm::mat3 r(m.world);
    const float radius = 0.5f * std::max({glm::length(r[0]), glm::length(r[1]), glm::length(r[2])});
    const Vec3 pos(m.world[3]);
    int lod = 0;
    if (IsRound(m.mesh)) {
      const float w = perspective ? std::max(1e-4f, (viewProj * Vec4(pos, 1)).w) : 1.f;
      const float pixels = radius * std::abs(list.camera.projection[1][1]) / w * halfHeightPx;
      while (lod + 1 < kLods && pixels < kLodLevels[lod].minPixels) ++lod;
    }
    const uint64_t meshKey = static_cast<uint64_t>(m.mesh) * kLods + lod;
    const bool mirrored = glm::determinant(r) < 0;
    const bool transparent = m.color.a < 0.999f;
    meshProps[i] = static_cast<uint8_t>(meshKey | static_cast<uint64_t>(mirrored) << 5);
    // Opaque sort key: 0 | mesh and level (5) | mirrored (1) | texture (12) | distance (13) |
    // index (32), so that instances of one mesh and texture batch, each batch near to far: the
    // depth test then turns away the hidden pixels of a crowd before they are shaded. (Textures
    // past 4095 share key bits: their batches split, nothing draws wrong.) Transparent: 1 |
    // nearness (31) | index (32): back to front, batching only neighbours that happen to match.
    const float depth = (list.camera.view * Vec4(pos, 1)).z;
    if (transparent) {
      keys.push_back(1ull << 63 | (0x7FFFFFFFull - DepthKey(depth)) << 32 | i);
    } else {
      const uint64_t tex = m.texture & 0xFFF;
      const float steps = depth * kDepthSteps;  // NaN and behind the eye: first
      const uint64_t distance = steps > 0.f ? static_cast<uint64_t>(std::min(steps, 8191.f)) : 0;
      keys.push_back(meshKey << 58 | static_cast<uint64_t>(mirrored) << 57 | tex << 45 | distance << 32 | i);
    }

    if (m.castsShadow && m.mesh != PrimitiveMesh::Plane && m.mesh != PrimitiveMesh::Quad && pos.y > -0.5f) {
      // Footprint on the ground: the horizontal reach of the unit mesh's axes, moved to where
      // the light ray through the centre meets the ground so shadows lean away from the light.
      const float reach = 0.5f * std::max(std::abs(r[0].x) + std::abs(r[1].x) + std::abs(r[2].x),
                                          std::abs(r[0].z) + std::abs(r[1].z) + std::abs(r[2].z));
      const float fade = 1.f - std::clamp(pos.y / kShadowMaxHeight, 0.f, 1.f);
      const float height = std::max(pos.y, 0.f);
      const Vec2 lean = glm::clamp(shadowLean * height, Vec2(-kShadowMaxLean), Vec2(kShadowMaxLean));
      if (fade > 0.f && reach > 0.f)
        shadows.push_back({pos.x + lean.x, pos.z + lean.y, reach * 1.3f,
                           kShadowDarkness * fade * std::min(1.f, m.color.a)});
    }
  }
  for (const GroundShadow& g : list.shadows) {
    // A figure's one oval: from where its feet's shadow falls to where its top's does, faded by
    // how high its feet are.
    const float fade = 1.f - std::clamp(g.feet.y / kShadowMaxHeight, 0.f, 1.f);
    const float feet = std::max(g.feet.y, 0.f), top = feet + std::max(g.height, 0.f);
    const Vec2 low = glm::clamp(shadowLean * feet, Vec2(-kShadowMaxLean), Vec2(kShadowMaxLean));
    const Vec2 high = glm::clamp(shadowLean * top, Vec2(-kShadowMaxLean), Vec2(kShadowMaxLean));
    const Vec2 mid = (low + high) * 0.5f, half = (high - low) * 0.5f;
    if (fade > 0.f && g.radius > 0.f && g.darkness > 0.f)
      shadows.push_back({g.feet.x + mid.x, g.feet.z + mid.y, g.radius, kShadowDarkness * fade * std::min(1.f, g.darkness),
                         half.x, half.y});
  }
  std::sort(keys.begin(), keys.end());

  instances.resize(keys.size());
  batches.clear();
  uint64_t prevKey = ~0ull;
  for (size_t k = 0; k < keys.size(); ++k) {
    const MeshInstance& m = meshList[keys[k] & 0xFFFFFFFFu];
    MeshInstanceData& d = instances[k];
    std::memcpy(d.world, &m.world[0][0], sizeof(d.world));
    CopyColor(d.color, m.color);
    CopyColor(d.rim, m.rimColor);
    d.uv[0] = m.textureOffset.x;
    d.uv[1] = m.textureOffset.y;
    d.uv[2] = m.textureScale.x;
    d.uv[3] = m.textureScale.y;
    d.params[0] = m.unlit ? 1.f : 0.f;
    d.params[1] = d.params[2] = d.params[3] = 0;
    const uint8_t props = meshProps[keys[k] & 0xFFFFFFFFu];
    const uint64_t batchKey = (keys[k] >> 63) << 40 | static_cast<uint64_t>(props) << 32 | m.texture;
    if (batchKey != prevKey) {
      Batch b;
      b.first = static_cast<uint32_t>(k);
      b.mesh = props & 0x1F;
      b.mirrored = (props >> 5) & 1;
      b.transparent = keys[k] >> 63;
      BeginGl();
      b.texture = Texture(m.texture, store);
      BeginFill();
      batches.push_back(b);
      prevKey = batchKey;
    }
    ++batches.back().count;
  }
  stats.meshInstances = static_cast<int>(instances.size());
  stats.shadows = static_cast<int>(shadows.size());
}

void GlRenderer::Impl::DrawMeshBatches(bool transparentPass, const Mat4& viewProj, const DrawList& list, int width,
                                       int height) {
  bool any = false;
  for (const Batch& b : batches) any |= b.transparent == transparentPass;
  if (!any) return;
  const Vec3 dir = SafeNormalize(list.light.direction);
  const Vec3 toLight = dir == Vec3(0) ? Vec3(0, 1, 0) : -dir;
  const Vec3 light = Vec3(list.light.color) * list.light.intensity;
  const CameraView& cam = list.camera;
  for (const Program* p : {&meshProgram, &plainMeshProgram}) {
    glUseProgram(p->id);
    glUniformMatrix4fv(p->viewProj, 1, GL_FALSE, &viewProj[0][0]);
    glUniform3f(p->toLight, toLight.x, toLight.y, toLight.z);
    glUniform3f(p->lightColor, light.x, light.y, light.z);
    glUniform3f(p->ambient, list.ambient.r, list.ambient.g, list.ambient.b);
    p->SetFog(cam);
    glUniform3f(p->vignette, std::clamp(cam.vignette, 0.f, 1.f), 2.f / static_cast<float>(width),
                2.f / static_cast<float>(height));
  }
  GLuint current = plainMeshProgram.id;
  glActiveTexture(GL_TEXTURE0);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
  const auto stride = static_cast<GLsizei>(sizeof(MeshInstanceData));
  for (const Batch& b : batches) {
    if (b.transparent != transparentPass) continue;
    const GpuMesh& g = meshes[b.mesh / kLods][b.mesh % kLods];
    glBindVertexArray(g.vao);
    // GL 3.3 / ES 3.0 have no base instance: point the instance attributes at the batch.
    const size_t base = static_cast<size_t>(b.first) * sizeof(MeshInstanceData);
    for (GLuint i = 0; i < 4; ++i) {
      glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(base + offsetof(MeshInstanceData, world) + i * 16));
      glVertexAttribDivisor(3 + i, 1);
    }
    const size_t fields[4] = {offsetof(MeshInstanceData, color), offsetof(MeshInstanceData, rim),
                              offsetof(MeshInstanceData, uv), offsetof(MeshInstanceData, params)};
    for (GLuint i = 0; i < 4; ++i) {
      glVertexAttribPointer(7 + i, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(base + fields[i]));
      glVertexAttribDivisor(7 + i, 1);
    }
    // Mirrored transforms flip the winding (see the culling note in Draw).
    glFrontFace(b.mirrored ? GL_CCW : GL_CW);
    const GLuint program = b.texture == white ? plainMeshProgram.id : meshProgram.id;
    if (program != current) glUseProgram(current = program);
    glBindTexture(GL_TEXTURE_2D, b.texture);
    glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_SHORT, nullptr, static_cast<GLsizei>(b.count));
    ++stats.drawCalls;
  }
  glFrontFace(GL_CW);
}

void GlRenderer::Impl::DrawShadows(const Mat4& viewProj) {
  if (shadows.empty()) return;
  Upload(GL_ARRAY_BUFFER, shadowVbo, shadowCap, shadows.data(), shadows.size() * sizeof(ShadowData));
  glUseProgram(shadowProgram.id);
  glUniformMatrix4fv(shadowProgram.viewProj, 1, GL_FALSE, &viewProj[0][0]);
  glBindVertexArray(shadowVao);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1.f, -2.f);
  glEnable(GL_BLEND);
  const auto n = static_cast<GLsizei>(shadows.size());
  if (destAlphaShadows) {
    // Overlapping discs (a character's limbs) should merge, not stack: collect the lightest
    // light left per pixel (1 - darkness, the smallest wins) in destination alpha, opaque (1)
    // everywhere before, then darken the colour by it once and write the alpha back to 1 under
    // the discs alone, so the frame needs no alpha clear.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    glBlendEquation(GL_MIN);
    glUniform2f(shadowProgram.alphaMap, 1.f, -1.f);
    glDrawArraysInstanced(GL_TRIANGLE_FAN, 0, 4, n);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFuncSeparate(GL_ZERO, GL_DST_ALPHA, GL_ONE, GL_ZERO);
    glUniform2f(shadowProgram.alphaMap, 1.f, 0.f);
    glDrawArraysInstanced(GL_TRIANGLE_FAN, 0, 4, n);
    stats.drawCalls += 2;
  } else {
    glUniform2f(shadowProgram.alphaMap, 0.f, 1.f);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArraysInstanced(GL_TRIANGLE_FAN, 0, 4, n);
    ++stats.drawCalls;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glEnable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
}

}  // namespace bl
