#pragma once
// The culling pass. Each frame in the Render phase it advances particle effects, then, from the
// main camera (Camera::Main), rewrites the world part of its DrawList - camera, light, meshes,
// lines (sorted by sortingOrder), particle billboards, one ground shadow per figure - with what is inside that camera's
// frustum, and sets every renderer's isVisible() to whether any camera that is on sees it. The
// UI part of the list (uiQuads, uiTexts, uiOrder) belongs to the UI, which clears and fills it
// itself. The list is reused: once warm, a frame allocates nothing. A mesh's world box is kept
// from pass to pass and made again only when its transform's change stamp or its mesh changed.
//
// Headless runs cull the same way; a backend draws drawList() after each frame.
#include <cstdint>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/Bounds.h"
#include "platform/render/DrawList.h"

namespace bl {

class Camera;
class FigureShadow;
class Light;
class LineRenderer;
class MeshRenderer;
class Renderer;
class ParticleEffect;
class VisibilityGroup;
class TextureStore;

class RenderSystem final : public EngineSystem {
 public:
  explicit RenderSystem(Engine& engine);
  ~RenderSystem() override;
  static RenderSystem& Get() { return Engine::Current().System<RenderSystem>(); }

  const DrawList& drawList() const { return list_; }
  DrawList& mutableDrawList() { return list_; }
  // Viewport in pixels (window drawable, or the portrait reference size headless).
  void SetViewport(int width, int height);
  int viewportWidth() const { return list_.viewportWidth; }
  int viewportHeight() const { return list_.viewportHeight; }
  Color ambient{0.45f, 0.45f, 0.5f, 1};
  // A colour laid over the whole frame, UI included; its alpha is the coverage (0 = none,
  // 1 = only the colour shows). It stays across scene loads, so a fade can span one.
  void SetScreenFade(const Color& color);
  const Color& screenFade() const { return list_.screenFade; }

  Camera* MainCamera() const;
  Light* MainLight() const;
  // Cameras that are on, in the order they came on.
  const std::vector<Camera*>& cameras() const { return cameras_; }
  size_t rendererCount() const { return renderers_.size(); }
  size_t watchedCount() const { return watched_.size(); }
  uint64_t passCount() const { return passes_; }

  // The pass, also callable directly (tools, tests).
  void Cull();
  // Off: the pass leaves the world part of the list empty and sets isVisible() only for the
  // renderers that watch it (a headless run that nothing draws: most renderers are never asked);
  // the others read false. On by default.
  void SetDrawListWanted(bool wanted);
  bool drawListWanted() const { return drawListWanted_; }

  // Registration, used by the components' OnEnable / OnDisable.
  void Add(Renderer& r);
  void Remove(Renderer& r);
  void Add(Camera& c);
  void Remove(Camera& c);
  void Add(Light& l);
  void Remove(Light& l);
  void Add(ParticleEffect& p);
  void Remove(ParticleEffect& p);
  void Add(VisibilityGroup& g);
  void Remove(VisibilityGroup& g);
  void Add(FigureShadow& f);
  void Remove(FigureShadow& f);

  void OnPhase(FramePhase phase) override;

 private:
  template <class T> static void AddIndexed(std::vector<T*>& list, T& item);
  template <class T> static void RemoveIndexed(std::vector<T*>& list, T& item);
  template <class T> static void AddOrdered(std::vector<T*>& list, T& item);
  template <class T> static void RemoveOrdered(std::vector<T*>& list, T& item);
  // A mesh's world box as of its transform's stamp; one per renderer, in the same slot.
  struct MeshBox {
    uint64_t stamp = 0;  // transforms start above 0: a new entry is always made
    PrimitiveMesh mesh = PrimitiveMesh::Count;
    Bounds box;
  };
  // The frustums of every camera that is on (a handful, kept on the stack) and which is the main
  // one's (kMax when none is).
  struct CameraFrustums {
    static constexpr size_t kMax = 16;
    Frustum frustums[kMax];
    size_t count = 0;
    size_t main = kMax;
    // Whether any camera sees the box; inMain is set when the main one does.
    bool Sees(const Bounds& box, bool& inMain) const;
  };
  void CollectFrustums(CameraFrustums& views) const;
  void CullWatched(const CameraFrustums& views);
  void CullGroup(VisibilityGroup& group, const CameraFrustums& views);
  void SetCameraAndLight();
  const Bounds& MeshWorldBox(size_t index);
  void EmitMesh(const MeshRenderer& mesh, TextureStore& store);
  void EmitLine(const LineRenderer& line, TextureStore& store);
  void SortLines();
  void EmitParticles(const Frustum& view, TextureStore& store);
  void EmitFigureShadows(const Frustum& view);

  Engine& engine_;
  DrawList list_;
  std::vector<Renderer*> renderers_;
  std::vector<Renderer*> watched_;  // the enabled renderers that watch their visibility
  std::vector<VisibilityGroup*> groups_;  // tested up to their first visible member where nothing draws
  std::vector<MeshBox> meshBoxes_;
  std::vector<Camera*> cameras_;
  std::vector<Light*> lights_;
  std::vector<ParticleEffect*> particles_;
  std::vector<FigureShadow*> figures_;
  std::vector<uint32_t> lineOrder_;  // scratch for sorting lines
  uint64_t passes_ = 0;
  bool drawListWanted_ = true;
  uint64_t enableCounter_ = 0;
};

}  // namespace bl
