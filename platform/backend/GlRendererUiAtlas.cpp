// The UI's sprites packed into shared atlas pages, so that the HUD's panels, icons and plain
// quads draw from one texture and merge into a few draw calls. A page is a grid of cells, each a
// sprite with its edge pixels repeated into a gutter around it (clamping, and mipmaps a few levels
// down, never reach a neighbour); the first cell is white, for plain quads.
#include <algorithm>
#include <cstring>

#include "platform/backend/GlRenderer_internal.h"

namespace bl {

GLuint GlRenderer::Impl::NewAtlasPage() {
  AtlasPage page;
  glGenTextures(1, &page.texture);
  glBindTexture(GL_TEXTURE_2D, page.texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  // Clear, with the white cell in the corner (the same texel as a text page's white block).
  atlasPixels.assign(static_cast<size_t>(kAtlasWidth) * kAtlasHeight * 4, 0);
  for (int y = 0; y < kAtlasCell; ++y)
    std::fill_n(atlasPixels.begin() + static_cast<ptrdiff_t>(y) * kAtlasWidth * 4, kAtlasCell * 4, uint8_t{255});
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kAtlasWidth, kAtlasHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, atlasPixels.data());
  atlasPixels.clear();
  atlasPixels.shrink_to_fit();  // a page's worth of scratch is not kept; a cell's is
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, kAtlasLevels);
  page.used = 1;  // the white cell
  page.dirty = true;
  atlasPages.push_back(page);
  return page.texture;
}

GLuint GlRenderer::Impl::AtlasWhite() {
  if (atlasPages.empty()) NewAtlasPage();
  return atlasPages.front().texture;
}

bool GlRenderer::Impl::IsAtlasPage(GLuint texture) const {
  for (const AtlasPage& p : atlasPages)
    if (p.texture == texture) return true;
  return false;
}

GLuint GlRenderer::Impl::AtlasSprite(TextureId id, const TextureStore& store, Vec2& uvA, Vec2& uvB) {
  if (id == 0) return 0;
  // Coordinates outside the image would repeat or clamp: only the atlas-free texture does that.
  const Vec2 lo = glm::min(uvA, uvB), hi = glm::max(uvA, uvB);
  if (lo.x < 0.f || lo.y < 0.f || hi.x > 1.f || hi.y > 1.f) return 0;
  const Bitmap* img = store.Get(id);
  if (!img || img->repeat || !img->smooth || img->width > kAtlasSprite || img->height > kAtlasSprite ||
      img->width <= 0 || img->height <= 0 || img->rgba.size() < static_cast<size_t>(img->width) * img->height * 4)
    return 0;
  if (id >= atlasSlots.size()) atlasSlots.resize(id + 1);
  AtlasSlot& slot = atlasSlots[id];
  if (slot.page < 0) {
    if (atlasPages.empty() || atlasPages.back().used == kAtlasColumns * kAtlasRows) NewAtlasPage();
    AtlasPage& page = atlasPages.back();
    slot.page = static_cast<int32_t>(atlasPages.size() - 1);
    slot.x = (page.used % kAtlasColumns) * kAtlasCell + kAtlasGutter;
    slot.y = (page.used / kAtlasColumns) * kAtlasCell + kAtlasGutter;
    ++page.used;
  }
  if (slot.version != img->version || slot.source != img) {
    // The sprite with its edges repeated into the gutter, uploaded in one go.
    const int w = img->width, h = img->height, side = kAtlasSprite + 2 * kAtlasGutter;
    atlasPixels.resize(static_cast<size_t>(side) * side * 4);
    for (int y = 0; y < side; ++y) {
      const int sy = std::clamp(y - kAtlasGutter, 0, h - 1);
      for (int x = 0; x < side; ++x) {
        const int sx = std::clamp(x - kAtlasGutter, 0, w - 1);
        std::memcpy(&atlasPixels[(static_cast<size_t>(y) * side + x) * 4], &img->rgba[(static_cast<size_t>(sy) * w + sx) * 4], 4);
      }
    }
    AtlasPage& page = atlasPages[static_cast<size_t>(slot.page)];
    glBindTexture(GL_TEXTURE_2D, page.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexSubImage2D(GL_TEXTURE_2D, 0, slot.x - kAtlasGutter, slot.y - kAtlasGutter, side, side, GL_RGBA,
                    GL_UNSIGNED_BYTE, atlasPixels.data());
    page.dirty = true;
    slot.version = img->version;
    slot.source = img;
  }
  const Vec2 origin(static_cast<float>(slot.x), static_cast<float>(slot.y));
  const Vec2 size(static_cast<float>(img->width), static_cast<float>(img->height));
  const Vec2 page(static_cast<float>(kAtlasWidth), static_cast<float>(kAtlasHeight));
  uvA = (origin + uvA * size) / page;
  uvB = (origin + uvB * size) / page;
  return atlasPages[static_cast<size_t>(slot.page)].texture;
}

void GlRenderer::Impl::FinishAtlas() {
  for (AtlasPage& p : atlasPages) {
    if (!p.dirty) continue;
    glBindTexture(GL_TEXTURE_2D, p.texture);
    glGenerateMipmap(GL_TEXTURE_2D);
    p.dirty = false;
  }
}

}  // namespace bl
