#pragma once
// Draws a DrawList with OpenGL 3.3 core or OpenGL ES 3.0 in the Window's context: primitive
// meshes instanced per (mesh, texture) with a directional light, ambient, rim and blob shadows,
// ribbons, billboards, then the UI in list order. Buffers are kept between frames, so once the
// scene has warmed up drawing allocates nothing (new texts are rasterised once and cached in an
// atlas texture per font size, so a screen of texts and panels takes a few draw calls).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/DrawList.h"
#include "platform/render/TextureStore.h"

namespace bl {

class Window;

struct RenderStats {
  int drawCalls = 0;
  int meshInstances = 0;
  int shadows = 0;
  int uiQuads = 0;
  int texts = 0;
  int textCacheSize = 0;
  int textPages = 0;        // atlas textures holding the cached texts
  int textsRasterized = 0;  // texts not in the cache this frame (drawn into an image and uploaded)
  int uiDrawCalls = 0;
  bool mergedShadows = false;  // overlapping shadows merge instead of stacking (needs framebuffer alpha)
  double fillSeconds = 0;  // our CPU work: sorting, instance/vertex data, text rasterising
  double glSeconds = 0;    // GL calls issued by Draw (uploads, state, draw calls)
};

class GlRenderer {
 public:
  GlRenderer();
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Builds shaders and meshes in the window's (current) context. False with a "BACKEND" log
  // line when a shader does not compile.
  bool Init(const Window& window);
  // Frees GL objects; skipped (nothing leaks but the dead context's own) once the window is gone.
  void Shutdown();
  bool Ready() const;

  // Draws one frame into the back buffer, sized to the window's drawable. UI coordinates are
  // scaled from the list's viewport size to the drawable.
  void Draw(const DrawList& list, const TextureStore& textures);

  // The frame Draw just produced, RGBA8 rows top to bottom. Call after Draw and before
  // Window::Present (the back buffer is undefined after a swap).
  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const;
  bool SaveScreenshot(const std::string& path) const;

  // Most cached text images kept (least recently used go first); default 256.
  void SetTextCacheLimit(int entries);
  // The world (meshes, lines, billboards) drawn at this share of the drawable's width and
  // height, stretched over it, with the UI drawn on top at full size: fewer pixels to fill when
  // a device cannot fill them all in a frame. 1 (the default) draws straight to the back buffer.
  // Kept in [0.25, 1].
  void SetWorldScale(float scale);
  float WorldScale() const;
  // After the context was lost and given back (a browser reclaiming the GPU): every GL object
  // went with the old one. Forgets them without touching GL and builds meshes, shaders and the
  // UI buffers again in the window's new context; textures and texts are uploaded again as they
  // are drawn. False, like Init, when that fails.
  bool RecoverLostContext(const Window& window);
  bool UsingBitmapFont() const;
  const RenderStats& Stats() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace bl
