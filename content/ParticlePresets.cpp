#include "content/ParticlePresets.h"

#include <algorithm>

namespace content::particles {

namespace {

constexpr bl::Color kWhite{1, 1, 1, 1};

bl::Color Toward(const bl::Color& c, const bl::Color& to, float k) {
  return {c.r + (to.r - c.r) * k, c.g + (to.g - c.g) * k, c.b + (to.b - c.b) * k, c.a + (to.a - c.a) * k};
}
bl::Color Faded(const bl::Color& c) { return {c.r, c.g, c.b, 0}; }

}  // namespace

bl::ParticleBurst HitSparks(const bl::Color& body) {
  return {.count = 9, .lifetimeMin = 0.15f, .lifetimeMax = 0.32f, .speedMin = 2, .speedMax = 5, .sizeStart = 0.16f,
          .colorStart = Toward(body, kWhite, 0.55f), .colorEnd = Faded(body), .maxParticles = 48};
}

bl::ParticleBurst DeathChunks(const bl::Color& body) {
  return {.count = 24, .lifetimeMin = 0.45f, .lifetimeMax = 0.8f, .speedMin = 2.5f, .speedMax = 5.5f,
          .sizeStart = 0.26f, .sizeEnd = 0.08f, .colorStart = body,
          .colorEnd = {body.r * 0.6f, body.g * 0.6f, body.b * 0.6f, 0}, .gravity = 9, .spreadAngle = 75,
          .maxParticles = 32};
}

bl::ParticleBurst DeathPuff() {
  return {.count = 10, .lifetimeMin = 0.3f, .lifetimeMax = 0.5f, .speedMin = 0.6f, .speedMax = 1.8f,
          .sizeStart = 0.45f, .sizeEnd = 0.7f, .colorStart = {1, 1, 1, 0.85f}, .colorEnd = {0.95f, 0.95f, 0.95f, 0},
          .maxParticles = 16};
}

bl::ParticleBurst SplitPuff(const bl::Color& body) {
  return {.count = 18, .lifetimeMin = 0.35f, .lifetimeMax = 0.6f, .speedMin = 1.5f, .speedMax = 3.5f,
          .sizeStart = 0.5f, .sizeEnd = 0.15f, .colorStart = Toward(body, kWhite, 0.7f),
          .colorEnd = Faded(Toward(body, kWhite, 0.3f)), .maxParticles = 24};
}

bl::ParticleBurst EntryDust() {
  return {.count = 16, .lifetimeMin = 0.4f, .lifetimeMax = 0.8f, .speedMin = 1, .speedMax = 2.6f, .sizeStart = 0.3f,
          .sizeEnd = 0.45f, .colorStart = {0.92f, 0.9f, 0.84f, 0.75f}, .colorEnd = {0.9f, 0.88f, 0.82f, 0},
          .gravity = 1.5f, .spreadAngle = 80, .maxParticles = 20};
}

bl::ParticleBurst Coins() {
  return {.count = 16, .lifetimeMin = 0.6f, .lifetimeMax = 0.95f, .speedMin = 3, .speedMax = 5.5f, .sizeStart = 0.26f,
          .sizeEnd = 0.16f, .colorStart = {1, 0.84f, 0.12f, 1}, .colorEnd = {1, 0.68f, 0.05f, 0.5f}, .gravity = 12,
          .spreadAngle = 35, .maxParticles = 24};
}

bl::ParticleBurst CoinGlitter() {
  return {.count = 12, .lifetimeMin = 0.15f, .lifetimeMax = 0.35f, .speedMin = 2.5f, .speedMax = 4.5f,
          .sizeStart = 0.14f, .colorStart = {1, 1, 0.8f, 1}, .colorEnd = {1, 0.85f, 0.3f, 0}, .maxParticles = 16};
}

bl::ParticleBurst Impact(const bl::Color& tracer, int count) {
  return {.count = count, .lifetimeMin = 0.1f, .lifetimeMax = 0.25f, .speedMin = 1, .speedMax = 3, .sizeStart = 0.16f,
          .colorStart = tracer, .colorEnd = {tracer.r, tracer.g * 0.5f, tracer.b * 0.3f, 0}, .maxParticles = count};
}

bl::ParticleBurst MuzzleFlash(const bl::Color& flash, int count, float size) {
  return {.count = count, .lifetimeMin = 0.04f, .lifetimeMax = 0.09f, .speedMin = 0.5f, .speedMax = 2.5f,
          .sizeStart = size, .colorStart = flash, .colorEnd = {flash.r, flash.g * 0.5f, 0.1f, 0}, .spreadAngle = 35,
          .maxParticles = count};
}

bl::ParticleBurst MuzzleSmoke(int count, float size) {
  return {.count = count, .lifetimeMin = 0.35f, .lifetimeMax = 0.7f, .speedMin = 0.3f, .speedMax = 0.9f,
          .sizeStart = size, .sizeEnd = size * 2.2f, .colorStart = {0.78f, 0.78f, 0.76f, 0.55f},
          .colorEnd = {0.9f, 0.9f, 0.9f, 0}, .gravity = -1.2f, .spreadAngle = 50, .maxParticles = count * 12};
}

bl::ParticleBurst PickUpSparks(const bl::Color& item) {
  return {.count = 28, .lifetimeMin = 0.25f, .lifetimeMax = 0.6f, .speedMin = 2, .speedMax = 5, .sizeStart = 0.24f,
          .colorStart = {std::min(1.f, item.r + 0.3f), std::min(1.f, item.g + 0.3f), std::min(1.f, item.b + 0.3f), 1},
          .colorEnd = {item.r, item.g, item.b, 0}, .gravity = -2};
}

bl::ParticleBurst DropTwinkle(const bl::Color& item) {
  return {.count = 14, .lifetimeMin = 0.3f, .lifetimeMax = 0.6f, .speedMin = 1, .speedMax = 2.5f, .sizeStart = 0.2f,
          .colorStart = {1, 1, 1, 1}, .colorEnd = {item.r, item.g, item.b, 0}, .spreadAngle = 60, .maxParticles = 14};
}

bl::ParticleBurst BlastFire() {
  return {.count = 70, .lifetimeMin = 0.35f, .lifetimeMax = 0.6f, .speedMin = 2, .speedMax = 3.2f, .sizeStart = 0.22f,
          .colorStart = {1, 0.75f, 0.25f, 1}, .colorEnd = {1, 0.25f, 0.05f, 0}, .spreadAngle = 95, .maxParticles = 96};
}

bl::ParticleBurst BlastDebris() {
  return {.count = 36, .lifetimeMin = 0.55f, .lifetimeMax = 0.95f, .speedMin = 2.5f, .speedMax = 4.5f,
          .sizeStart = 0.2f, .sizeEnd = 0.12f, .colorStart = {0.45f, 0.36f, 0.26f, 1},
          .colorEnd = {0.35f, 0.3f, 0.25f, 0.6f}, .gravity = 14, .spreadAngle = 55, .maxParticles = 48};
}

bl::ParticleBurst PropBreak(const bl::Color& material) {
  return {.count = 30, .speedMin = 1.5f, .speedMax = 4, .sizeStart = 0.3f, .colorStart = material,
          .colorEnd = {material.r, material.g, material.b, 0}, .gravity = 5};
}

}  // namespace content::particles
