#pragma once
// A widget that swaps sides with the player's hand: while ScreenLayout is mirrored, its
// RectTransform is reflected across its parent's vertical centre line (anchors, pivot and
// anchoredPosition x), so a corner button sits in the other corner and a row of buttons runs the
// other way. Only the rect moves; children keep their own layout, so labels still read left to
// right. It follows every later change of the layout while it is enabled.
#include <cstdint>

#include "platform/core/Behaviour.h"
#include "platform/core/NotCopied.h"

namespace bl {

class RectTransform;

class MirrorWithHand final : public Behaviour {
  BL_COMPONENT(MirrorWithHand)

 public:
  // Whether the rect is reflected now. Copied with the rect's values it describes, so a copy of
  // a mirrored widget is not reflected twice.
  bool IsMirrored() const { return mirrored_; }
  // Reflects or restores the rect to match ScreenLayout.
  void Apply();
  // A layout has just written the rect's unreflected anchors and position (not its pivot):
  // reflect them again if the hand wants.
  void Rewritten();

  void OnEnable() override;
  void OnDisable() override;

 private:
  bool mirrored_ = false;
  NotCopied<int32_t> listener_;
};

}  // namespace bl
