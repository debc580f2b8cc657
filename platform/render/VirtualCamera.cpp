/*
 * Chooses one placement per frame and writes it to the real cameras. Enabled components register
 * with a shared engine system, which in the Camera phase advances the noise clocks, finds the
 * winner, computes its placement once and passes that to each registered brain. A brain blends
 * from its own last unshaken pose, adds the shake on top, then writes its transform and Camera.
 * Disabling a component must take it out of the system's lists, since they hold plain pointers.
 */
#include "platform/render/VirtualCamera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"

namespace bl {

// Picks the live virtual camera and drives every brain's camera in the Camera phase.
class CameraSystem final : public EngineSystem {
 public:
  explicit CameraSystem(Engine& engine) : engine_(engine) { engine_.Subscribe(FramePhase::Camera, *this); }
  ~CameraSystem() override {
    // Marks the components as unregistered, so that a later Remove does nothing and a later Add is
    // accepted.
    for (VirtualCamera* v : cameras_) v->systemIndex_ = -1;
    for (CameraBrain* b : brains_) b->systemIndex_ = -1;
    engine_.Unsubscribe(*this);
  }

  void Add(VirtualCamera& v) {
    // systemIndex_ serves as a flag here, not a position: -1 is out of the list, 0 is in it. The
    // test keeps a second Add from listing the camera twice.
    if (v.systemIndex_ >= 0) return;
    v.enableOrder_ = ++enableCounter_;
    v.systemIndex_ = 0;
    cameras_.push_back(&v);
  }
  // Leaves the brains' live_ alone. It stays set until the next Camera phase picks another camera,
  // which lets that change blend instead of cut.
  void Remove(VirtualCamera& v) {
    if (v.systemIndex_ < 0) return;
    v.systemIndex_ = -1;
    std::erase(cameras_, &v);
  }
  void Add(CameraBrain& b) {
    if (b.systemIndex_ >= 0) return;
    b.systemIndex_ = 0;
    brains_.push_back(&b);
  }
  void Remove(CameraBrain& b) {
    if (b.systemIndex_ < 0) return;
    b.systemIndex_ = -1;
    std::erase(brains_, &b);
  }
  bool IsLive(const VirtualCamera& v) const {
    for (const CameraBrain* b : brains_)
      if (b->live_.Get() == &v) return true;
    return false;
  }

  void OnPhase(FramePhase phase) override {
    if (phase != FramePhase::Camera) return;
    const FrameClock& clock = engine_.Time();
    for (VirtualCamera* v : cameras_) {
      const NoiseChannel& n = v->noise;
      const double step = static_cast<double>(clock.deltaTime) * n.frequency * n.frequencyGain;
      // A NaN or infinite step is skipped, because once added it would spoil the noise time for
      // good.
      if (std::isfinite(step)) v->noiseTime_ += step;
    }
    VirtualCamera* best = nullptr;
    for (VirtualCamera* v : cameras_)
      if (!best || v->priority > best->priority || (v->priority == best->priority && v->enableOrder_ > best->enableOrder_))
        best = v;
    if (!best) {
      // With live_ empty, the next camera to appear is cut to, not blended to. The brain's
      // transform and Camera keep their last values meanwhile.
      for (CameraBrain* b : brains_) b->live_.Reset();
      return;
    }
    const CameraState target = best->ComputeState();
    if (best->follow || best->lookAt) best->transform().SetPositionAndRotation(target.position, target.rotation);
    Vec3 noisePos, noiseEuler;
    best->NoiseOffset(noisePos, noiseEuler);
    // Unscaled time is capped like this so that one very long frame does not use up a whole blend.
    const float unscaled = std::min(clock.unscaledDeltaTime, clock.maximumDeltaTime);
    for (CameraBrain* b : brains_) Drive(*b, *best, target, noisePos, noiseEuler, b->ignoreTimeScale ? unscaled : clock.deltaTime);
  }

 private:
  static CameraState Blend(const CameraState& a, const CameraState& b, float t) {
    CameraState s;
    s.position = glm::mix(a.position, b.position, t);
    s.rotation = glm::slerp(a.rotation, b.rotation, t);
    s.lens.fieldOfView = Lerp(a.lens.fieldOfView, b.lens.fieldOfView, t);
    s.lens.nearClipPlane = Lerp(a.lens.nearClipPlane, b.lens.nearClipPlane, t);
    s.lens.farClipPlane = Lerp(a.lens.farClipPlane, b.lens.farClipPlane, t);
    return s;
  }

  void Drive(CameraBrain& b, VirtualCamera& live, const CameraState& target, const Vec3& noisePos,
             const Vec3& noiseEuler, float dt) {
    if (b.live_.Get() != &live) {
      // A blend needs an earlier output, a previous live camera and a finite positive time.
      // Otherwise the duration is 0 and the test below goes straight to the target.
      const bool canBlend = b.hasOutput_ && b.live_ && b.blendTime > 0 && std::isfinite(b.blendTime);
      // Blend from where the camera was (without its shake), so a cut mid-shake does not jump.
      b.blendFrom_ = b.hasOutput_ ? b.base_ : target;
      b.blendElapsed_ = 0;
      b.blendDuration_ = canBlend ? b.blendTime : 0.f;
      b.live_ = &live;
    }
    CameraState base = target;
    if (b.blendElapsed_ < b.blendDuration_) {
      b.blendElapsed_ = std::min(b.blendDuration_.get(), b.blendElapsed_ + std::max(0.f, dt));
      float t = b.blendElapsed_ / b.blendDuration_;
      // Smoothstep eases both ends: 0.1 s into a 0.4 s blend, t is 0.25 and becomes 0.0625 * 2.5 =
      // 0.156.
      t = t * t * (3.f - 2.f * t);
      base = Blend(b.blendFrom_, target, t);
    }
    // Stored before the noise is added, since the next blend starts from it.
    b.base_ = base;
    CameraState out = base;
    // Rotating the offset by the base makes the shake act along the camera's own axes, not the
    // world's.
    out.position += base.rotation * noisePos;
    out.rotation = base.rotation * EulerToQuat(noiseEuler);
    b.output_ = out;
    b.hasOutput_ = true;
    b.transform().SetPositionAndRotation(out.position, out.rotation);
    if (Camera* cam = b.gameObject().GetComponent<Camera>()) {
      cam->fieldOfView = out.lens.fieldOfView;
      cam->nearClipPlane = out.lens.nearClipPlane;
      cam->farClipPlane = out.lens.farClipPlane;
    }
  }

  Engine& engine_;
  std::vector<VirtualCamera*> cameras_;
  std::vector<CameraBrain*> brains_;
  uint64_t enableCounter_ = 0;
};

namespace {
// Null when there is no engine or no camera system, so OnDisable and IsLive can still run then.
CameraSystem* FindCameraSystem() { return Engine::Exists() ? Engine::Current().FindSystem<CameraSystem>() : nullptr; }

uint32_t NextNoiseSeed() {
  static uint32_t counter = 0x2545F491u;
  counter = counter * 747796405u + 2891336453u;
  return counter;
}

// Smooth noise in [-1, 1]: three sines at unrelated rates, phases from the seed.
float Wave(double t, uint32_t seed, int channel) {
  // Each channel gets its own hash, and three of its bytes become the three phases, so the axes do
  // not move in step.
  const uint32_t h = seed * 2654435761u + static_cast<uint32_t>(channel) * 40503u;
  const double p1 = (h & 0xFFu) / 255.0 * 6.2831853, p2 = ((h >> 8) & 0xFFu) / 255.0 * 6.2831853,
               p3 = ((h >> 16) & 0xFFu) / 255.0 * 6.2831853;
  // The weights 0.5, 0.3 and 0.2 add up to 1, which bounds the sum.
  const double v = 0.5 * std::sin(t * 6.2831853 + p1) + 0.3 * std::sin(t * 6.2831853 * 2.31 + p2) +
                   0.2 * std::sin(t * 6.2831853 * 4.77 + p3);
  return static_cast<float>(v);
}
}  // namespace

// --- VirtualCamera ---------------------------------------------------------------------------------

bool VirtualCamera::IsLive() const {
  const CameraSystem* s = FindCameraSystem();
  return s && s->IsLive(*this);
}

CameraState VirtualCamera::ComputeState() const {
  CameraState s;
  const Transform& own = transform();
  s.position = follow ? follow->position() + followOffset : own.position();
  s.rotation = own.rotation();
  if (lookAt) {
    const Vec3 dir = lookAt->position() + lookAtOffset - s.position;
    // With the target closer than about 0.00001 units there is no usable direction, so the own
    // rotation stays.
    if (glm::dot(dir, dir) > 1e-10f) s.rotation = LookRotation(dir, kUp);
  }
  s.lens = lens;
  return s;
}

void VirtualCamera::NoiseOffset(Vec3& position, Vec3& eulerDegrees) const {
  position = Vec3(0);
  eulerDegrees = Vec3(0);
  const float gain = noise.amplitudeGain;
  if (!std::isfinite(gain) || !std::isfinite(noise.frequencyGain) || !std::isfinite(noiseTime_.get())) {
    if (!reportedBadNoise_) {
      reportedBadNoise_ = true;
      Log::Warning("CAMERA", "virtual camera '", gameObject().name(), "' has noise gains ", gain, " / ",
                   noise.frequencyGain, "; not shaking");
    }
    return;
  }
  if (gain == 0.f) return;
  const float pa = gain * noise.positionAmplitude, ra = gain * noise.rotationAmplitude;
  position = Vec3(Wave(noiseTime_, seed_, 0), Wave(noiseTime_, seed_, 1), Wave(noiseTime_, seed_, 2)) * pa;
  eulerDegrees = Vec3(Wave(noiseTime_, seed_, 3), Wave(noiseTime_, seed_, 4), Wave(noiseTime_, seed_, 5)) * ra;
  // Finite gains can still meet an infinite amplitude or overflow when multiplied. A NaN or
  // infinity in one component carries into the sum, so one test covers all six.
  if (!std::isfinite(position.x + position.y + position.z + eulerDegrees.x + eulerDegrees.y + eulerDegrees.z)) {
    position = Vec3(0);
    eulerDegrees = Vec3(0);
  }
}

void VirtualCamera::OnEnable() {
  // Setting the low bit keeps the seed from being 0, which stands for not yet chosen. Turning the
  // camera off and on therefore keeps its phases.
  if (seed_ == 0) seed_ = NextNoiseSeed() | 1u;
  Engine::Current().System<CameraSystem>().Add(*this);
}

void VirtualCamera::OnDisable() {
  if (CameraSystem* s = FindCameraSystem()) s->Remove(*this);
}

// --- CameraBrain -----------------------------------------------------------------------------------

void CameraBrain::OnEnable() { Engine::Current().System<CameraSystem>().Add(*this); }

void CameraBrain::OnDisable() {
  live_.Reset();
  // Makes the first frame after enabling again start at the target, with no blend from an old
  // pose.
  hasOutput_ = false;
  if (CameraSystem* s = FindCameraSystem()) s->Remove(*this);
}

}  // namespace bl
