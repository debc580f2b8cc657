#pragma once
// Turns a portrait-made screen for a landscape window: while the window is wider than tall, the
// canvas lays out in a reference of the turned size (so widgets keep their size on the screen
// instead of shrinking to fit the height of a tall reference), and each listed widget moves to
// its landscape anchor and offset at its landscape scale. Back in portrait everything returns
// to what it was built with. A landscape place may also cap the widget's height at a share of
// its parent's, so a large UI size or safe margins shrink it instead of letting it run into its
// neighbours; a cap on its width holds in both orientations (a wide panel at a large UI size in
// a narrow window). Checked every frame before layout; acts only on a change of the orientation, the
// window or the player's screen layout.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/NotCopied.h"
#include "platform/core/Ref.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenLayout.h"

class OrientationLayout final : public bl::Behaviour {
  BL_COMPONENT(OrientationLayout)

 public:
  struct Pin {
    bl::Ref<bl::RectTransform> rect;
    bl::Vec2 anchor{0.5f};
    bl::Vec2 position{0};
    float scale = 1;
    float fitHeight = 0;  // landscape: at most this share of the parent's height (0: no cap)
    bl::Vec2 anchorMax{-1};  // the rect's other anchor corner; negative: `anchor`, a point
    bl::Vec2 size{-1};       // the rect's sizeDelta; negative: as built
    float fitWidth = 0;      // in either orientation: at most this share of the parent's width (0: no cap)
    void VisitRefs(bl::RefVisitor& v) { v(rect); }
  };

  bl::Ref<bl::Canvas> canvas;  // scene data; its portrait reference is the one it was built with
  std::vector<Pin> landscape;  // scene data: where each listed widget goes in landscape

  static bool WindowIsLandscape();
  bool Landscape() const { return state_ == 1; }
  // Lays out for the orientation now, whatever was applied before.
  void Apply(bool landscapeWindow);

  void Awake() override;
  void Update() override;
  void VisitRefs(bl::RefVisitor& v) override {
    Behaviour::VisitRefs(v);
    v(canvas);
    v(landscape);
  }

 private:
  bl::NotCopied<std::vector<Pin>> portrait_;  // the built places, taken when it wakes
  bl::NotCopied<bl::Vec2> portraitReference_;
  bl::NotCopied<int, -1> state_;  // -1 nothing applied, 0 portrait, 1 landscape
  bl::NotCopied<bl::Vec2> appliedFor_;  // the window and the screen layout of the last Apply
  bl::NotCopied<bl::ScreenLayoutValues> appliedLayout_;
};
