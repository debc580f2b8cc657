#pragma once
// A camera renders while its object is active and it is enabled. Of the cameras that are on,
// the one with the highest `depth` (the first turned on, on a tie) is the main camera: it fills
// the frame's DrawList. Every camera that is on takes part in the visibility test.
//
// Screen points are in viewport pixels of the render system's viewport with the origin at the
// top-left (as the UI uses), z = distance in front of the camera (negative behind it).
#include <cstdint>

#include "platform/core/Behaviour.h"
#include "platform/core/NotCopied.h"
#include "platform/render/DrawList.h"

namespace bl {

struct Ray {
  Vec3 origin{0};
  Vec3 direction{0, 0, 1};  // unit length
};

class Camera final : public Behaviour {
  BL_COMPONENT(Camera)

 public:
  // A NaN or out-of-range lens value is replaced when used (one log line per camera).
  float fieldOfView = 60.f;   // vertical, degrees, clamped to [1, 179] when used
  float nearClipPlane = 0.3f;  // world units, > 0
  float farClipPlane = 1000.f; // > near
  Color clearColor{0.19f, 0.3f, 0.47f, 1};
  bool clearsColor = true;  // false: draw over what is there (no clear of colour)
  float depth = 0.f;
  // Distance fog toward clearColor, from fogStart (nothing) to fogEnd (all clear colour), in
  // world units from the eye. Off by default; the defaults suit a steep camera over a 60 m field.
  bool fogEnabled = false;
  float fogStart = 30.f;
  float fogEnd = 90.f;
  // A soft darkening of the world toward the frame's corners, strength 0..1 (0.35 reads as a
  // gentle frame); the UI is not darkened.
  bool vignetteEnabled = false;
  float vignetteStrength = 0.35f;

  // The main camera of the current engine, or nullptr when none is on.
  static Camera* Main();

  // Width / height of the render system's viewport.
  float aspect() const;
  Mat4 ViewMatrix() const;
  Mat4 ProjectionMatrix(float aspectRatio) const;
  Mat4 ViewProjection() const { return ProjectionMatrix(aspect()) * ViewMatrix(); }
  CameraView View() const;

  Vec3 WorldToScreenPoint(const Vec3& world) const;
  // A ray from the camera through a screen point (pixels, top-left origin).
  Ray ScreenPointToRay(const Vec2& screen) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderSystem;
  NotCopied<int32_t, -1> systemIndex_;
  NotCopied<uint64_t> enableOrder_;
  mutable NotCopied<bool> reportedBadLens_;
};

}  // namespace bl
