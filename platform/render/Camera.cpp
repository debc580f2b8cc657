/*
 * Builds the matrices that take world points to the screen and back, and enters cameras and lights
 * in the RenderSystem while they are enabled. View() gathers the matrices and the checked fog and
 * vignette settings into the plain record that a draw list carries. The screen conversions use the
 * same matrices with the current viewport size, or 1080 x 1920 when there is no engine or render
 * system.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSystem.h"

namespace bl {

Camera* Camera::Main() {
  if (!Engine::Exists()) return nullptr;
  auto* s = Engine::Current().FindSystem<RenderSystem>();
  return s ? s->MainCamera() : nullptr;
}

float Camera::aspect() const {
  auto* s = Engine::Exists() ? Engine::Current().FindSystem<RenderSystem>() : nullptr;
  const float w = s ? static_cast<float>(s->viewportWidth()) : 1080.f;
  const float h = s ? static_cast<float>(s->viewportHeight()) : 1920.f;
  return h > 0 ? w / h : 1.f;
}

Mat4 Camera::ViewMatrix() const {
  const Transform& t = transform();
  // Only position and rotation go in; the transform's scale is not part of the view.
  const Mat4 world = glm::translate(Mat4(1.f), t.position()) * glm::mat4_cast(t.rotation());
  return glm::inverse(world);
}

Mat4 Camera::ProjectionMatrix(float aspectRatio) const {
  const float fov = std::isfinite(fieldOfView) ? std::clamp(fieldOfView, 1.f, 179.f) : 60.f;
  const float n = std::isfinite(nearClipPlane) && nearClipPlane > 1e-4f ? nearClipPlane : 0.3f;
  float f = std::isfinite(farClipPlane) ? farClipPlane : 1000.f;
  // Runs after near is settled: near 5 with far 2 gives far 6. Equal planes would make the
  // projection divide by zero, as it divides by far minus near.
  if (f <= n) f = n + 1.f;
  if ((fov != fieldOfView || n != nearClipPlane || f != farClipPlane) && !reportedBadLens_) {
    reportedBadLens_ = true;
    Log::Warning("RENDER", "camera '", gameObject().name(), "' has a bad lens (field of view ", fieldOfView,
                 ", near ", nearClipPlane, ", far ", farClipPlane, "); using ", fov, ", ", n, ", ", f);
  }
  if (!(aspectRatio > 0) || !std::isfinite(aspectRatio)) aspectRatio = 1.f;
  return glm::perspectiveLH_NO(glm::radians(fov), aspectRatio, n, f);
}

CameraView Camera::View() const {
  CameraView v;
  v.view = ViewMatrix();
  v.projection = ProjectionMatrix(aspect());
  v.position = transform().position();
  v.clearColor = clearColor;
  v.clearsColor = clearsColor;
  v.fog = fogEnabled && std::isfinite(fogStart) && std::isfinite(fogEnd) && fogEnd > fogStart;
  v.fogStart = v.fog ? std::max(0.f, fogStart) : fogStart;
  // The minimum gap keeps the fog range above zero once the start is clamped: -10 to -5 becomes 0
  // to 0.001.
  v.fogEnd = v.fog ? std::max(v.fogStart + 1e-3f, fogEnd) : fogEnd;
  v.vignette = vignetteEnabled && std::isfinite(vignetteStrength) ? std::clamp(vignetteStrength, 0.f, 1.f) : 0.f;
  return v;
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  const Vec4 eye = ViewMatrix() * Vec4(world, 1.f);
  const Vec4 clip = ProjectionMatrix(aspect()) * eye;
  // With this projection w equals the eye depth, so a point level with the eye cannot be divided.
  // A point behind has a negative w and comes out mirrored, so callers must check the sign of z.
  if (std::abs(clip.w) < 1e-6f) return {0, 0, eye.z};
  const Vec3 ndc = Vec3(clip) / clip.w;
  auto* s = Engine::Exists() ? Engine::Current().FindSystem<RenderSystem>() : nullptr;
  const float w = s ? static_cast<float>(s->viewportWidth()) : 1080.f;
  const float h = s ? static_cast<float>(s->viewportHeight()) : 1920.f;
  return {(ndc.x + 1.f) * 0.5f * w, (1.f - ndc.y) * 0.5f * h, eye.z};
}

Ray Camera::ScreenPointToRay(const Vec2& screen) const {
  auto* s = Engine::Exists() ? Engine::Current().FindSystem<RenderSystem>() : nullptr;
  const float w = s ? static_cast<float>(s->viewportWidth()) : 1080.f;
  const float h = s ? static_cast<float>(s->viewportHeight()) : 1920.f;
  const Vec2 ndc{screen.x / w * 2.f - 1.f, 1.f - screen.y / h * 2.f};
  const Mat4 inv = glm::inverse(ViewProjection());
  // The pixel is unprojected at the near (-1) and far (1) clip depths, so the ray starts on the
  // near plane, not at the eye.
  Vec4 a = inv * Vec4(ndc, -1.f, 1.f), b = inv * Vec4(ndc, 1.f, 1.f);
  a /= a.w;
  b /= b.w;
  return {Vec3(a), SafeNormalize(Vec3(b) - Vec3(a))};
}

void Camera::OnEnable() { RenderSystem::Get().Add(*this); }

void Camera::OnDisable() {
  // Looks the system up instead of assuming it, so disabling a camera after the engine or render
  // system is gone does nothing.
  if (auto* s = Engine::Exists() ? Engine::Current().FindSystem<RenderSystem>() : nullptr) s->Remove(*this);
}

// --- Light ---------------------------------------------------------------------------------------

Vec3 Light::direction() const { return transform().forward(); }

void Light::OnEnable() { RenderSystem::Get().Add(*this); }

void Light::OnDisable() {
  if (auto* s = Engine::Exists() ? Engine::Current().FindSystem<RenderSystem>() : nullptr) s->Remove(*this);
}

}  // namespace bl
