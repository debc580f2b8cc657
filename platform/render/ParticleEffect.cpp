/*
 * Runs one particle effect: it releases particles in a cone around the transform's up axis, ages
 * and moves them, and decides when the effect is over. New particles come from Release, which
 * applies the cap and reads the transform and intensity_, so both must be set before it runs.
 * playing_ spans the whole life of the effect and emitting_ only the releasing part; Simulate
 * clears playing_ once emission has ended and the last particle has died.
 */
#include "platform/render/ParticleEffect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/RenderSystem.h"

namespace bl {

namespace {
constexpr int kParticleCap = 4096;  // per effect, whatever the description asks

float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

// Steps one counter shared by all effects, so that each starts from its own seed. The low bit is
// forced on because a xorshift generator at zero stays at zero.
uint32_t NextSeed() {
  static uint32_t counter = 0x1234567u;
  counter = counter * 1664525u + 1013904223u;
  return counter | 1u;
}
}  // namespace

float ParticleEffect::NextFloat() {
  // xorshift32: cheap, and independent of the game's seeded generator.
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  // The top 24 bits fit a float exactly, so the largest result is 16777215 / 16777216, still below
  // 1.
  return static_cast<float>(rng_ >> 8) * (1.f / 16777216.f);
}

void ParticleEffect::Play() {
  intensity_ = 1.f;
  particles_.clear();
  const int cap = std::clamp(burst.maxParticles, 0, kParticleCap);
  if (particles_.capacity() < static_cast<size_t>(cap)) particles_.reserve(static_cast<size_t>(cap));
  // Seeds only while the default value is still there; a later Play carries on the sequence, so
  // replays differ.
  if (rng_ == 0x9E3779B9u) rng_ = NextSeed();
  time_ = 0;
  rateCarry_ = 0;
  playing_ = true;
  emitting_ = true;
  Release(burst.count);
}

void ParticleEffect::Stop() {
  particles_.clear();
  playing_ = false;
  emitting_ = false;
  time_ = 0;
  rateCarry_ = 0;
}

void ParticleEffect::Emit(int count) {
  if (!playing_) {
    playing_ = true;
    // A manual release starts no rate or loop emission, so the effect ends when these particles
    // die.
    emitting_ = false;
  }
  Release(count);
  if (particles_.empty() && !emitting_) playing_ = false;
}

void ParticleEffect::Release(int count) {
  if (count <= 0) return;
  const Transform& t = transform();
  const Vec3 s = t.lossyScale();
  scale_ = std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
  const int cap = std::clamp(burst.maxParticles, 0, kParticleCap);
  // With a cap of 128 and 120 alive, a request for 24 yields 8. A cap lowered below the live count
  // makes this negative, and nothing is released.
  const int n = std::min(count, cap - static_cast<int>(particles_.size()));
  if (n <= 0) return;
  const Vec3 origin = t.position();
  const Vec3 axis = SafeNormalize(t.up());
  // A basis around the emission axis for the cone.
  const Vec3 helper = std::abs(axis.y) < 0.9f ? kUp : kRight;
  const Vec3 u = SafeNormalize(glm::cross(axis, helper));
  const Vec3 v = glm::cross(axis, u);
  const float spread = glm::radians(std::clamp(Finite(burst.spreadAngle, 180.f), 0.f, 180.f));
  const float cosMin = std::cos(spread);
  const float lifeLo = std::max(0.01f, Finite(burst.lifetimeMin, 0.5f));
  const float lifeHi = std::max(lifeLo, Finite(burst.lifetimeMax, lifeLo));
  const float speedLo = Finite(burst.speedMin, 0.f), speedHi = std::max(speedLo, Finite(burst.speedMax, speedLo));
  const float sizeFactor = std::clamp(intensity_.get(), 0.5f, 2.f);
  for (int i = 0; i < n; ++i) {
    // Picking the cosine evenly spreads directions evenly over the cone's solid angle. At 180
    // degrees cosMin is -1 and the whole sphere is covered; at 0 it is 1 and the particles follow
    // the axis.
    const float cosTheta = 1.f - NextFloat() * (1.f - cosMin);
    const float sinTheta = std::sqrt(std::max(0.f, 1.f - cosTheta * cosTheta));
    const float phi = NextFloat() * 6.2831853f;
    const Vec3 dir = axis * cosTheta + (u * std::cos(phi) + v * std::sin(phi)) * sinTheta;
    Particle p;
    p.position = origin;
    p.velocity = dir * (speedLo + (speedHi - speedLo) * NextFloat()) * scale_.get();
    p.lifetime = lifeLo + (lifeHi - lifeLo) * NextFloat();
    p.sizeScale = scale_ * sizeFactor;
    particles_.push_back(p);
  }
}

void ParticleEffect::Simulate(float dt) {
  if (!playing_) return;
  if (!(dt > 0) || !std::isfinite(dt)) return;
  const float gravity = Finite(burst.gravity, 0.f);
  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The last particle fills the gap and i stays put, so the moved one is still aged in this
      // step.
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    p.velocity.y -= gravity * dt;
    p.position += p.velocity * dt;
    ++i;
  }
  if (emitting_) {
    const float duration = std::max(0.01f, Finite(burst.duration, 1.f));
    const float rate = std::max(0.f, Finite(burst.rate, 0.f));
    rateCarry_ += rate * intensity_ * dt;
    // At 10 per second and steps of 0.016 s, 0.16 is added each time; the seventh step reaches
    // 1.12, releases one and keeps 0.12.
    const int owed = static_cast<int>(rateCarry_);
    rateCarry_ -= static_cast<float>(owed);
    Release(owed);
    time_ += dt;
    if (time_ >= duration) {
      if (burst.loop) {
        time_ = std::fmod(time_, duration);
        Release(static_cast<int>(std::lround(static_cast<float>(burst.count) * intensity_)));
      } else {
        emitting_ = false;
      }
    }
  }
  if (!emitting_ && particles_.empty()) playing_ = false;
}

Bounds ParticleEffect::bounds() const {
  if (particles_.empty()) return {transform().position(), Vec3(0)};
  Vec3 lo = particles_[0].position, hi = lo;
  float size = 0;
  for (const Particle& p : particles_) {
    lo = glm::min(lo, p.position);
    hi = glm::max(hi, p.position);
    size = std::max(size, p.sizeScale);
  }
  const float pad = std::max(std::abs(burst.sizeStart), std::abs(burst.sizeEnd)) * size * 0.5f;
  return Bounds::FromMinMax(lo - Vec3(pad), hi + Vec3(pad));
}

void ParticleEffect::OnFeedback(const FeedbackHit& hit) {
  if (std::isfinite(hit.position.x) && std::isfinite(hit.position.y) && std::isfinite(hit.position.z))
    transform().SetPosition(hit.position);
  const float intensity = std::isfinite(hit.intensity) ? std::max(0.f, hit.intensity) : 0.f;
  // Play resets the timers and releases at intensity 1; that burst is discarded and made again so
  // that size and count follow the hit. At intensity 3 a count of 24 asks for 72, while the size
  // factor stops at 2.
  Play();
  // Play released the stock count; top up or trim to the intensity.
  intensity_ = intensity;
  particles_.clear();
  Release(static_cast<int>(std::lround(static_cast<float>(burst.count) * intensity)));
}

void ParticleEffect::OnEnable() {
  RenderSystem::Get().Add(*this);
  if (playOnEnable) Play();
}

void ParticleEffect::OnDisable() {
  Stop();
  if (auto* s = Engine::Exists() ? Engine::Current().FindSystem<RenderSystem>() : nullptr) s->Remove(*this);
}

}  // namespace bl
