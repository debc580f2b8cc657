#include "platform/render/FigureShadow.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"

namespace bl {

namespace {

// The disc's edge fades out over its outer two thirds: as wide as a part's own shadow disc was
// (1.3 times its reach), the figure's reads as its own under a high light.
constexpr float kReachToRadius = 1.3f;

struct Extent {
  Bounds box;
  bool any = false;
};

// Every shadow-casting part under `t` (itself included), in the root's space.
void Gather(const Transform& t, const Mat4& rootFromWorld, Extent& e) {
  if (!t.gameObject().activeSelf()) return;
  if (const MeshRenderer* m = t.gameObject().GetComponent<MeshRenderer>();
      m && m->castShadows && m->IsEnabled() && m->mesh != PrimitiveMesh::Plane && m->mesh != PrimitiveMesh::Quad) {
    const Bounds b = MeshRenderer::LocalBounds(m->mesh).Transformed(rootFromWorld * t.LocalToWorldMatrix());
    e.box = e.any ? Bounds::FromMinMax(glm::min(e.box.min(), b.min()), glm::max(e.box.max(), b.max())) : b;
    e.any = true;
  }
  for (const Transform* child : t.children()) Gather(*child, rootFromWorld, e);
}

}  // namespace

void FigureShadow::Measure() {
  measured_ = true;
  Extent e;
  Gather(transform(), transform().WorldToLocalMatrix(), e);
  if (!e.any) {
    measuredRadius_ = 0.f;
    height_ = 0.f;
    return;
  }
  const Vec3 half = e.box.extents;
  measuredRadius_ = 0.5f * (half.x + half.z) * kReachToRadius;
  // Measured from the lowest part, not the root: a monster first drawn while it climbs out of the
  // ground has its parts below the root.
  height_ = e.box.max().y - e.box.min().y;
  if (const Transform* c = centre.Get())
    centreHeight_ = std::max(0.f, transform().InverseTransformPoint(c->position()).y - e.box.min().y);
}

float FigureShadow::Radius() {
  if (std::isfinite(radius) && radius > 0.f) return radius;
  if (!measured_) Measure();
  return measuredRadius_;
}

float FigureShadow::Height() {
  if (!measured_) Measure();
  return height_;
}

float FigureShadow::CentreHeight() {
  if (!measured_) Measure();
  return centreHeight_;
}

void FigureShadow::MarkParts(const Transform& t, bool inFigure) {
  if (MeshRenderer* m = t.gameObject().GetComponent<MeshRenderer>()) m->inFigure_ = inFigure;
  for (const Transform* child : t.children()) MarkParts(*child, inFigure);
}

void FigureShadow::OnEnable() {
  MarkParts(transform(), true);
  RenderSystem::Get().Add(*this);
}

void FigureShadow::OnDisable() {
  // The whole figure going away takes its parts with it; a shadow switched off alone gives the
  // parts theirs back.
  if (gameObject().activeInHierarchy()) MarkParts(transform(), false);
  if (auto* s = Engine::Exists() ? Engine::Current().FindSystem<RenderSystem>() : nullptr) s->Remove(*this);
}

}  // namespace bl
