#pragma once
// A primitive mesh (see PrimitiveMesh in DrawList.h for the sizes) placed by its transform.
#include "platform/core/NotCopied.h"
#include "platform/render/Renderer.h"

namespace bl {

class MeshRenderer final : public Renderer {
  BL_COMPONENT(MeshRenderer)

 public:
  PrimitiveMesh mesh = PrimitiveMesh::Box;
  bool castShadows = true;

  // The primitive's box in its own space.
  static Bounds LocalBounds(PrimitiveMesh mesh);
  Bounds bounds() const override;
  // Whether this mesh is a part of a figure (under a FigureShadow), whose one disc stands for
  // the parts' own shadows.
  bool inFigure() const { return inFigure_; }

  void OnEnable() override;

 private:
  friend class FigureShadow;
  NotCopied<bool> inFigure_;
};

}  // namespace bl
