#pragma once
// A primitive mesh (see PrimitiveMesh in DrawList.h for the sizes) placed by its transform.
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
};

}  // namespace bl
