// Geometry built on the CPU each frame and drawn in order: ribbons (line strips), camera-facing
// billboards, then the UI's quads and texts in window pixels.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "platform/backend/GlRenderer_internal.h"
#include "platform/core/Log.h"

namespace bl {

// Turns a DrawList into CPU arrays plus a list of batches (texture, first, count), then uploads
// them and issues one GL draw per batch. DrawLines, DrawBillboards and DrawUi each call their Fill
// function first. The Fills reuse members such as vertices and batches, so a result must be drawn
// before the next Fill clears it. Ribbons and UI share colorVao and colorProgram and end in
// DrawColorBatches, while billboards are instanced squares. BuildLinesBillboardsUi needs the
// cornerVbo that BuildMeshes creates, so it has to run after it.
void GlRenderer::Impl::BuildLinesBillboardsUi() {
  glGenVertexArrays(1, &billboardVao);
  glGenBuffers(1, &billboardVbo);
  glBindVertexArray(billboardVao);
  glBindBuffer(GL_ARRAY_BUFFER, cornerVbo);
  Attrib(0, 2, 2 * sizeof(float), 0, 0);
  glBindBuffer(GL_ARRAY_BUFFER, billboardVbo);
  // Four floats are read starting at pos, so size must directly follow pos in BillboardData; the
  // shader gets it as iPosSize.w.
  Attrib(1, 4, sizeof(BillboardData), offsetof(BillboardData, pos), 1);
  Attrib(2, 4, sizeof(BillboardData), offsetof(BillboardData, color), 1);

  glGenVertexArrays(1, &colorVao);
  glGenBuffers(1, &colorVbo);
  glGenBuffers(1, &colorIbo);
  glGenBuffers(1, &quadIbo);
  // No element buffer is attached here, because ribbons draw with colorIbo and the UI with
  // quadIbo; DrawColorBatches binds the right one.
  glBindVertexArray(colorVao);
  glBindBuffer(GL_ARRAY_BUFFER, colorVbo);
  Attrib(0, 3, sizeof(ColorVertex), offsetof(ColorVertex, pos), 0);
  Attrib(1, 2, sizeof(ColorVertex), offsetof(ColorVertex, uv), 0);
  Attrib(2, 4, sizeof(ColorVertex), offsetof(ColorVertex, color), 0);
}

// Widens each strip into two vertices per point and two triangles per segment: 3 points give 4
// triangles, so 6 vertices and 12 indices. Only strips that are neighbours in sortingOrder can
// share a batch, which keeps the drawing order intact.
void GlRenderer::Impl::FillLines(const DrawList& list, const TextureStore& store, const Vec3& viewDir,
                                 bool perspective) {
  vertices.clear();
  indices.clear();
  batches.clear();
  order.clear();
  for (uint32_t i = 0; i < list.lines.size(); ++i) order.push_back(i);
  // std::sort with the index as tie-break: stable without stable_sort's temporary buffer.
  std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    const int oa = list.lines[a].sortingOrder, ob = list.lines[b].sortingOrder;
    return oa != ob ? oa < ob : a < b;
  });
  for (uint32_t li : order) {
    const LineStrip& s = list.lines[li];
    if (s.pointCount < 2) continue;
    // Checked before a pointer into linePoints is formed. The flag limits the warning to the first
    // bad strip, while each bad strip is still skipped.
    if (static_cast<size_t>(s.firstPoint) + s.pointCount > list.linePoints.size()) {
      if (!reportedBadStrip) Log::Warning("BACKEND", "line strip points out of range, skipping it");
      reportedBadStrip = true;
      continue;
    }
    const Vec3* p = list.linePoints.data() + s.firstPoint;
    // The full length is needed before any vertex is made, since width and stretched UVs depend on
    // the fraction travelled.
    float total = 0;
    for (uint32_t k = 1; k < s.pointCount; ++k) total += glm::length(p[k] - p[k - 1]);
    const auto firstVertex = static_cast<uint32_t>(vertices.size());
    const Vec3 normal = SafeNormalize(s.alignNormal);
    float along = 0;
    for (uint32_t k = 0; k < s.pointCount; ++k) {
      if (k > 0) along += glm::length(p[k] - p[k - 1]);
      // The direction runs from the previous point to the next, clamped at the ends. With 3
      // points, the middle one uses p[2] - p[0] and the last uses p[2] - p[1], so joints bend
      // evenly and both segments share their vertices.
      const Vec3 tangent = SafeNormalize(p[std::min(k + 1, s.pointCount - 1)] - p[k > 0 ? k - 1 : 0]);
      // The ribbon turns its flat side along this vector: a fixed normal, the direction to the eye
      // from this point, or one shared direction when there is no perspective.
      const Vec3 facing = s.alignToZ ? normal
                          : perspective ? SafeNormalize(list.camera.position - p[k])
                                        : -viewDir;
      Vec3 side = SafeNormalize(glm::cross(tangent, facing));
      // The cross product vanishes when the ribbon runs straight along facing. Another axis then
      // gives it a width, and kRight replaces kUp for steep tangents, which would be nearly
      // parallel to kUp. If the tangent itself is zero, side stays zero and the ribbon has no
      // width at this point.
      if (side == Vec3(0)) side = SafeNormalize(glm::cross(tangent, std::abs(tangent.y) < 0.9f ? kUp : kRight));
      const float t = total > 0 ? along / total : 0.f;
      // Width is interpolated by distance, not by point number: from 2 to 1 at t = 0.5 the full
      // width is 1.5 and half is 0.75.
      const float half = 0.5f * (s.startWidth + (s.endWidth - s.startWidth) * t);
      // Tiled ribbons advance u by world distance, so a strip of length 5 runs from 0 to 5;
      // otherwise it is stretched from 0 to 1.
      const float u = (s.tileTexture ? along : t) + s.textureOffset.x;
      for (int edge = 0; edge < 2; ++edge) {
        const Vec3 q = p[k] + side * (edge ? -half : half);
        vertices.push_back({{q.x, q.y, q.z}, {u, static_cast<float>(edge) + s.textureOffset.y},
                            {s.color.r, s.color.g, s.color.b, s.color.a}});
      }
    }
    const auto firstIndex = static_cast<uint32_t>(indices.size());
    for (uint32_t k = 0; k + 1 < s.pointCount; ++k) {
      // Two vertices per point: with firstVertex 10 and k = 1, a is 12 and the triangles are 12,
      // 13, 14 and 13, 15, 14.
      const uint32_t a = firstVertex + k * 2;
      indices.insert(indices.end(), {a, a + 1, a + 2, a + 1, a + 3, a + 2});
    }
    BeginGl();
    const GLuint tex = Texture(s.texture, store);
    BeginFill();
    // Indices of successive strips are contiguous, so a strip with the same texture only needs to
    // raise the previous batch's count.
    if (batches.empty() || batches.back().texture != tex) batches.push_back({tex, firstIndex, 0});
    batches.back().count += static_cast<uint32_t>(indices.size() - firstIndex);
  }
}

void GlRenderer::Impl::DrawLines(const DrawList& list, const TextureStore& store, const Mat4& viewProj,
                                 const Vec3& viewDir, bool perspective) {
  BeginFill();
  FillLines(list, store, viewDir, perspective);
  BeginGl();
  if (!indices.empty()) {
    glUseProgram(colorProgram.id);
    glUniformMatrix4fv(colorProgram.viewProj, 1, GL_FALSE, &viewProj[0][0]);
    // The element buffer binding belongs to the bound vertex array: bind ours first, or the
    // upload replaces the index buffer of whichever mesh was drawn last.
    glBindVertexArray(colorVao);
    Upload(GL_ARRAY_BUFFER, colorVbo, colorVboCap, vertices.data(), vertices.size() * sizeof(ColorVertex));
    Upload(GL_ELEMENT_ARRAY_BUFFER, colorIbo, colorIboCap, indices.data(), indices.size() * sizeof(uint32_t));
    DrawColorBatches(colorIbo);
  }
}

// Draws whatever batches currently holds; first and count are in indices, not vertices. The caller
// must have uploaded colorVbo and the given index buffer already.
void GlRenderer::Impl::DrawColorBatches(GLuint indexBuffer) {
  glBindVertexArray(colorVao);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
  for (const Batch& b : batches) {
    glBindTexture(GL_TEXTURE_2D, b.texture);
    // The last argument is a byte offset into the bound element buffer: first = 12 becomes 48.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.count), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<size_t>(b.first) * sizeof(uint32_t)));
    ++stats.drawCalls;
  }
}

// Sorts 64-bit keys whose low 32 bits are the billboard's index, so one plain sort gives the
// order, breaks ties by list position and leads back to the source item.
void GlRenderer::Impl::FillBillboards(const DrawList& list, const TextureStore& store, const Vec3& camForward) {
  batches.clear();
  keys.clear();
  billboards.clear();
  // Blended ones back to front; additive ones after them, by texture (their sum has no order).
  for (uint32_t i = 0; i < list.billboards.size(); ++i) {
    const Billboard& b = list.billboards[i];
    if (b.additive) {
      // The top bit puts additive billboards after all blended ones. Dropping the texture's
      // highest bit affects only the grouping, as batches compare the real GL texture.
      keys.push_back(1ull << 63 | static_cast<uint64_t>(b.texture & 0x7FFFFFFF) << 32 | i);
    } else {
      const float depth = glm::dot(b.position - list.camera.position, camForward);
      uint32_t u;
      std::memcpy(&u, &depth, sizeof(u));
      // Makes the float's bits sort as an unsigned integer: positive values get the top bit set,
      // negative ones are inverted so that more negative is smaller. 1.0 becomes 0xBF800000, 2.0
      // becomes 0xC0000000 and -1.0 becomes 0x407FFFFF.
      u = (u & 0x80000000u) ? ~u : (u | 0x80000000u);
      // The shift leaves 31 bits, keeping bit 63 clear, and the subtraction reverses the order.
      // Depth 2 gives 0x1FFFFFFF and depth 1 gives 0x203FFFFF, so the farther one is drawn first.
      keys.push_back(static_cast<uint64_t>(0x7FFFFFFFu - (u >> 1)) << 32 | i);
    }
  }
  std::sort(keys.begin(), keys.end());
  for (const uint64_t key : keys) {
    const Billboard& b = list.billboards[key & 0xFFFFFFFFu];
    billboards.push_back({{b.position.x, b.position.y, b.position.z}, b.size, {b.color.r, b.color.g, b.color.b, b.color.a}});
    BeginGl();
    const GLuint tex = Texture(b.texture, store);
    BeginFill();
    // The blend mode is compared as well, since one texture may be used by both kinds and a draw
    // call has a single blend function.
    if (batches.empty() || batches.back().texture != tex || batches.back().transparent != b.additive) {
      Batch batch;
      batch.texture = tex;
      batch.first = static_cast<uint32_t>(billboards.size() - 1);
      batch.transparent = b.additive;  // here: the additive flag
      batches.push_back(batch);
    }
    ++batches.back().count;
  }
}

// Ordinary alpha blending must already be set on entry: the loop changes the blend function only
// when the mode changes, and it starts from non-additive.
void GlRenderer::Impl::DrawBillboards(const DrawList& list, const TextureStore& store, const Mat4& viewProj,
                                      const Vec3& camRight, const Vec3& camUp, const Vec3& camForward) {
  BeginFill();
  FillBillboards(list, store, camForward);
  BeginGl();
  glUseProgram(billboardProgram.id);
  glUniformMatrix4fv(billboardProgram.viewProj, 1, GL_FALSE, &viewProj[0][0]);
  glUniform3f(billboardProgram.camRight, camRight.x, camRight.y, camRight.z);
  glUniform3f(billboardProgram.camUp, camUp.x, camUp.y, camUp.z);
  billboardProgram.SetFog(list.camera);
  // A program keeps its uniforms between frames, so the value left by the last additive batch has
  // to be reset.
  glUniform1f(billboardProgram.additive, 0.f);
  Upload(GL_ARRAY_BUFFER, billboardVbo, billboardCap, billboards.data(),
         billboards.size() * sizeof(BillboardData));
  glBindVertexArray(billboardVao);
  bool additive = false;
  for (const Batch& b : batches) {
    // The sort puts additive batches last, so this switch happens at most once per call.
    if (b.transparent != additive) {
      additive = b.transparent;
      // Additive: colour * alpha added; destination alpha (shadow scratch) untouched.
      if (additive) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
      else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      glUniform1f(billboardProgram.additive, additive ? 1.f : 0.f);
    }
    glBindTexture(GL_TEXTURE_2D, b.texture);
    // Corners come from the shared square; per-instance data starts at the batch.
    glBindBuffer(GL_ARRAY_BUFFER, billboardVbo);
    // The instance attributes are moved to the batch's first record, because the instanced draw
    // starts counting at zero. The pointers refer to the buffer bound at that moment, hence the
    // bind of billboardVbo just before.
    const size_t base = static_cast<size_t>(b.first) * sizeof(BillboardData);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(BillboardData),
                          reinterpret_cast<const void*>(base + offsetof(BillboardData, pos)));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(BillboardData),
                          reinterpret_cast<const void*>(base + offsetof(BillboardData, color)));
    glDrawArraysInstanced(GL_TRIANGLE_FAN, 0, 4, static_cast<GLsizei>(b.count));
    ++stats.drawCalls;
  }
  if (additive) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// Appends one rectangle with opposite corners a and b, then extends the last batch or opens a new
// one. A white quad, a text from a shared page and another white quad end as one batch of 18
// indices using the page's texture.
void GlRenderer::Impl::PushQuad(GLuint tex, Vec2 a, Vec2 b, Vec2 uvA, Vec2 uvB, const Color& c, bool atlas) {
  const auto quad = static_cast<uint32_t>(vertices.size() / 4);
  const float col[4] = {c.r, c.g, c.b, c.a};
  const ColorVertex v[4] = {{{a.x, a.y, 0}, {uvA.x, uvA.y}, {col[0], col[1], col[2], col[3]}},
                            {{b.x, a.y, 0}, {uvB.x, uvA.y}, {col[0], col[1], col[2], col[3]}},
                            {{b.x, b.y, 0}, {uvB.x, uvB.y}, {col[0], col[1], col[2], col[3]}},
                            {{a.x, b.y, 0}, {uvA.x, uvB.y}, {col[0], col[1], col[2], col[3]}}};
  vertices.insert(vertices.end(), v, v + 4);
  // Consecutive items with the same texture share a draw call. Plain quads sample a white texel,
  // which the white texture and every text page have at the same spot: they join a text page's
  // batch, and a batch of plain quads becomes the page's when a text follows.
  const bool plain = tex == white;
  if (!batches.empty()) {
    Batch& last = batches.back();
    if (last.texture == tex || (plain && last.atlas)) {
      last.count += 6;
      return;
    }
    if (atlas && last.texture == white) {
      last.texture = tex;
      last.atlas = true;
      last.count += 6;
      return;
    }
  }
  Batch batch;
  batch.texture = tex;
  // Works because vertices holds nothing but quads and the index buffer has six entries for each
  // in order: the third quad starts at index 12.
  batch.first = quad * 6;
  batch.count = 6;
  batch.atlas = atlas;
  batches.push_back(batch);
}

void GlRenderer::Impl::FillUi(const DrawList& list, const TextureStore& store, Vec2 scale) {
  vertices.clear();
  batches.clear();
  uiDraws.clear();
  stats.uiQuads = 0;
  stats.texts = 0;
  const Vec2 frame = Vec2(static_cast<float>(list.viewportWidth), static_cast<float>(list.viewportHeight)) * scale;
  for (uint32_t n = 0; n < list.uiOrder.size(); ++n) {
    const UiItem& item = list.uiOrder[n];
    if (item.kind == UiItem::Kind::Quad) {
      if (item.index >= list.uiQuads.size()) {
        if (!reportedBadUiItem) Log::Warning("BACKEND", "UI item points past the quad list, skipping it");
        reportedBadUiItem = true;
        continue;
      }
      const UiQuad& q = list.uiQuads[item.index];
      Vec2 a = q.min, b = q.max, uvA = q.uvMin, uvB = q.uvMax;
      const float fill = std::clamp(q.fillAmount, 0.f, 1.f);
      if (fill < 1.f) {
        if (q.fillVertical) {
          a.y = b.y - (b.y - a.y) * fill;
          uvA.y = uvB.y - (uvB.y - uvA.y) * fill;
        } else {
          b.x = a.x + (b.x - a.x) * fill;
          uvB.x = uvA.x + (uvB.x - uvA.x) * fill;
        }
      }
      // Clip on the CPU (keeping the UVs in step) so clipped quads still batch.
      const Vec2 ca = glm::max(a, q.clipMin), cb = glm::min(b, q.clipMax);
      if (!(cb.x > ca.x && cb.y > ca.y)) continue;
      const Vec2 size = b - a;
      const Vec2 t0 = (ca - a) / size, t1 = (cb - a) / size;
      const Vec2 uvSpan = uvB - uvA;
      UiDraw d;
      d.a = ca * scale;
      d.b = cb * scale;
      d.uvA = uvA + uvSpan * t0;
      d.uvB = uvA + uvSpan * t1;
      d.color = q.color;
      d.index = n;
      BeginGl();
      if (const GLuint page = AtlasSprite(q.texture, store, d.uvA, d.uvB)) {
        d.texture = page;
        d.atlas = true;
      } else {
        d.texture = Texture(q.texture, store);
      }
      BeginFill();
      if (d.texture == white) d.uvA = d.uvB = Vec2(kWhiteUv);
      uiDraws.push_back(d);
      ++stats.uiQuads;
    } else {
      if (item.index >= list.uiTexts.size()) {
        if (!reportedBadUiItem) Log::Warning("BACKEND", "UI item points past the text list, skipping it");
        reportedBadUiItem = true;
        continue;
      }
      const UiText& t = list.uiTexts[item.index];
      const float size = t.pixelSize * scale.y;
      if (t.text.empty() || !(t.color.a > 0.f) || !(size >= 0.5f && size < 4096.f)) continue;  // NaN fails too
      const int px = static_cast<int>(std::lround(size));
      if (px <= 0) continue;
      const int align = t.align == TextAlign::Left ? 0 : t.align == TextAlign::Center ? 1 : 2;
      BeginGl();
      const TextEntry* e = Text(t.text, px, t.bold, align);
      BeginFill();
      if (!e) continue;
      const Vec2 lo = t.min * scale, hi = t.max * scale;
      const auto w = static_cast<float>(e->width), h = static_cast<float>(e->height);
      float x = align == 0 ? lo.x : align == 1 ? (lo.x + hi.x - w) * 0.5f : hi.x - w;
      float y = (lo.y + hi.y - h) * 0.5f;
      // Whole pixels: the glyph image then maps texel to pixel and stays sharp.
      x = std::round(x);
      y = std::round(y);
      UiDraw d;
      d.a = {x, y};
      d.b = {x + w, y + h};
      d.uvA = e->uvMin;
      d.uvB = e->uvMax;
      d.color = t.color;
      d.texture = e->texture;
      d.index = n;
      d.atlas = !pages[static_cast<size_t>(e->page)].single;
      uiDraws.push_back(d);
      ++stats.texts;
    }
  }
  BeginGl();
  FinishAtlas();
  BeginFill();
  OrderUi();
  for (uint32_t i : uiOrder) {
    const UiDraw& d = uiDraws[i];
    PushQuad(d.texture, d.a, d.b, d.uvA, d.uvB, d.color, d.atlas);
  }
  if (list.screenFade.a > 0.f) PushQuad(white, {0, 0}, frame, Vec2(kWhiteUv), Vec2(kWhiteUv), list.screenFade);
  const size_t quads = vertices.size() / 4;
  if (quadIndices.size() < quads * 6) {
    const size_t have = quadIndices.size() / 6, want = std::max<size_t>(quads, have * 2);
    for (size_t q = have; q < want; ++q) {
      const auto v = static_cast<uint32_t>(q * 4);
      quadIndices.insert(quadIndices.end(), {v, v + 1, v + 2, v, v + 2, v + 3});
    }
  }
}

// A quad's layer is the highest among the earlier quads it overlaps, one higher over a quad of
// another texture; sorting by layer, then texture, then list order keeps every overlapping pair
// in order (a later one is on a higher layer, or on the same one with the same texture) and
// groups the rest by texture. Plain quads (white) sample a white texel every atlas has: they sort
// as the first atlas page's, and join whichever batch they land in.
void GlRenderer::Impl::OrderUi() {
  uiOrder.resize(uiDraws.size());
  for (uint32_t i = 0; i < uiOrder.size(); ++i) uiOrder[i] = i;
  // A HUD has a hundred quads or so, a page of lists a few hundred; past this many the pairs
  // cost more than the draw calls they save.
  constexpr size_t kMaxReordered = 512;
  if (uiDraws.size() > kMaxReordered) return;
  const GLuint plainKey = atlasPages.empty() ? white : atlasPages.front().texture;
  auto key = [&](const UiDraw& d) { return d.texture == white ? plainKey : d.texture; };
  for (size_t i = 0; i < uiDraws.size(); ++i) {
    UiDraw& d = uiDraws[i];
    const GLuint k = key(d);
    uint32_t depth = 0;
    for (size_t j = 0; j < i; ++j) {
      const UiDraw& e = uiDraws[j];
      if (e.b.x <= d.a.x || e.a.x >= d.b.x || e.b.y <= d.a.y || e.a.y >= d.b.y) continue;
      depth = std::max(depth, e.depth + (key(e) == k ? 0u : 1u));
    }
    d.depth = depth;
  }
  std::sort(uiOrder.begin(), uiOrder.end(), [&](uint32_t x, uint32_t y) {
    const UiDraw &a = uiDraws[x], &b = uiDraws[y];
    if (a.depth != b.depth) return a.depth < b.depth;
    const GLuint ka = key(a), kb = key(b);
    return ka != kb ? ka < kb : x < y;
  });
}

// Window pixels, origin top-left, in list order.
void GlRenderer::Impl::DrawUi(const DrawList& list, const TextureStore& store, int width, int height) {
  // Ratio of window to layout size; an empty viewport falls back to 1 instead of dividing by zero.
  const Vec2 scale{list.viewportWidth > 0 ? static_cast<float>(width) / list.viewportWidth : 1.f,
                   list.viewportHeight > 0 ? static_cast<float>(height) / list.viewportHeight : 1.f};
  BeginFill();
  FillUi(list, store, scale);
  BeginGl();
  if (!vertices.empty()) {
    Mat4 ortho(1.f);
    // Maps x from 0..width to -1..1 and y from 0..height to 1..-1, the negative factor making y
    // grow downwards. In a window 800 wide, x = 400 lands at 0.
    ortho[0][0] = 2.f / width;
    ortho[1][1] = -2.f / height;
    ortho[3][0] = -1.f;
    ortho[3][1] = 1.f;
    glUseProgram(colorProgram.id);
    glUniformMatrix4fv(colorProgram.viewProj, 1, GL_FALSE, &ortho[0][0]);
    glBindVertexArray(colorVao);  // before the element upload, as in DrawLines
    Upload(GL_ARRAY_BUFFER, colorVbo, colorVboCap, vertices.data(), vertices.size() * sizeof(ColorVertex));
    const size_t quadIndexBytes = quadIndices.size() * sizeof(uint32_t);
    // A quad's indices do not change once written, so another upload is needed only when the list
    // outgrows the buffer.
    if (quadIndexBytes > quadIboCap) Upload(GL_ELEMENT_ARRAY_BUFFER, quadIbo, quadIboCap, quadIndices.data(), quadIndexBytes);
    const int before = stats.drawCalls;
    DrawColorBatches(quadIbo);
    stats.uiDrawCalls = stats.drawCalls - before;
  }
}

}  // namespace bl
