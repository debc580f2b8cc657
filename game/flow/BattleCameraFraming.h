#pragma once
// Frames the battle for the window's shape. The battle camera looks down the field at a fixed
// angle per orientation; this moves it (back and forth along its view, and along the field) to
// the nearest place from which every `keep` point is on screen: the walls' ends, the gunner's
// base and the field allies across the width, the monsters' entry below the HUD's top rows. A
// narrow phone backs off until the walls fit across; a wide, short window keeps only the near
// half of the monsters' side, so the field is not shrunk to a thin strip to show where they
// enter. Recomputed whenever the window's shape
// changes; the fog moves back with the camera so the field never fades.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/NotCopied.h"
#include "platform/core/Ref.h"
#include "platform/render/Camera.h"

class BattleCameraFraming final : public bl::Behaviour {
  BL_COMPONENT(BattleCameraFraming)

 public:
  struct KeepPoint {
    bl::Vec3 at;
    bool acrossToo = true;  // false: only kept between the top and bottom (the entry's far side)
  };
  // How one orientation is framed. Insets are fractions of the screen kept clear of `keep`.
  struct Shape {
    float pitchDegrees = 55;  // down from the horizon
    float topInset = 0.15f;   // under the HUD's top rows
    float bottomInset = 0.03f;
    float sideInset = 0.02f;
    float farthestZ = 1e9f;   // keep points further north are left out (a short, wide window)
  };

  std::vector<KeepPoint> keep;  // scene data
  Shape portrait;
  Shape landscape{55, 0.2f, 0.04f, 0.02f, 14};
  float fieldOfView = 60;          // the battle camera's, degrees
  bl::Ref<bl::Camera> fogCamera;   // its fog is moved back with the camera; may be absent
  float fogStartAtBase = 30, fogEndAtBase = 80;
  float baseDistance = 22;         // the eye's distance the fog values above are for

  // Places the camera for `aspect` (width / height) now.
  void Frame(float aspect);
  float framedAspect() const { return aspect_; }
  // Distance from the eye to the point on the ground it looks at.
  float distance() const { return distance_; }

  void Start() override;
  void LateUpdate() override;
  void VisitRefs(bl::RefVisitor& v) override {
    Behaviour::VisitRefs(v);
    v(fogCamera);
  }

 private:
  bl::NotCopied<float> aspect_;
  bl::NotCopied<float> distance_;
};
