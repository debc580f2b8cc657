#include "platform/render/RenderSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Bounds.h"
#include "platform/render/Camera.h"
#include "platform/render/FigureShadow.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/TextureLibrary.h"
#include "platform/render/VisibilityGroup.h"

namespace bl {

namespace {

// Moves the rgb toward the flash by the flash's alpha and keeps the base alpha: at 0.25 the result
// is three quarters base and one quarter flash.
Color Tinted(Color c, const Color& flash) {
  if (flash.a > 0) c = Vec4(glm::mix(Vec3(c), Vec3(flash), flash.a), c.a);
  return c;
}

}  // namespace

// O(1) removal from an unordered registry: the last entry takes the slot.
template <class T>
void RenderSystem::AddIndexed(std::vector<T*>& list, T& item) {
  if (item.systemIndex_ >= 0) return;
  item.systemIndex_ = static_cast<int32_t>(list.size());
  list.push_back(&item);
}

template <class T>
void RenderSystem::RemoveIndexed(std::vector<T*>& list, T& item) {
  const int32_t i = item.systemIndex_;
  // The slot must hold this very item; one that was never added, or that sits in another system's
  // list, is left alone.
  if (i < 0 || static_cast<size_t>(i) >= list.size() || list[static_cast<size_t>(i)] != &item) return;
  list[static_cast<size_t>(i)] = list.back();
  // When the item is itself the last entry, this writes its own index back, which is why the reset
  // to -1 has to come last.
  list[static_cast<size_t>(i)]->systemIndex_ = i;
  list.pop_back();
  item.systemIndex_ = -1;
}

// Ordered registry (cameras and lights: few, and their order decides ties).
template <class T>
void RenderSystem::AddOrdered(std::vector<T*>& list, T& item) {
  if (item.systemIndex_ >= 0) return;
  // Here the index is only a "registered" flag; positions shift when an entry is erased, so no
  // slot is stored.
  item.systemIndex_ = 0;
  list.push_back(&item);
}

template <class T>
void RenderSystem::RemoveOrdered(std::vector<T*>& list, T& item) {
  if (item.systemIndex_ < 0) return;
  item.systemIndex_ = -1;
  std::erase(list, &item);
}

RenderSystem::RenderSystem(Engine& engine) : engine_(engine) {
  engine_.Subscribe(FramePhase::Render, *this);
}

RenderSystem::~RenderSystem() {
  for (Renderer* r : renderers_) r->systemIndex_ = -1;
  for (Renderer* r : watched_) r->watchIndex_ = -1;
  for (Camera* c : cameras_) c->systemIndex_ = -1;
  for (Light* l : lights_) l->systemIndex_ = -1;
  for (ParticleEffect* p : particles_) p->systemIndex_ = -1;
  for (VisibilityGroup* g : groups_) g->systemIndex_ = -1;
  for (FigureShadow* f : figures_) f->systemIndex_ = -1;
  engine_.Unsubscribe(*this);
}

void RenderSystem::SetViewport(int width, int height) {
  list_.viewportWidth = std::max(1, width);
  list_.viewportHeight = std::max(1, height);
}

void RenderSystem::SetScreenFade(const Color& color) {
  Color c = color;
  // A NaN or infinite channel becomes 0 rather than reaching the list.
  for (int i = 0; i < 4; ++i) c[i] = std::isfinite(c[i]) ? std::clamp(c[i], 0.f, 1.f) : 0.f;
  list_.screenFade = c;
}

// The strict comparison lets the earliest registered camera win a tie: depths 0, 1, 1 pick the
// second.
Camera* RenderSystem::MainCamera() const {
  Camera* best = nullptr;
  for (Camera* c : cameras_)
    if (!best || c->depth > best->depth) best = c;
  return best;
}

Light* RenderSystem::MainLight() const {
  Light* best = nullptr;
  for (Light* l : lights_)
    if (!best || l->intensity > best->intensity) best = l;
  return best;
}

void RenderSystem::SetDrawListWanted(bool wanted) {
  drawListWanted_ = wanted;
  if (wanted) return;
  // Passes from now on skip the unwatched renderers: what they last read must not linger.
  for (Renderer* r : renderers_)
    if (!r->watched_) r->visible_ = false;
}

void RenderSystem::Add(Renderer& r) {
  if (r.systemIndex_ < 0) {
    AddIndexed(renderers_, r);
    meshBoxes_.resize(renderers_.size());
    meshBoxes_[static_cast<size_t>(r.systemIndex_)] = MeshBox{};
  }
  if (r.watched_ && r.watchIndex_ < 0) {
    r.watchIndex_ = static_cast<int32_t>(watched_.size());
    watched_.push_back(&r);
  }
}

void RenderSystem::Remove(Renderer& r) {
  if (const int32_t w = r.watchIndex_; w >= 0 && static_cast<size_t>(w) < watched_.size() &&
                                       watched_[static_cast<size_t>(w)] == &r) {
    watched_[static_cast<size_t>(w)] = watched_.back();
    watched_[static_cast<size_t>(w)]->watchIndex_ = w;
    watched_.pop_back();
    r.watchIndex_ = -1;
  }
  const int32_t i = r.systemIndex_;
  RemoveIndexed(renderers_, r);
  if (r.systemIndex_ >= 0 || i < 0) return;  // it was not ours
  // The box follows its renderer into the freed slot.
  meshBoxes_[static_cast<size_t>(i)] = meshBoxes_.back();
  meshBoxes_.pop_back();
}
void RenderSystem::Add(Camera& c) {
  c.enableOrder_ = ++enableCounter_;
  AddOrdered(cameras_, c);
}
void RenderSystem::Remove(Camera& c) { RemoveOrdered(cameras_, c); }
void RenderSystem::Add(Light& l) { AddOrdered(lights_, l); }
void RenderSystem::Remove(Light& l) { RemoveOrdered(lights_, l); }
void RenderSystem::Add(ParticleEffect& p) { AddIndexed(particles_, p); }
void RenderSystem::Remove(ParticleEffect& p) { RemoveIndexed(particles_, p); }
void RenderSystem::Add(VisibilityGroup& g) { AddIndexed(groups_, g); }
void RenderSystem::Remove(VisibilityGroup& g) { RemoveIndexed(groups_, g); }
void RenderSystem::Add(FigureShadow& f) { AddIndexed(figures_, f); }
void RenderSystem::Remove(FigureShadow& f) { RemoveIndexed(figures_, f); }

void RenderSystem::OnPhase(FramePhase phase) {
  if (phase != FramePhase::Render) return;
  const float scaled = engine_.Time().deltaTime;
  // Capped so that a long stall does not throw unscaled effects far ahead in one step.
  const float unscaled = std::min(engine_.Time().unscaledDeltaTime, engine_.Time().maximumDeltaTime);
  for (ParticleEffect* p : particles_) p->Simulate(p->useUnscaledTime ? unscaled : scaled);
  Cull();
}

// The pass, one job per step: the frustums of the cameras that are on, the camera and the light,
// then each renderer (its box, its visibility, and its mesh or line for the main camera), the lines'
// order, and last the particles in view.
void RenderSystem::Cull() {
  ++passes_;
  list_.hasCamera = false;
  list_.meshes.clear();
  list_.shadows.clear();
  list_.linePoints.clear();
  list_.lines.clear();
  list_.billboards.clear();
  list_.ambient = ambient;

  CameraFrustums views;
  CollectFrustums(views);
  SetCameraAndLight();
  if (!drawListWanted_) {
    CullWatched(views);
    return;
  }
  TextureStore& store = engine_.System<TextureLibrary>().store;
  lineOrder_.clear();
  for (size_t index = 0; index < renderers_.size(); ++index) {
    Renderer& r = *renderers_[index];
    if (views.count == 0) {  // no camera on: nothing to test, nothing visible
      r.visible_ = false;
      continue;
    }
    const bool isLine = r.IsLine();
    const Bounds box = isLine ? r.bounds() : MeshWorldBox(index);  // a line's points may move alone
    bool inMain = false;
    r.visible_ = views.Sees(box, inMain);
    if (!inMain) continue;
    if (isLine) EmitLine(static_cast<const LineRenderer&>(r), store);
    else EmitMesh(static_cast<const MeshRenderer&>(r), store);
  }
  SortLines();
  if (views.main < views.count) {
    EmitParticles(views.frustums[views.main], store);
    EmitFigureShadows(views.frustums[views.main]);
  }
}

// Nothing draws: only the renderers whose visibility someone reads are tested. Groups go first,
// so that a member also watched on its own ends the pass with its own answer.
void RenderSystem::CullWatched(const CameraFrustums& views) {
  for (VisibilityGroup* g : groups_) CullGroup(*g, views);
  for (Renderer* r : watched_) {
    if (views.count == 0) {
      r->visible_ = false;
      continue;
    }
    const size_t index = static_cast<size_t>(r->systemIndex_.get());
    const Bounds box = r->IsLine() ? r->bounds() : MeshWorldBox(index);
    bool inMain = false;
    r->visible_ = views.Sees(box, inMain);
  }
}

// Members in order up to the first one seen; the rest read false (see VisibilityGroup.h).
void RenderSystem::CullGroup(VisibilityGroup& group, const CameraFrustums& views) {
  bool seen = false;
  for (const Ref<Renderer>& member : group.members_) {
    Renderer* r = member.Get();
    if (!r || r->systemIndex_ < 0) continue;  // gone or off: reads false already
    if (seen || views.count == 0) {
      r->visible_ = false;
      continue;
    }
    const Bounds box = r->IsLine() ? r->bounds() : MeshWorldBox(static_cast<size_t>(r->systemIndex_.get()));
    bool inMain = false;
    seen = views.Sees(box, inMain);
    r->visible_ = seen;
  }
}

bool RenderSystem::CameraFrustums::Sees(const Bounds& box, bool& inMain) const {
  bool inAny = false;
  for (size_t i = 0; i < count; ++i) {
    if (!frustums[i].Intersects(box)) continue;
    inAny = true;
    if (i == main) inMain = true;
  }
  return inAny;
}

void RenderSystem::CollectFrustums(CameraFrustums& views) const {
  Camera* main = MainCamera();
  views.count = 0;
  views.main = CameraFrustums::kMax;
  for (Camera* c : cameras_) {
    if (views.count == CameraFrustums::kMax) break;
    if (c == main) views.main = views.count;
    views.frustums[views.count++] = Frustum::FromViewProjection(c->ViewProjection());
  }
}

void RenderSystem::SetCameraAndLight() {
  if (Camera* main = MainCamera()) {
    list_.hasCamera = true;
    list_.camera = main->View();
  }
  if (Light* light = MainLight()) {
    list_.light.direction = light->direction();
    list_.light.color = light->color;
    list_.light.intensity = std::max(0.f, light->intensity);
  } else {
    list_.light.intensity = 0.f;
  }
}

// The box kept for the renderer in slot `index`, made again when its transform or mesh changed.
const Bounds& RenderSystem::MeshWorldBox(size_t index) {
  const auto& mesh = static_cast<const MeshRenderer&>(*renderers_[index]);
  MeshBox& kept = meshBoxes_[index];
  const uint64_t stamp = mesh.transform().changeStamp();
  if (kept.stamp != stamp || kept.mesh != mesh.mesh) {
    kept.stamp = stamp;
    kept.mesh = mesh.mesh;
    kept.box = MeshRenderer::LocalBounds(mesh.mesh).Transformed(mesh.transform().LocalToWorldMatrix());
  }
  return kept.box;
}

void RenderSystem::EmitMesh(const MeshRenderer& mesh, TextureStore& store) {
  const Material* m = mesh.material_.get();
  MeshInstance inst;
  inst.world = mesh.transform().LocalToWorldMatrix();
  inst.mesh = mesh.mesh;
  inst.color = Tinted(m ? m->color : Colors::White, mesh.flashTint());
  if (m) {
    inst.texture = m->mainTexture(&store);
    inst.textureOffset = m->mainTextureOffset;
    inst.textureScale = m->mainTextureScale;
    inst.rimColor = m->rimColor();
    inst.unlit = m->unlit;
  }
  inst.castsShadow = mesh.castShadows && !mesh.inFigure();  // a figure casts one disc for all
  list_.meshes.push_back(inst);
}

void RenderSystem::EmitLine(const LineRenderer& line, TextureStore& store) {
  if (line.positionCount() < 2) return;
  const Material* m = line.material_.get();
  LineStrip strip;
  strip.firstPoint = static_cast<uint32_t>(list_.linePoints.size());
  strip.pointCount = static_cast<uint32_t>(line.positionCount());
  if (line.useWorldSpace) {
    for (const Vec3& p : line.positions()) list_.linePoints.push_back(p);
  } else {
    const Mat4 world = line.transform().LocalToWorldMatrix();
    for (const Vec3& p : line.positions()) list_.linePoints.push_back(Vec3(world * Vec4(p, 1.f)));
  }
  strip.startWidth = line.startWidth;
  strip.endWidth = line.endWidth;
  strip.color = Tinted((m ? m->color : Colors::White) * line.color, line.flashTint());
  if (m) {
    strip.texture = m->mainTexture(&store);
    strip.textureOffset = m->mainTextureOffset;
  }
  strip.tileTexture = line.textureMode == LineTextureMode::Tile;
  strip.alignToZ = line.alignment == LineAlignment::TransformZ;
  strip.alignNormal = line.transform().forward();
  strip.sortingOrder = line.sortingOrder;
  lineOrder_.push_back(static_cast<uint32_t>(list_.lines.size()));
  list_.lines.push_back(strip);
}

// Lines drawn by sorting order, ties in registration order. Sorted through an index list and
// rebuilt in place, so no buffer is allocated.
void RenderSystem::SortLines() {
  auto& lines = list_.lines;
  if (lines.size() < 2) return;
  std::sort(lineOrder_.begin(), lineOrder_.end(), [&](uint32_t a, uint32_t b) {
    return lines[a].sortingOrder != lines[b].sortingOrder ? lines[a].sortingOrder < lines[b].sortingOrder : a < b;
  });
  // Apply the permutation by cycles.
  for (uint32_t i = 0; i < lineOrder_.size(); ++i) {
    uint32_t current = i;
    while (lineOrder_[current] != i) {
      const uint32_t next = lineOrder_[current];
      std::swap(lines[current], lines[next]);
      lineOrder_[current] = current;
      current = next;
    }
    lineOrder_[current] = current;
  }
}

// A figure's disc, sized by its root's scale, when the ground under it is in view.
void RenderSystem::EmitFigureShadows(const Frustum& view) {
  for (FigureShadow* f : figures_) {
    const float radius = f->Radius(), height = f->Height();
    if (!(radius > 0.f)) continue;
    const Transform& t = f->transform();
    const Vec3 scale = glm::abs(t.lossyScale());
    GroundShadow s;
    s.feet = t.position();
    s.radius = radius * 0.5f * (scale.x + scale.z);
    s.height = height * scale.y;
    if (const Transform* c = f->centre.Get()) {
      const Vec3 at = c->position();
      s.feet.x = at.x;
      s.feet.z = at.z;
      // Lying down (or not yet out of the ground) the hips are low, and the figure as much lower.
      if (const float rest = f->CentreHeight() * scale.y; rest > 1e-4f)
        s.height *= std::clamp((at.y - s.feet.y) / rest, 0.f, 1.f);
    }
    s.darkness = std::isfinite(f->darkness) ? std::clamp(f->darkness, 0.f, 1.f) : 1.f;
    // The shadow may reach as far as the figure is tall from under the feet.
    const float reach = s.radius + s.height;
    if (!view.Intersects({{s.feet.x, 0.f, s.feet.z}, {reach, 0.05f, reach}})) continue;
    list_.shadows.push_back(s);
  }
}

void RenderSystem::EmitParticles(const Frustum& view, TextureStore& store) {
  for (ParticleEffect* p : particles_) {
    if (!p->isPlaying() || p->particles().empty() || !view.Intersects(p->bounds())) continue;
    const ParticleBurst& b = p->burst;
    const Material* m = p->material.get();
    const Color tint = m ? m->color : Colors::White;
    const TextureId tex = m ? m->mainTexture(&store) : 0;
    for (const ParticleEffect::Particle& q : p->particles()) {
      const float t = q.lifetime > 0 ? std::clamp(q.age / q.lifetime, 0.f, 1.f) : 1.f;
      Billboard bb;
      bb.position = q.position;
      bb.size = std::max(0.f, Lerp(b.sizeStart, b.sizeEnd, t) * q.sizeScale);
      bb.color = glm::mix(b.colorStart, b.colorEnd, t) * tint;
      bb.texture = tex;
      bb.additive = p->additive;
      list_.billboards.push_back(bb);
    }
  }
}

}  // namespace bl
