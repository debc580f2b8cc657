#pragma once
// Base of everything the culling pass draws from the scene (meshes, lines). A renderer is drawn
// while its object is active and it is enabled; `isVisible()` tells whether it was inside the
// frustum of an active camera in the last frame's culling pass (false before the first pass,
// without any camera, and while disabled). A headless pass that builds no draw list tests only the
// renderers that asked with WatchVisibility(); there the others read false.
#include <cstdint>
#include <memory>

#include "platform/core/Behaviour.h"
#include "platform/core/NotCopied.h"
#include "platform/render/Bounds.h"
#include "platform/render/FeedbackReceiver.h"
#include "platform/render/Material.h"

namespace bl {

class RenderSystem;

class Renderer : public Behaviour, public FeedbackReceiver {
 public:
  // Shared; may be null (drawn plain white). A copy shares the original's material (a private one
  // included: call OwnMaterial again).
  const std::shared_ptr<Material>& material() const { return material_; }
  void SetMaterial(std::shared_ptr<Material> material) { material_ = std::move(material); }
  // A material of this renderer alone: the first call puts a private copy of the shared one in
  // its place (a new plain one when there is none); later calls return that copy.
  const std::shared_ptr<Material>& OwnMaterial();

  bool isVisible() const { return visible_; }
  // Keeps isVisible() up to date even in passes that build no draw list (code that acts on what
  // the player sees calls it once, e.g. in Awake). Not copied with the component.
  void WatchVisibility();
  bool watchesVisibility() const { return watched_; }
  // World-space box used by the culling pass.
  virtual Bounds bounds() const = 0;

  // Tints the drawn colour toward `color` (its alpha = strength), fading out over `seconds` of
  // scaled time. The material is not touched, so other renderers sharing it do not flash.
  void Flash(const Color& color, float seconds);
  // The current flash tint (alpha = remaining strength, 0 when none), times flashStrength.
  Color flashTint() const;
  // How strongly every renderer's flashes show, 0..1 (0: a player who asked for no flashes).
  // One for the whole process; code drawing a full-screen flash scales it by this too.
  static inline float flashStrength = 1.f;
  void OnFeedback(const FeedbackHit& hit) override;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  friend class RenderSystem;
  virtual bool IsLine() const { return false; }
  std::shared_ptr<Material> material_;
  NotCopied<const Material*> own_;  // the private copy made by OwnMaterial, if it is still in use
  NotCopied<Color, 0> flashColor_;
  NotCopied<double> flashStart_;
  NotCopied<float> flashSeconds_;
  NotCopied<bool> visible_;
  NotCopied<bool> watched_;
  NotCopied<int32_t, -1> systemIndex_;
  NotCopied<int32_t, -1> watchIndex_;  // slot in the render system's watched list
};

}  // namespace bl
