#include "game/feedback/CameraEars.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioListener.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"

void CameraEars::LateUpdate() {
  if (!ears_) ears_ = gameObject().GetComponent<bl::AudioListener>();
  if (!camera_) camera_ = gameObject().GetComponent<bl::Camera>();
  bl::AudioListener* ears = ears_.Get();
  const bl::Camera* camera = camera_.Get();
  if (!ears || !camera) return;
  const float halfHeight = std::tan(0.5f * std::clamp(camera->fieldOfView, 1.f, 179.f) * 3.14159265f / 180.f);
  const float aspect = camera->aspect();
  ears->viewHalfWidth = halfHeight * (std::isfinite(aspect) && aspect > 0 ? aspect : 1.f);
}
