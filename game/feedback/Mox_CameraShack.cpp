#include "game/feedback/Mox_CameraShack.h"

#include "game/flow/ComfortSettings.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

void Mox_CameraShack::Awake() {
  if (isMainCameraShake) instance_ = this;
}

void Mox_CameraShack::Start() {
  virtualCamera = gameObject().GetComponent<bl::VirtualCamera>();
  FindNoise();
}

void Mox_CameraShack::FindNoise() {
  perlin = virtualCamera ? virtualCamera.Get() : bl::FindObjectOfType<bl::VirtualCamera>();
}

void Mox_CameraShack::SetAnimationValues(float amplitude, float frequency, float seconds) {
  amplitudeGain = amplitude;
  frequencyGain = frequency;
  time = seconds;
}

void Mox_CameraShack::StartShackAnimation() { StartShack(amplitudeGain, frequencyGain, time); }

void Mox_CameraShack::StartShack(float AmplitudeGain, float FrequencyGain, float duration) {
  if (!perlin) FindNoise();
  bl::VirtualCamera* camera = perlin.Get();
  if (!camera || isCameraShaking) return;
  // An inactive shaker cannot run the routine that would end the shake.
  if (!gameObject().activeInHierarchy()) return;
  isCameraShaking = true;
  // A player who asked for calmer shakes gets a quarter of the amplitude, at the same pace.
  camera->Noise().amplitudeGain = AmplitudeGain * ComfortSettings::Get().ShakeScale();
  camera->Noise().frequencyGain = FrequencyGain;
  shake = StartRoutine(ShakeRoutine(perlin, duration));
  if (isCameraShaking && !shake.IsRunning()) {
    isCameraShaking = false;
    camera->Noise().amplitudeGain = 0;
  }
}

bl::Routine Mox_CameraShack::ShakeRoutine(bl::Ref<bl::VirtualCamera> camera, float duration) {
  co_await bl::WaitSeconds(duration);
  isCameraShaking = false;
  if (bl::VirtualCamera* c = camera.Get()) c->Noise().amplitudeGain = 0;
}

void Mox_CameraShack::OnDisable() {
  // Deactivation ends the routine that would have ended the shake: end it here instead, or
  // every later request would be ignored.
  if (!isCameraShaking) return;
  StopRoutine(shake);
  isCameraShaking = false;
  if (bl::VirtualCamera* c = perlin.Get()) c->Noise().amplitudeGain = 0;
}

bool Mox_CameraShack::OnAnimationEvent(std::string_view name) {
  if (name != "StartShackAnimation") return false;
  StartShackAnimation();
  return true;
}
