#pragma once
// Marks the root of a figure built from many parts (a character, a monster): the figure casts one
// soft disc on the ground, and the mesh parts under it cast none of their own. A crowd of
// figures of a dozen parts each would otherwise fill a dozen overlapping discs apiece.
//
// The disc is sized from the figure: the first time it is drawn, the parts that cast shadows
// are measured in the root's own space (their horizontal reach, and their height, which
// stretches the disc along the light into an oval); the root's scale then sizes it every frame.
// `radius` above 0 sets the size instead of the measure. With `centre` set (a rig's hips) the
// disc follows that part, and the figure's height goes down with it: a figure that lies down
// keeps a short shadow under its body.
#include <cstdint>

#include "platform/core/Behaviour.h"
#include "platform/core/NotCopied.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace bl {

class FigureShadow final : public Behaviour {
  BL_COMPONENT(FigureShadow)

 public:
  float radius = 0.f;    // ground radius in the root's units; 0 = measured from the parts
  float darkness = 1.f;  // times the renderer's shadow darkness, 0..1
  Ref<Transform> centre;  // the shadow sits under it, as long as it stands high; empty: the root

  // The measured (or given) size in the root's units; measured on first use.
  float Radius();
  float Height();
  // The centre part's height above the lowest part when measured (0 without one).
  float CentreHeight();

  void VisitRefs(RefVisitor& v) override {
    Behaviour::VisitRefs(v);
    v(centre);
  }
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderSystem;
  void Measure();
  // Tells every mesh under `t` whether it is part of a figure.
  static void MarkParts(const Transform& t, bool inFigure);
  NotCopied<bool> measured_;
  NotCopied<float> measuredRadius_;
  NotCopied<float> height_;
  NotCopied<float> centreHeight_;
  NotCopied<int32_t, -1> systemIndex_;
};

}  // namespace bl
