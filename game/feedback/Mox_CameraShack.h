#pragma once
// Shakes a virtual camera by raising its noise gains for a while, then silencing the amplitude
// (the frequency gain stays). A request while a shake runs is ignored. The main shaker is
// published as instance(); a monster slamming into a wall calls instance()->StartShack().
// With ComfortSettings::reduceShake every shake runs at a quarter of the amplitude asked for.
#include <string_view>

#include "platform/core/Behaviour.h"
#include "platform/core/NotCopied.h"
#include "platform/core/Ref.h"
#include "platform/render/VirtualCamera.h"

class Mox_CameraShack final : public bl::Behaviour {
  BL_COMPONENT(Mox_CameraShack)

 public:
  // The main shaker (the last created with isMainCameraShake), or null.
  static Mox_CameraShack* instance() { return instance_.Get(); }

 private:
  static inline bl::Ref<Mox_CameraShack> instance_;

  // Used by StartShackAnimation; set in the scene data.
  float frequencyGain = -1;
  float amplitudeGain = -1;
  float time = -1;  // seconds

 public:
  bool isMainCameraShake = false;

 private:
  bl::Ref<bl::VirtualCamera> virtualCamera;  // on this object, found on the first frame
  bl::Ref<bl::VirtualCamera> perlin;         // whose noise channel is shaken
  bl::NotCopied<bool> isCameraShaking;
  bl::NotCopied<bl::RoutineHandle> shake;

 public:
  void StartShack() { StartShack(1, 1, 0.5f); }
  void StartShack(float AmplitudeGain) { StartShack(AmplitudeGain, 1, 0.5f); }
  void StartShack(float AmplitudeGain, float FrequencyGain) { StartShack(AmplitudeGain, FrequencyGain, 0.5f); }
  void StartShack(float AmplitudeGain, float FrequencyGain, float time);
  void StartShackAnimation();

  // Scene data for StartShackAnimation.
  void SetAnimationValues(float amplitude, float frequency, float seconds);
  bool IsCameraShaking() const { return isCameraShaking; }
  // The camera whose noise is shaken, once found.
  bl::VirtualCamera* ShakenCamera() const { return perlin.Get(); }

  void Awake() override;
  void Start() override;
  void OnDisable() override;
  bool OnAnimationEvent(std::string_view name) override;
  void VisitRefs(bl::RefVisitor& v) override {
    Behaviour::VisitRefs(v);
    v(virtualCamera);
    v(perlin);
  }

 private:
  void FindNoise();
  bl::Routine ShakeRoutine(bl::Ref<bl::VirtualCamera> camera, float duration);
};
