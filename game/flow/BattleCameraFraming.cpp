#include "game/flow/BattleCameraFraming.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/RenderSystem.h"

namespace {

struct Extent {
  float xMax = 0, yMin = 1e9f, yMax = -1e9f;
  bool behind = false;
};

Extent Measure(const std::vector<BattleCameraFraming::KeepPoint>& keep, const bl::Mat4& viewProjection, float farthestZ) {
  Extent e;
  for (const BattleCameraFraming::KeepPoint& k : keep) {
    if (k.at.z > farthestZ) continue;
    const bl::Vec4 clip = viewProjection * bl::Vec4(k.at, 1.f);
    if (clip.w <= 1e-3f) {
      e.behind = true;
      continue;
    }
    const float x = clip.x / clip.w, y = clip.y / clip.w;
    if (k.acrossToo) e.xMax = std::max(e.xMax, std::abs(x));
    e.yMin = std::min(e.yMin, y);
    e.yMax = std::max(e.yMax, y);
  }
  return e;
}


// The window's shape as the renderer draws it (a phone's until a renderer says otherwise).
float WindowAspect() {
  const auto* render = bl::Engine::Current().FindSystem<bl::RenderSystem>();
  if (!render || render->viewportHeight() <= 0) return 9.f / 16.f;
  return static_cast<float>(render->viewportWidth()) / static_cast<float>(render->viewportHeight());
}

}  // namespace

void BattleCameraFraming::Start() { Frame(WindowAspect()); }

void BattleCameraFraming::LateUpdate() {
  const float aspect = WindowAspect();
  if (std::abs(aspect - aspect_) > 1e-4f) Frame(aspect);
}

void BattleCameraFraming::Frame(float aspect) {
  if (!(aspect > 0) || !std::isfinite(aspect)) aspect = 9.f / 16.f;
  aspect_ = aspect;
  if (keep.empty()) return;
  const Shape& shape = aspect > 1.f ? landscape : portrait;
  const float pitch = glm::radians(std::clamp(shape.pitchDegrees, 10.f, 89.f));
  const bl::Vec3 forward{0, -std::sin(pitch), std::cos(pitch)};
  const bl::Quat rotation = bl::LookRotation(forward);
  const bl::Mat4 projection = glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect, 0.3f, 1000.f);
  // Screen limits in -1..1, up positive.
  const float top = 1 - 2 * shape.topInset, bottom = -1 + 2 * shape.bottomInset, side = 1 - 2 * shape.sideInset;
  auto viewProjection = [&](float lookZ, float d) {
    const bl::Vec3 eye = bl::Vec3(0, 0, lookZ) - forward * d;
    const bl::Mat4 world = glm::translate(bl::Mat4(1.f), eye) * glm::mat4_cast(rotation);
    return projection * glm::inverse(world);
  };
  // For a distance, the spot on the field that centres the points between the limits: moving the
  // look along the field moves them all down the screen together.
  auto centred = [&](float d) {
    float lo = -40, hi = 60;
    for (int i = 0; i < 40; ++i) {
      const float mid = (lo + hi) / 2;
      const Extent e = Measure(keep, viewProjection(mid, d), shape.farthestZ);
      const float centre = e.behind ? 1e9f : (e.yMin + e.yMax) / 2;
      if (centre > (top + bottom) / 2) lo = mid;
      else hi = mid;
    }
    return (lo + hi) / 2;
  };
  auto fits = [&](float d, float lookZ) {
    const Extent e = Measure(keep, viewProjection(lookZ, d), shape.farthestZ);
    return !e.behind && e.xMax <= side && e.yMax <= top && e.yMin >= bottom;
  };
  float near = 4, far = 150;
  for (int i = 0; i < 40; ++i) {
    const float mid = (near + far) / 2;
    if (fits(mid, centred(mid))) far = mid;
    else near = mid;
  }
  distance_ = far;
  const float lookZ = centred(far);
  transform().SetPositionAndRotation(bl::Vec3(0, 0, lookZ) - forward * far, rotation);
  if (bl::Camera* fog = fogCamera.Get()) {
    fog->fogStart = fogStartAtBase + (far - baseDistance);
    fog->fogEnd = fogEndAtBase + (far - baseDistance);
  }
}
