#pragma once
// A particle effect: camera-facing squares released from the transform's position. Play()
// starts it from the beginning (clearing what is alive), Stop() ends it at once. The transform's
// largest scale axis scales speeds and sizes, so scaling the object sizes the effect. Particles
// are simulated in world space with the scaled frame time (unless `useUnscaledTime`) and drawn
// as billboards; a private random generator keeps them off the game's seeded one.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/NotCopied.h"
#include "platform/render/Bounds.h"
#include "platform/render/FeedbackReceiver.h"
#include "platform/render/Material.h"

namespace bl {

// What one play of an effect releases.
struct ParticleBurst {
  int count = 24;            // released at once when it starts
  float rate = 0.f;          // and this many per second while emitting
  float duration = 1.f;      // seconds of emission (for `rate` and looping); > 0
  bool loop = false;         // emit again every `duration` until stopped (with `count` each time)
  float lifetimeMin = 0.35f, lifetimeMax = 0.7f;  // seconds
  float speedMin = 1.5f, speedMax = 4.f;          // world units per second
  float sizeStart = 0.25f, sizeEnd = 0.f;         // world units, over each particle's life
  Color colorStart{1, 0.85f, 0.3f, 1};
  Color colorEnd{1, 0.3f, 0.1f, 0};
  float gravity = 0.f;       // world units per second squared, downward
  float spreadAngle = 180.f; // half-angle in degrees around the transform's up; 180 = every way
  int maxParticles = 128;    // alive at once; extra releases are dropped
};

class ParticleEffect final : public Behaviour, public FeedbackReceiver {
  BL_COMPONENT(ParticleEffect)

 public:
  ParticleBurst burst;
  std::shared_ptr<Material> material;  // optional: colour tint and texture
  bool playOnEnable = false;
  bool useUnscaledTime = false;
  // Adds light instead of covering what is behind: sparks, muzzle flashes, glows. Colour alpha
  // then scales the added light.
  bool additive = false;

  void Play();
  // Ends the effect at once: no more releases, every particle gone.
  void Stop();
  // From Play until the emission is over and the last particle died (or Stop).
  bool isPlaying() const { return playing_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  // Releases `count` particles now (the effect plays if it did not).
  void Emit(int count);
  // Advances by `seconds`; the render system calls it once per frame.
  void Simulate(float seconds);
  // Box of the live particles (world space); empty at the transform when none.
  Bounds bounds() const;

  // Plays at the hit position, with count and size scaled by the intensity.
  void OnFeedback(const FeedbackHit& hit) override;

  void OnEnable() override;
  void OnDisable() override;

  struct Particle {
    Vec3 position{0};
    Vec3 velocity{0};
    float age = 0;
    float lifetime = 1;
    float sizeScale = 1;
  };
  const std::vector<Particle>& particles() const { return particles_; }
  float sizeScale() const { return scale_; }

 private:
  friend class RenderSystem;
  float NextFloat();  // [0, 1)
  void Release(int count);
  NotCopied<std::vector<Particle>> particles_;
  NotCopied<float> time_;            // into the current emission cycle
  NotCopied<float> rateCarry_;       // fractional particles owed by `rate`
  NotCopied<float, 1> scale_;      // transform scale at the latest release
  NotCopied<float, 1> intensity_;  // count and size factor from OnFeedback
  NotCopied<uint32_t, 0x9E3779B9u> rng_;
  NotCopied<bool> playing_;
  NotCopied<bool> emitting_;
  NotCopied<int32_t, -1> systemIndex_;
};

}  // namespace bl
