#include "platform/backend/GlRenderer.h"

#include <algorithm>
#include <cstring>

#include "platform/backend/GlRenderer_internal.h"
#include "platform/backend/Png.h"
#include "platform/backend/Window.h"
#include "platform/core/Log.h"

namespace bl {

// Capacity is in bytes and never shrinks. Growing at least doubles it, so 1100 bytes into a
// capacity of 1000 allocates 2000 and slowly rising sizes reallocate rarely. The buffer stays
// bound to the target.
void GlRenderer::Impl::Upload(GLenum target, GLuint buffer, size_t& capacity, const void* data, size_t bytes) {
  glBindBuffer(target, buffer);
  if (bytes > capacity) {
    capacity = std::max(bytes, capacity * 2);
    glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
  }
  if (bytes > 0) glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

// GL records this in the bound vertex array and takes the data from the bound GL_ARRAY_BUFFER, so
// both must be bound first. The offset is in bytes; divisor 0 advances per vertex, 1 per instance.
void GlRenderer::Impl::Attrib(GLuint loc, int size, GLsizei stride, size_t offset, GLuint divisor) {
  glEnableVertexAttribArray(loc);
  glVertexAttribPointer(loc, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
  glVertexAttribDivisor(loc, divisor);
}

bool GlRenderer::Impl::Build() {
  if (!BuildPrograms()) return false;
  BuildMeshes();
  BuildLinesBillboardsUi();
  // Unbound so that a later index buffer binding cannot change the last vertex array built.
  glBindVertexArray(0);
  BuildWhiteTexture();

  GLint alphaBits = 0;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // The default framebuffer's back buffer has a different name in GL ES than in desktop GL. If the
  // query fails, alphaBits stays 0 and shadows take the path without destination alpha.
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, gles ? GL_BACK : GL_BACK_LEFT,
                                        GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &alphaBits);
  destAlphaShadows = alphaBits >= 8;
  if (!destAlphaShadows) Log::Info("BACKEND", "no framebuffer alpha, overlapping shadows darken each other");

  // An error here is logged but does not make Build fail.
  const GLenum err = glGetError();
  if (err != GL_NO_ERROR) Log::Warning("BACKEND", "GL error 0x", std::hex, err, " while setting up the renderer");
  return true;
}

void GlRenderer::Impl::Release() {
  if (!ContextAlive()) return;  // the context took its objects with it
  for (auto& lods : meshes)
    for (GpuMesh& g : lods) {
      glDeleteVertexArrays(1, &g.vao);
      glDeleteBuffers(1, &g.vbo);
      glDeleteBuffers(1, &g.ibo);
    }
  for (GLuint b : {instanceVbo, shadowVbo, cornerVbo, billboardVbo, colorVbo, colorIbo, quadIbo}) glDeleteBuffers(1, &b);
  for (GLuint a : {shadowVao, billboardVao, colorVao}) glDeleteVertexArrays(1, &a);
  for (GpuTexture& t : textures)
    if (t.id) glDeleteTextures(1, &t.id);
  for (TextPage& p : pages)
    if (p.texture) glDeleteTextures(1, &p.texture);
  for (AtlasPage& p : atlasPages) glDeleteTextures(1, &p.texture);
  glDeleteTextures(1, &white);
  for (Program* p : {&meshProgram, &plainMeshProgram, &shadowProgram, &colorProgram, &billboardProgram})
    if (p->id) glDeleteProgram(p->id);
  ReleaseWorldTarget();
}

// ---------------------------------------------------------------------------------------------

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}

GlRenderer::~GlRenderer() { Shutdown(); }

bool GlRenderer::Init(const Window& window) {
  // Frees the objects of an earlier Init. It may replace impl_, so the reference to it is taken
  // only afterwards.
  Shutdown();
  Impl& m = *impl_;
  if (!window.IsOpen()) {
    Log::Error("BACKEND", "renderer needs an open window");
    return false;
  }
  m.window = &window;
  m.context = window.ContextToken();
  m.gles = window.IsGles();
  m.rasterizer = std::make_unique<backend::TextRasterizer>();
  if (!m.Build()) {
    // Shutdown would return early because ready is still false, so the partly built objects are
    // released directly.
    m.Release();
    impl_ = std::make_unique<Impl>();
    return false;
  }
  m.ready = true;
  return true;
}

void GlRenderer::Shutdown() {
  if (!impl_->ready) return;
  impl_->Release();
  const int limit = impl_->textLimit;
  const float scale = impl_->worldScale;
  impl_ = std::make_unique<Impl>();
  impl_->textLimit = limit;
  impl_->worldScale = scale;
}

bool GlRenderer::RecoverLostContext(const Window& window) {
  const int limit = impl_->textLimit;
  const float scale = impl_->worldScale;
  impl_ = std::make_unique<Impl>();  // the old names mean nothing in the new context
  impl_->textLimit = limit;
  impl_->worldScale = scale;
  return Init(window);
}

bool GlRenderer::Ready() const { return impl_->ready && impl_->ContextAlive(); }

void GlRenderer::Draw(const DrawList& list, const TextureStore& store) {
  Impl& m = *impl_;
  if (!Ready()) return;
  ++m.frame;
  m.stats = RenderStats{};
  m.phaseStart = Impl::Clock::now();
  const int width = std::max(1, m.window->DrawableWidth()), height = std::max(1, m.window->DrawableHeight());
  int worldWidth = width, worldHeight = height;

  // The world is left-handed and the view looks along +Z. A right-handed OpenGL projection
  // expects the eye to look along -Z, so Z is flipped between view and projection; a
  // projection built left-handed (w = +z for perspective, z scale > 0 for orthographic)
  // already takes +Z as forward and is used as it is. Either way world -> window is one
  // mirror, so faces whose cross(b - a, c - a) points outward appear clockwise: GL_CW is front.
  const Mat4& proj = list.camera.projection;
  const bool perspective = proj[2][3] != 0.f;
  const bool flip = perspective ? proj[2][3] < 0.f : proj[2][2] < 0.f;
  Mat4 flipZ(1.f);
  flipZ[2][2] = flip ? -1.f : 1.f;
  const Mat4 viewProj = proj * flipZ * list.camera.view;

  if (list.hasCamera) m.FillMeshes(list, store, viewProj, perspective, height * m.worldScale * 0.5f);
  // Destination alpha is scratch space for the shadows: opaque under the world, and opaque again
  // after them (see DrawShadows).
  const bool alphaScratch = list.hasCamera && m.destAlphaShadows && !m.shadows.empty();
  const bool clearColor = list.camera.clearsColor || !list.hasCamera;
  m.BeginGl();

  m.BindWorldTarget(list.hasCamera, width, height, worldWidth, worldHeight);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  const Color clear = list.camera.clearColor;
  if (alphaScratch && !clearColor) {  // a kept picture: its alpha may not be opaque
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(clear.r, clear.g, clear.b, 1.f);
  glClear(GL_DEPTH_BUFFER_BIT | (clearColor ? GL_COLOR_BUFFER_BIT : 0));
  glActiveTexture(GL_TEXTURE0);

  if (list.hasCamera) {
    const Vec3 camRight{list.camera.view[0][0], list.camera.view[1][0], list.camera.view[2][0]};
    const Vec3 camUp{list.camera.view[0][1], list.camera.view[1][1], list.camera.view[2][1]};
    const Vec3 camForward{list.camera.view[0][2], list.camera.view[1][2], list.camera.view[2][2]};

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);

    Impl::Upload(GL_ARRAY_BUFFER, m.instanceVbo, m.instanceCap, m.instances.data(),
                 m.instances.size() * sizeof(Impl::MeshInstanceData));
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);  // opaque meshes leave alpha alone
    m.DrawMeshBatches(false, viewProj, list, worldWidth, worldHeight);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    m.DrawShadows(viewProj);

    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    m.DrawMeshBatches(true, viewProj, list, worldWidth, worldHeight);

    glDisable(GL_CULL_FACE);
    if (!list.lines.empty()) m.DrawLines(list, store, viewProj, camForward, perspective);
    if (!list.billboards.empty()) m.DrawBillboards(list, store, viewProj, camRight, camUp, camForward);
    glDepthMask(GL_TRUE);
  }

  // UI over everything, at full size.
  m.ResolveWorldTarget(width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  if (!list.uiOrder.empty() || list.screenFade.a > 0.f) m.DrawUi(list, store, width, height);

  glBindVertexArray(0);
  m.BeginFill();  // closes the GL phase
  m.stats.textCacheSize = static_cast<int>(m.texts.size() - m.freeTexts.size());
  m.stats.textPages = static_cast<int>(m.pages.size());
  m.stats.mergedShadows = m.destAlphaShadows;
}

bool GlRenderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const {
  if (!Ready()) return false;
  width = std::max(1, impl_->window->DrawableWidth());
  height = std::max(1, impl_->window->DrawableHeight());
  const size_t row = static_cast<size_t>(width) * 4;
  rgba.resize(row * height);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  // Keeps rows packed at exactly width * 4 bytes, as the buffer size and the flip below assume.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // GL rows run bottom to top.
  std::vector<uint8_t> tmp(row);
  // Swaps rows from the outside in; with an odd height the middle row stays put, so 5 rows need 2
  // swaps.
  for (int y = 0; y < height / 2; ++y) {
    uint8_t* a = rgba.data() + row * y;
    uint8_t* b = rgba.data() + row * (height - 1 - y);
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
  return glGetError() == GL_NO_ERROR;
}

bool GlRenderer::SaveScreenshot(const std::string& path) const {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  if (!ReadPixels(rgba, w, h)) {
    Log::Warning("BACKEND", "cannot read the frame back for ", path);
    return false;
  }
  return WritePng(path, w, h, rgba);
}

// Zero and negative limits become 1.
void GlRenderer::SetTextCacheLimit(int entries) { impl_->textLimit = std::max(1, entries); }

void GlRenderer::SetWorldScale(float scale) { impl_->worldScale = std::clamp(scale, 0.25f, 1.f); }

float GlRenderer::WorldScale() const { return impl_->worldScale; }

// There is no rasterizer before a successful Init or after Shutdown, and the answer is then false.
bool GlRenderer::UsingBitmapFont() const { return impl_->rasterizer && impl_->rasterizer->UsingBitmapFont(); }

// The reference points into Impl, so it must not be kept across Init or Shutdown; Draw resets the
// values each frame.
const RenderStats& GlRenderer::Stats() const { return impl_->stats; }

}  // namespace bl
