#include "platform/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/FigureShadow.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"

namespace bl {

// --- Renderer -----------------------------------------------------------------------------------

const std::shared_ptr<Material>& Renderer::OwnMaterial() {
  // own_ is compared by address, so a SetMaterial in between makes the next call clone the new
  // material. The null test is separate because two null pointers would match.
  if (!material_ || material_.get() != own_) {
    material_ = material_ ? material_->Clone() : Material::Create("Material");
    own_ = material_.get();
  }
  return material_;
}

void Renderer::Flash(const Color& c, float seconds) {
  if (!std::isfinite(seconds) || seconds <= 0 || !Engine::Exists()) {
    flashSeconds_ = 0;
    return;
  }
  flashColor_ = c;
  flashSeconds_ = seconds;
  flashStart_ = Time::Now();
}

Color Renderer::flashTint() const {
  if (flashSeconds_ <= 0 || !Engine::Exists()) return Colors::Clear;
  // A flash of 0.5 s read after 0.1 s has 0.8 left; with a colour alpha of 0.5 and full
  // flashStrength, the tint's alpha is 0.4.
  const float left = 1.f - static_cast<float>(Time::Now() - flashStart_) / flashSeconds_;
  if (left <= 0) return Colors::Clear;
  const float strength = std::isfinite(flashStrength) ? std::clamp(flashStrength, 0.f, 1.f) : 1.f;
  return {flashColor_.r, flashColor_.g, flashColor_.b,
          std::clamp(flashColor_.a, 0.f, 1.f) * std::min(left, 1.f) * strength};
}

void Renderer::OnFeedback(const FeedbackHit& hit) {
  Color c = hit.flashColor;
  c.a *= std::clamp(hit.intensity, 0.f, 1.f);
  Flash(c, hit.flashDuration);
}

void Renderer::OnEnable() { RenderSystem::Get().Add(*this); }

void Renderer::WatchVisibility() {
  if (watched_) return;
  watched_ = true;
  if (systemIndex_ >= 0 && Engine::Exists())
    if (auto* s = Engine::Current().FindSystem<RenderSystem>()) s->Add(*this);  // joins the watched list
}

void Renderer::OnDisable() {
  // Culling no longer visits a removed renderer, so the flag would otherwise keep its last value.
  visible_ = false;
  if (auto* s = Engine::Exists() ? Engine::Current().FindSystem<RenderSystem>() : nullptr) s->Remove(*this);
}

// --- MeshRenderer ----------------------------------------------------------------------------------

Bounds MeshRenderer::LocalBounds(PrimitiveMesh m) {
  // Each box must enclose its mesh as drawn, or culling drops the mesh while part of it is still
  // in view.
  switch (m) {
    case PrimitiveMesh::Box: return {Vec3(0), Vec3(0.5f)};
    case PrimitiveMesh::Sphere: return {Vec3(0), Vec3(0.5f)};
    case PrimitiveMesh::Capsule:
    case PrimitiveMesh::Cylinder: return {Vec3(0), Vec3(0.5f, 1.f, 0.5f)};
    case PrimitiveMesh::Plane: return {Vec3(0), Vec3(5.f, 0.f, 5.f)};
    case PrimitiveMesh::Cone: return {Vec3(0, 0.5f, 0), Vec3(0.5f)};
    case PrimitiveMesh::Quad: return {Vec3(0), Vec3(0.5f, 0.5f, 0.f)};
    case PrimitiveMesh::Count: break;
  }
  return {Vec3(0), Vec3(0.5f)};
}

void MeshRenderer::OnEnable() {
  inFigure_ = gameObject().GetComponentInParent<FigureShadow>() != nullptr;
  Renderer::OnEnable();
}

// Made anew on each call. Cull does not call this for meshes but builds its kept box from the same
// steps, so a change here must be made there too.
Bounds MeshRenderer::bounds() const { return LocalBounds(mesh).Transformed(transform().LocalToWorldMatrix()); }

// --- LineRenderer ----------------------------------------------------------------------------------

void LineRenderer::SetPositionCount(int count) {
  if (count < 0) {
    ReportBadIndex(count);
    count = 0;
  }
  points_.resize(static_cast<size_t>(count), Vec3(0));
}

void LineRenderer::SetPosition(int index, const Vec3& point) {
  if (index < 0 || index >= positionCount()) {
    ReportBadIndex(index);
    return;
  }
  points_[static_cast<size_t>(index)] = point;
}

Vec3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) {
    ReportBadIndex(index);
    return Vec3(0);
  }
  return points_[static_cast<size_t>(index)];
}

void LineRenderer::SetPositions(std::span<const Vec3> points) { points_.assign(points.begin(), points.end()); }

Vec3 LineRenderer::WorldPoint(int index) const {
  const Vec3 p = GetPosition(index);
  // A bad index yields a zero point, which in local space lands on the object's position.
  return useWorldSpace ? p : transform().TransformPoint(p);
}

Bounds LineRenderer::bounds() const {
  if (points_.empty()) return {transform().position(), Vec3(0)};
  const Mat4 m = transform().LocalToWorldMatrix();
  auto world = [&](const Vec3& p) { return useWorldSpace ? p : Vec3(m * Vec4(p, 1.f)); };
  Vec3 lo = world(points_[0]), hi = lo;
  for (const Vec3& p : points_) {
    const Vec3 w = world(p);
    lo = glm::min(lo, w);
    hi = glm::max(hi, w);
  }
  // Half the wider end: widths of 0.2 and 0.6 pad the box by 0.3.
  const float pad = std::max(std::abs(startWidth), std::abs(endWidth)) * 0.5f;
  return Bounds::FromMinMax(lo - Vec3(pad), hi + Vec3(pad));
}

void LineRenderer::ReportBadIndex(int index) const {
  // One warning per renderer, so a bad index used every frame does not flood the log.
  if (reportedBadIndex_) return;
  reportedBadIndex_ = true;
  Log::Warning("RENDER", "line renderer on '", gameObject().name(), "': point index ", index,
               " outside 0..", positionCount() - 1);
}

}  // namespace bl
