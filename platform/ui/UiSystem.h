#pragma once
// The engine's UI: lays out every enabled canvas, hands pointer input to widgets and draws the
// canvases. Made on first use (a Canvas or widget being enabled makes it).
//
// Each frame:
//   EarlyUpdate  layout, then this frame's pointer events (Input::Current()) in order: a down
//                goes to the top-most raycast target under it (see Selectable), moves and the
//                release to whatever took the down;
//   Render       layout again (Update may have changed things), then the canvases are appended
//                to a DrawList as UiQuad / UiText items, world canvases first (not when the
//                render system wants no draw list, as in a headless run: layout only).
// The UI draws into the frame's DrawList: the one set with SetDrawTarget, else the RenderSystem's
// when there is one, else a list of its own (OwnList). Each Render phase it clears that list's UI
// part (uiQuads, uiTexts, uiOrder) and refills it, leaving the world part to the render system.
// World-space canvases are projected through, in order: the callback set with SetWorldToScreen,
// the main Camera (Camera::Main()), the camera set with SetCamera or taken from a DrawInto list.
#include <functional>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/render/DrawList.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace bl {

class UiSystem final : public EngineSystem {
 public:
  explicit UiSystem(Engine& engine);
  ~UiSystem() override;
  static UiSystem& Get();

  // World position -> window pixels (origin top-left) and distance from the camera; false when
  // it is not in front of the camera. Set, it replaces the main camera.
  using WorldToScreen = std::function<bool(const Vec3& world, Vec2& pixel, float& distance)>;
  void SetWorldToScreen(WorldToScreen projection);
  // The camera world canvases are projected through when there is neither a callback nor a main
  // camera (DrawInto also takes the list's camera). With none of them they are not drawn.
  void SetCamera(const CameraView& camera);

  // Appends every canvas (layout first) to `list`; without a projection callback, the list's
  // camera (when it has one) places world canvases.
  void DrawInto(DrawList& list);
  // Not owned; must outlive its use here or be reset to nullptr (= the default above).
  void SetDrawTarget(DrawList* list);
  // What the last Render phase drew when there was neither a target nor a render system.
  const DrawList& OwnList() const;

  // Lays out every enabled canvas now and rebuilds the hit list.
  void Layout();
  // The top-most raycast target (or joystick area) under a window pixel at the last layout,
  // or nullptr.
  Component* Raycast(Vec2 pixel) const;
  // The pointer went down on the UI this frame or earlier and is still held: game code
  // should not treat it as a touch on the world.
  bool IsPointerConsumed(int pointerId) const;

  void OnPhase(FramePhase phase) override;

  // Kept by Canvas and Selectable in OnEnable / OnDisable.
  void Register(Canvas& canvas);
  void Unregister(Canvas& canvas);
  void Register(Selectable& selectable);
  void Unregister(Selectable& selectable);

 private:
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace bl
