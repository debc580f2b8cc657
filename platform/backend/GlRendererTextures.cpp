// Images from the TextureStore uploaded once per version, the plain white texture, and the
// cache of rasterised texts (least recently used go first).
#include <algorithm>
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

// Each GpuTexture remembers which image it was made from, and the upload is redone only when that
// no longer matches. Id 0, a missing image and a malformed one give white instead of an error.
GLuint GlRenderer::Impl::Texture(TextureId id, const TextureStore& store) {
  if (id == 0) return white;
  // Ids index the vector directly, so id 5 in an empty one makes six entries. Growing can move
  // them, which is why the reference is taken afterwards.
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
  // Recorded before the size check, so a broken image also matches on the next call and returns
  // white without a second warning.
  t.source = img;
  t.name = img->name;
  t.version = img->version;
  const size_t need = static_cast<size_t>(std::max(img->width, 0)) * std::max(img->height, 0) * 4;
  if (img->width <= 0 || img->height <= 0 || img->rgba.size() < need) {
    Log::Warning("BACKEND", "texture '", img->name, "' has ", img->rgba.size(), " bytes for ", img->width, "x",
                 img->height, ", drawing plain colour");
    t.reported = true;
    // Id 0 together with reported marks the image as broken; keeping the old id would make later
    // calls return the outdated upload.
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
    // This branch builds no mipmaps, while GL's default minifying filter reads them, so a filter
    // that uses only level 0 has to be set.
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
    if (e.live && e.size == size && e.bold == bold && e.align == align && e.text == s) {
      e.lastUsed = frame;
      if (e.page >= 0) pages[static_cast<size_t>(e.page)].lastUsed = frame;
      return e.texture ? &e : nullptr;
    }
  }
  // Miss: rasterise into a free slot, a new one, or the least recently used one.
  int w = 0, h = 0;
  ++stats.textsRasterized;
  const bool ok = rasterizer->Rasterize(s, size, bold, align, textPixels, w, h);
  uint32_t slot;
  if (it != textIndex.end()) {
    slot = it->second;  // hash collision: the newer text takes the slot
  } else if (!freeTexts.empty()) {
    slot = freeTexts.back();
    freeTexts.pop_back();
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
      // Its spot in the page stays taken until the page is wiped.
      textIndex.erase(TextKey(texts[slot].text, texts[slot].size, texts[slot].bold, texts[slot].align));
    }
  }
  int x = 0, y = 0;
  const int32_t page = ok ? PlaceText(w, h, x, y) : -1;
  TextEntry& e = texts[slot];
  e.text = s;
  e.size = size;
  e.bold = bold;
  e.align = align;
  e.lastUsed = frame;
  e.live = true;
  e.page = page;
  e.width = page >= 0 ? w : 0;
  e.height = page >= 0 ? h : 0;
  textIndex[key] = slot;
  if (page < 0) {
    e.texture = 0;
    return nullptr;
  }
  TextPage& p = pages[static_cast<size_t>(page)];
  p.lastUsed = frame;
  e.texture = p.texture;
  e.uvMin = {static_cast<float>(x) / p.width, static_cast<float>(y) / p.height};
  e.uvMax = {static_cast<float>(x + w) / p.width, static_cast<float>(y + h) / p.height};
  glBindTexture(GL_TEXTURE_2D, p.texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, textPixels.data());
  return &e;
}

int32_t GlRenderer::Impl::PlaceText(int w, int h, int& x, int& y) {
  constexpr int kGap = 1;  // clear texels between neighbours
  const bool single = w + kPageWhite + kGap > kPageSize || h + kPageWhite + kGap > kPageSize;
  int32_t wiped = -1;
  if (!single) {
    for (size_t i = 0; i < pages.size(); ++i) {
      TextPage& p = pages[i];
      if (p.single) continue;  // every size and style shares the pages: the UI's texts batch together
      if (p.penX + w > p.width) {  // next shelf
        p.shelfY += p.shelfHeight + kGap;
        p.shelfHeight = 0;
        p.penX = kPageWhite + kGap;
      }
      if (p.shelfY + h <= p.height) {
        x = p.penX;
        y = p.shelfY;
        p.penX += w + kGap;
        p.shelfHeight = std::max(p.shelfHeight, h);
        return static_cast<int32_t>(i);
      }
      if (wiped < 0 && p.lastUsed < frame) wiped = static_cast<int32_t>(i);
    }
  }
  if (wiped >= 0) {
    // Full, and nothing on it is on screen: start it over.
    ForgetPage(wiped);
    TextPage& p = pages[static_cast<size_t>(wiped)];
    p.penX = kPageWhite + kGap + w + kGap;
    p.shelfY = 0;
    p.shelfHeight = h;
    x = kPageWhite + kGap;
    y = 0;
    return wiped;
  }
  // A new page (reusing a wiped single page's slot when there is one).
  int32_t index = -1;
  for (size_t i = 0; i < pages.size(); ++i)
    if (pages[i].single && pages[i].lastUsed < frame) {
      ForgetPage(static_cast<int32_t>(i));
      glDeleteTextures(1, &pages[i].texture);
      index = static_cast<int32_t>(i);
      break;
    }
  if (index < 0) {
    index = static_cast<int32_t>(pages.size());
    pages.emplace_back();
  }
  TextPage& p = pages[static_cast<size_t>(index)];
  p = TextPage{};
  p.single = single;
  p.width = single ? w + kPageWhite + kGap : kPageSize;
  p.height = single ? std::max(h, kPageWhite) : kPageSize;
  p.lastUsed = frame;
  glGenTextures(1, &p.texture);
  glBindTexture(GL_TEXTURE_2D, p.texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  // Clear, so the gaps between texts stay clear; white in the corner block.
  pagePixels.resize(static_cast<size_t>(p.width) * p.height * 4);
  std::fill(pagePixels.begin(), pagePixels.end(), uint8_t{0});
  for (int r = 0; r < kPageWhite && r < p.height; ++r)
    std::fill_n(pagePixels.begin() + static_cast<ptrdiff_t>(r) * p.width * 4, kPageWhite * 4, uint8_t{255});
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, p.width, p.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pagePixels.data());
  pagePixels.clear();
  pagePixels.shrink_to_fit();  // pages are opened rarely: a page's worth of scratch is not kept
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Drawn 1:1 at whole-pixel positions, so linear filtering samples texel centres exactly.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  x = kPageWhite + kGap;
  y = 0;
  p.penX = x + w + kGap;
  p.shelfHeight = h;
  return index;
}

void GlRenderer::Impl::ForgetPage(int32_t page) {
  for (uint32_t i = 0; i < texts.size(); ++i) {
    TextEntry& e = texts[i];
    if (!e.live || e.page != page) continue;
    const auto at = textIndex.find(TextKey(e.text, e.size, e.bold, e.align));
    // The key is erased only while it still leads to this slot; an equal hash may have been handed
    // to another entry since.
    if (at != textIndex.end() && at->second == i) textIndex.erase(at);
    e.live = false;
    e.page = -1;
    e.texture = 0;
    freeTexts.push_back(i);
  }
}

bool GlRenderer::Impl::IsPage(GLuint texture) const {
  for (const TextPage& p : pages)
    if (p.texture == texture) return true;
  return false;
}

// One texel reads white at any uv, so the wrap mode can stay at its default. Texture hands out
// this name, so build it before the first lookup.
void GlRenderer::Impl::BuildWhiteTexture() {
  const uint8_t whitePixel[4] = {255, 255, 255, 255};
  glGenTextures(1, &white);
  glBindTexture(GL_TEXTURE_2D, white);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whitePixel);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

}  // namespace bl
