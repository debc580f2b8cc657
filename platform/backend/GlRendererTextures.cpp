// Images from the TextureStore uploaded once per version, the plain white texture, and the
// cache of rasterised texts (least recently used go first).
#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/backend/GlRenderer_internal.h"
#include "platform/core/Log.h"

namespace bl {

namespace {

// Packs a UTF-8 string, pixel size, style and alignment into a cache key; equal keys are still
// confirmed against the stored string.
uint64_t TextKey(std::string_view s, int size, bool bold, int align) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  h ^= static_cast<uint64_t>(size) * 0x9E3779B97F4A7C15ull;
  h ^= (static_cast<uint64_t>(bold) << 1 | static_cast<uint64_t>(align) << 2) * 0xC2B2AE3D27D4EB4Full;
  return h;
}

}  // namespace

GLuint GlRenderer::Impl::Texture(TextureId id, const TextureStore& store) {
  if (id == 0) return white;
  if (id >= textures.size()) textures.resize(id + 1);
  GpuTexture& t = textures[id];
  const Bitmap* img = store.Get(id);
  if (!img) {
    if (!t.reported) Log::Warning("BACKEND", "texture id ", id, " is not in the store, drawing plain colour");
    t.reported = true;
    return white;
  }
  const bool same = t.version == img->version && t.source == img && t.name == img->name;
  if (same && t.id) return t.id;
  if (same && t.reported) return white;  // known broken image, already logged
  t.source = img;
  t.name = img->name;
  t.version = img->version;
  const size_t need = static_cast<size_t>(std::max(img->width, 0)) * std::max(img->height, 0) * 4;
  if (img->width <= 0 || img->height <= 0 || img->rgba.size() < need) {
    Log::Warning("BACKEND", "texture '", img->name, "' has ", img->rgba.size(), " bytes for ", img->width, "x",
                 img->height, ", drawing plain colour");
    t.reported = true;
    if (t.id) glDeleteTextures(1, &t.id);
    t.id = 0;
    return white;
  }
  t.reported = false;
  if (!t.id) glGenTextures(1, &t.id);
  glBindTexture(GL_TEXTURE_2D, t.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img->width, img->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, img->rgba.data());
  const GLint wrap = img->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  if (img->smooth) {
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  } else {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  }
  return t.id;
}

const GlRenderer::Impl::TextEntry* GlRenderer::Impl::Text(const std::string& s, int size, bool bold, int align) {
  const uint64_t key = TextKey(s, size, bold, align);
  auto it = textIndex.find(key);
  if (it != textIndex.end()) {
    TextEntry& e = texts[it->second];
    if (e.size == size && e.bold == bold && e.align == align && e.text == s) {
      e.lastUsed = frame;
      return e.texture ? &e : nullptr;
    }
  }
  // Miss: rasterise into a free slot, the least recently used one, or a new one.
  int w = 0, h = 0;
  ++stats.textsRasterized;
  const bool ok = rasterizer->Rasterize(s, size, bold, align, textPixels, w, h);
  uint32_t slot;
  if (it != textIndex.end()) {
    slot = it->second;  // hash collision: the newer text takes the slot
  } else if (static_cast<int>(texts.size()) < textLimit) {
    slot = static_cast<uint32_t>(texts.size());
    texts.emplace_back();
  } else {
    slot = 0;
    for (uint32_t i = 1; i < texts.size(); ++i)
      if (texts[i].lastUsed < texts[slot].lastUsed) slot = i;
    if (texts[slot].lastUsed == frame) {
      // Every cached text is on screen this frame: grow rather than overwrite one in use.
      slot = static_cast<uint32_t>(texts.size());
      texts.emplace_back();
    } else {
      textIndex.erase(TextKey(texts[slot].text, texts[slot].size, texts[slot].bold, texts[slot].align));
    }
  }
  TextEntry& e = texts[slot];
  e.text = s;
  e.size = size;
  e.bold = bold;
  e.align = align;
  e.lastUsed = frame;
  e.width = ok ? w : 0;
  e.height = ok ? h : 0;
  textIndex[key] = slot;
  if (!ok) {
    if (e.texture) glDeleteTextures(1, &e.texture);
    e.texture = 0;
    return nullptr;
  }
  if (!e.texture) glGenTextures(1, &e.texture);
  glBindTexture(GL_TEXTURE_2D, e.texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, textPixels.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Drawn 1:1 at whole-pixel positions, so linear filtering samples texel centres exactly.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  return &e;
}

void GlRenderer::Impl::BuildWhiteTexture() {
  const uint8_t whitePixel[4] = {255, 255, 255, 255};
  glGenTextures(1, &white);
  glBindTexture(GL_TEXTURE_2D, white);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whitePixel);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

void GlRenderer::Impl::BuildVignetteTexture() {
  // Small and linearly filtered: stretched over the frame it stays smooth.
  constexpr int kSize = 64;
  std::vector<uint8_t> px(kSize * kSize * 4, 255);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const float u = (x + 0.5f) / kSize * 2.f - 1.f, v = (y + 0.5f) / kSize * 2.f - 1.f;
      // Clear in the middle, rising smoothly to full at the corners.
      const float r = std::sqrt(u * u + v * v) / std::sqrt(2.f);
      const float t = std::clamp((r - 0.45f) / 0.55f, 0.f, 1.f);
      px[(y * kSize + x) * 4 + 3] = static_cast<uint8_t>(std::lround(t * t * (3.f - 2.f * t) * 255.f));
    }
  glGenTextures(1, &vignette);
  glBindTexture(GL_TEXTURE_2D, vignette);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

}  // namespace bl
