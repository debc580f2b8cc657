#pragma once
// The root of a UI hierarchy: everything below it is laid out in its units and drawn with it.
//
// Screen-space overlay (the default): the canvas covers the window. `scale` (window pixels per
// canvas unit) follows the window each frame:
//   Shrink              min(windowW / refW, windowH / refH): the whole reference area fits
//                       (a landscape window gets a wider canvas, a tall phone a taller one);
//   Expand              max(...): the reference area covers the window;
//   MatchWidthOrHeight  between the width ratio (match 0) and the height ratio (match 1),
//                       interpolated in log space;
//   ConstantPixelSize   1: one canvas unit per pixel.
// The canvas's size in canvas units is window size / scale, so anchors reach the window edges.
// The player's ScreenLayout multiplies every mode's scale (UI size) and, for screen canvases,
// keeps a share of the window's height clear at the top and bottom: the root rect that children
// are laid out in starts and ends that far in (safe margins); Size() is the whole canvas.
//
// World-space: the canvas's RectTransform gives its size (sizeDelta) and pivot; the pivot is
// placed where the canvas object's world position (plus worldOffset) projects through the main
// camera, drawn under every screen canvas. Canvas units map to pixels with the screen scale,
// times referenceDistance / distance to the camera when sizing is ScaleWithDistance. Nothing is
// drawn behind the camera. World-space canvases are labels (health bars): they never take the
// pointer.
//
// Draw order: world canvases far to near, then screen canvases by sortOrder (equal orders in the
// order they were enabled); within a canvas, hierarchy order (a parent under its children,
// earlier siblings under later ones). Pointer hits go the other way: the top-most wins.
// A Canvas below another canvas starts a canvas of its own; the outer one does not draw it.
#include <cstdint>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/NotCopied.h"

namespace bl {

enum class CanvasRenderMode : uint8_t { ScreenSpaceOverlay, WorldSpace };
enum class CanvasScaleMode : uint8_t { Shrink, Expand, MatchWidthOrHeight, ConstantPixelSize };
enum class WorldCanvasSizing : uint8_t { FixedPixelSize, ScaleWithDistance };

class Canvas final : public Behaviour {
  BL_COMPONENT(Canvas)

 public:
  static constexpr Vec2 kReferenceResolution{1080.f, 1920.f};

  CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
  Vec2 referenceResolution = kReferenceResolution;
  CanvasScaleMode scaleMode = CanvasScaleMode::Shrink;
  float matchWidthOrHeight = 0.f;  // [0, 1], MatchWidthOrHeight only
  int sortOrder = 0;               // screen canvases: higher draws on top
  // World space only.
  WorldCanvasSizing worldSizing = WorldCanvasSizing::FixedPixelSize;
  float referenceDistance = 10.f;  // ScaleWithDistance: at this distance (world units) scale 1
  Vec3 worldOffset{0.f};           // added to the object's world position before projecting

  // Window pixels per canvas unit for a window of this size (a bad reference resolution logs a
  // line once and counts as 1080 x 1920), ScreenLayout's scale included. For world space: the
  // scale before distance.
  float ScaleFor(int windowWidth, int windowHeight) const;
  // The same for the current window (Input::Current()).
  float ScaleFactor() const;
  // Size in canvas units: window / scale for screen space, the RectTransform's sizeDelta for
  // world space.
  Vec2 Size() const;
  bool IsWorldSpace() const { return renderMode == CanvasRenderMode::WorldSpace; }
  // World space: whether the last draw placed it on screen, and where its pivot went (window
  // pixels) at how many pixels per canvas unit.
  bool WasOnScreen() const { return onScreen_; }
  Vec2 ProjectedPivot() const { return projectedPivot_; }
  float ProjectedScale() const { return projectedScale_; }

  void Awake() override;
  void OnDestroy() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class UiSystem;
  friend struct UiLayout;
  NotCopied<int32_t, -1> systemIndex_;
  NotCopied<uint64_t> enableSerial_;
  mutable NotCopied<bool> reportedBadReference_;
  NotCopied<bool> onScreen_;
  NotCopied<Vec2> projectedPivot_;
  NotCopied<float, 1> projectedScale_;
  NotCopied<float> drawDistance_;
};

}  // namespace bl
