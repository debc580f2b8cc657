// The world drawn smaller than the screen: where filling every pixel costs more than a frame
// (a phone's 3x screen in a browser), the meshes, lines and billboards go to a target of the
// scaled size that is stretched over the back buffer, and the UI is drawn over that at full size,
// so text stays sharp. At scale 1 nothing of this runs: the world goes straight to the back buffer.
#include <algorithm>
#include <cmath>

#include "platform/backend/GlRenderer_internal.h"
#include "platform/core/Log.h"

namespace bl {

namespace {

bool BuildTarget(GLuint& fbo, GLuint& color, GLuint& depth, int w, int h) {
  glGenFramebuffers(1, &fbo);
  glGenRenderbuffers(1, &color);
  glGenRenderbuffers(1, &depth);
  glBindRenderbuffer(GL_RENDERBUFFER, color);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);  // alpha: the shadows' scratch space
  glBindRenderbuffer(GL_RENDERBUFFER, depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
  return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

}  // namespace

void GlRenderer::Impl::BindWorldTarget(bool hasWorld, int width, int height, int& worldWidth, int& worldHeight) {
  worldWidth = width;
  worldHeight = height;
  worldOffscreen = false;
  if (hasWorld && worldScale < 1.f) {
    const int w = std::max(1, static_cast<int>(std::lround(width * worldScale)));
    const int h = std::max(1, static_cast<int>(std::lround(height * worldScale)));
    if (w != worldTargetW || h != worldTargetH || !worldFbo) {
      ReleaseWorldTarget();
      if (BuildTarget(worldFbo, worldColor, worldDepth, w, h)) {
        worldTargetW = w;
        worldTargetH = h;
      } else {
        Log::Warning("BACKEND", "no ", w, "x", h, " target for the world; drawing it at full size");
        ReleaseWorldTarget();
        worldScale = 1.f;
      }
    }
    if (worldFbo) {
      worldWidth = w;
      worldHeight = h;
      worldOffscreen = true;
    }
  }
  glBindFramebuffer(GL_FRAMEBUFFER, worldOffscreen ? worldFbo : 0);
  glViewport(0, 0, worldWidth, worldHeight);
}

void GlRenderer::Impl::ResolveWorldTarget(int width, int height) {
  if (worldOffscreen) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, worldFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, worldTargetW, worldTargetH, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    worldOffscreen = false;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
}

void GlRenderer::Impl::ReleaseWorldTarget() {
  if (worldFbo) glDeleteFramebuffers(1, &worldFbo);
  if (worldColor) glDeleteRenderbuffers(1, &worldColor);
  if (worldDepth) glDeleteRenderbuffers(1, &worldDepth);
  worldFbo = worldColor = worldDepth = 0;
  worldTargetW = worldTargetH = 0;
}

}  // namespace bl
