#pragma once
// Keeps the audio listener on a camera's object in step with what the camera shows: the view's
// width (the camera's angle and the screen's shape, which a turned phone changes) sets how far a
// sound pans by its place on screen.
#include "platform/core/Behaviour.h"
#include "platform/core/NotCopied.h"
#include "platform/core/Ref.h"

namespace bl {
class AudioListener;
class Camera;
}  // namespace bl

class CameraEars final : public bl::Behaviour {
  BL_COMPONENT(CameraEars)

 public:
  void LateUpdate() override;
  void VisitRefs(bl::RefVisitor& v) override {
    Behaviour::VisitRefs(v);
    v(ears_);
    v(camera_);
  }

 private:
  // Found once on this object, looked for again only while missing (a lookup walks every
  // component).
  bl::NotCopied<bl::Ref<bl::AudioListener>> ears_;
  bl::NotCopied<bl::Ref<bl::Camera>> camera_;
};
