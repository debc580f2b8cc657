#pragma once
// Virtual cameras: placements that a CameraBrain (on a real Camera's object) hands to that
// camera. Each frame, in the Camera phase, every brain shows the virtual camera with the highest
// `priority` among those that are on (active object, enabled); on a tie the one turned on last
// wins. When the live one changes, the brain blends from where it was over `blendTime`.
//
// A virtual camera's placement: its position is the `follow` target's plus `followOffset`
// (world axes), or its own transform's when it follows nothing; its rotation looks at the
// `lookAt` target plus `lookAtOffset`, or is its own transform's. With a target, the virtual
// camera's own transform is moved to the placement each frame.
//
// Noise shakes the driven camera on top of the placement: a smooth pseudo-random offset of up
// to amplitudeGain x positionAmplitude world units and amplitudeGain x rotationAmplitude
// degrees, its speed frequency x frequencyGain. Amplitude gain 0 stops the shake at once; a NaN
// or infinite gain counts as no shake (one log line per virtual camera).
#include <cstdint>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/NotCopied.h"
#include "platform/core/Ref.h"

namespace bl {

struct NoiseChannel {
  float amplitudeGain = 0.f;
  float frequencyGain = 1.f;
  float positionAmplitude = 0.25f;  // world units at gain 1
  float rotationAmplitude = 1.5f;   // degrees at gain 1
  float frequency = 10.f;           // cycles per second at gain 1
};

struct Lens {
  float fieldOfView = 60.f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.f;
};

// Where a camera is and what it sees.
struct CameraState {
  Vec3 position{0};
  Quat rotation{1, 0, 0, 0};
  Lens lens;
};

class VirtualCamera final : public Behaviour {
  BL_COMPONENT(VirtualCamera)

 public:
  int priority = 10;
  Ref<Transform> follow;
  Vec3 followOffset{0};
  Ref<Transform> lookAt;
  Vec3 lookAtOffset{0};
  Lens lens;
  NoiseChannel noise;

  NoiseChannel& Noise() { return noise; }
  // True while a brain shows this camera (blending toward it counts).
  bool IsLive() const;
  // The placement without noise.
  CameraState ComputeState() const;
  // The noise offset at this camera's current noise time (zero when the amplitude gain is 0).
  void NoiseOffset(Vec3& position, Vec3& eulerDegrees) const;

  void VisitRefs(RefVisitor& v) override {
    Behaviour::VisitRefs(v);
    v(follow);
    v(lookAt);
  }
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class CameraSystem;
  NotCopied<double> noiseTime_;  // advances by delta x frequency x frequencyGain
  NotCopied<uint64_t> enableOrder_;
  NotCopied<int32_t, -1> systemIndex_;
  NotCopied<uint32_t> seed_;
  mutable NotCopied<bool> reportedBadNoise_;
};

// Drives the Camera (and transform) of its own object from the live virtual camera.
class CameraBrain final : public Behaviour {
  BL_COMPONENT(CameraBrain)

 public:
  float blendTime = 0.4f;  // seconds; 0 cuts
  bool ignoreTimeScale = false;

  VirtualCamera* activeVirtualCamera() const { return live_.Get(); }
  bool isBlending() const { return blendElapsed_ < blendDuration_; }
  // What the brain last gave its camera (noise included).
  const CameraState& output() const { return output_; }

  void VisitRefs(RefVisitor& v) override {
    Behaviour::VisitRefs(v);
    v(live_);
  }
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class CameraSystem;
  NotCopied<Ref<VirtualCamera>> live_;
  NotCopied<CameraState> blendFrom_;
  NotCopied<CameraState> base_;  // the last output without noise
  NotCopied<CameraState> output_;
  NotCopied<float> blendElapsed_;
  NotCopied<float> blendDuration_;
  NotCopied<bool> hasOutput_;
  NotCopied<int32_t, -1> systemIndex_;
};

}  // namespace bl
