// Breathing, the hit flash, the death pop and the arrival effects: the monsters' animation life.
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "game/cosmetic/Breathing.h"
#include "game/cosmetic/DeathPop.h"
#include "game/cosmetic/HitFlash.h"
#include "game/cosmetic/PlayOnStart.h"
#include "game/flow/ComfortSettings.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace {
constexpr float kTau = 6.2831853f;

float Smooth(float t) {
  t = std::clamp(t, 0.f, 1.f);
  return t * t * (3.f - 2.f * t);
}

// A repeatable fraction in [0, 1) from a position: copies that start in different places start
// at different points of a cycle.
float PositionPhase(const bl::Vec3& p) {
  const float h = std::sin(p.x * 12.9898f + p.y * 4.1414f + p.z * 78.233f) * 43758.547f;
  return h - std::floor(h);
}
}  // namespace

// --- Breathing -------------------------------------------------------------------------------

// Null once a named target is gone.
bl::Transform* Breathing::Target() { return target.handle.slot ? target.Get() : &transform(); }

void Breathing::Start() {
  if (bl::Transform* t = Target()) rest_ = t->localScale();
  phase_ = PositionPhase(transform().position());
  started_ = true;
}

float Breathing::Swell() const {
  const float a = std::isfinite(amount) ? amount : 0.f;
  return a * 0.5f * (1.f - std::cos(kTau * phase_.get()));
}

void Breathing::Update() {
  bl::Transform* t = Target();
  if (!started_ || !t) return;
  const float r = std::isfinite(rate) ? std::max(rate, 0.f) : 0.f;
  float phase = phase_ + r * bl::Time::DeltaTime();
  phase -= std::floor(phase);
  phase_ = phase;
  // It rises more than it widens, so that it reads as a breath rather than a pulse.
  const float s = Swell();
  const bl::Vec3 rest = rest_;
  t->SetLocalScale({rest.x * (1.f + 0.6f * s), rest.y * (1.f + s), rest.z * (1.f + 0.6f * s)});
}

// --- HitFlash --------------------------------------------------------------------------------

void HitFlash::Flash() {
  if (ComfortSettings::Get().reduceFlashes) return;
  const float s = std::isfinite(seconds) ? seconds : 0.f;
  if (s <= 0) return;
  for (const bl::Ref<bl::Renderer>& r : renderers)
    if (bl::Renderer* renderer = r.Get()) renderer->Flash(color, s);
}

void HitFlash::OnFeedback(const bl::FeedbackHit& hit) {
  Flash();
  if (!(hit.intensity > 0)) return;
  for (const bl::Ref<bl::ParticleEffect>& e : sparks)
    if (bl::ParticleEffect* effect = e.Get(); effect && effect->IsActiveAndEnabled()) effect->Play();
}

// --- DeathPop --------------------------------------------------------------------------------

void DeathPop::VisitRefs(bl::RefVisitor& v) {
  Behaviour::VisitRefs(v);
  v(enemy);
  v(target);
  v(renderers);
  v(popEffects);
  v(splitEffects);
}

void DeathPop::Awake() {
  if (!enemy) enemy = gameObject().GetComponent<Enemy_Base>();
  // An effect takes its particle storage on its first play: take it now, while the copy is being
  // made, so that the pop itself allocates nothing.
  for (auto* list : {&popEffects, &splitEffects})
    for (const bl::Ref<bl::ParticleEffect>& e : *list)
      if (bl::ParticleEffect* effect = e.Get(); effect && !effect->isPlaying()) {
        effect->Play();
        effect->Stop();
      }
}

void DeathPop::Start() {
  if (bl::Transform* t = target.Get()) rest_ = t->localScale();
}

void DeathPop::Pop() {
  if (popTime_ >= 0 || puffed_) return;
  popTime_ = 0;
}

void DeathPop::Puff() {
  if (puffed_ || popTime_ >= 0) return;
  puffed_ = true;
  for (const bl::Ref<bl::ParticleEffect>& e : splitEffects)
    if (bl::ParticleEffect* effect = e.Get(); effect && effect->IsActiveAndEnabled()) effect->Play();
}

void DeathPop::Update() {
  const Enemy_Base* e = enemy.Get();
  if (!e || e->isAlive() || popTime_ >= 0 || puffed_) return;
  if (!e->HasChilds()) Pop();
  else if (e->AlredyDuplicated()) Puff();
}

void DeathPop::LateUpdate() {
  if (popTime_ < 0 || done_) return;
  const float t = popTime_ + bl::Time::DeltaTime();
  popTime_ = t;
  bl::Transform* model = target.Get();
  const bl::Vec3 rest = rest_;
  const float squash = std::max(squashTime, 0.f), shrink = std::max(shrinkTime, 0.f);
  const float intoSquash = t - std::max(delay, 0.f);
  if (intoSquash < 0) return;
  const float intoShrink = intoSquash - squash;
  if (intoShrink < 0) {
    // Flattened and bulging, as if pressed down.
    const float k = Smooth(squash > 0 ? intoSquash / squash : 1.f);
    if (model) model->SetLocalScale({rest.x * (1.f + 0.3f * k), rest.y * (1.f - 0.4f * k), rest.z * (1.f + 0.3f * k)});
    return;
  }
  if (!burst_) {
    burst_ = true;
    for (const bl::Ref<bl::ParticleEffect>& e : popEffects)
      if (bl::ParticleEffect* effect = e.Get(); effect && effect->IsActiveAndEnabled()) effect->Play();
  }
  const float k = shrink > 0 ? std::min(intoShrink / shrink, 1.f) : 1.f;
  if (k >= 1.f) {
    done_ = true;
    // Renderers off rather than the model inactive: switching a hierarchy off allocates.
    for (const bl::Ref<bl::Renderer>& r : renderers)
      if (bl::Renderer* renderer = r.Get()) renderer->SetEnabled(false);
    if (model) model->SetLocalScale(rest);
    return;
  }
  // Springs up thin, then is gone.
  const float left = 1.f - Smooth(k);
  if (model) model->SetLocalScale({rest.x * 1.3f * left, rest.y * (0.6f + 0.9f * k) * left, rest.z * 1.3f * left});
}

// --- PlayOnStart -----------------------------------------------------------------------------

void PlayOnStart::Start() {
  for (const bl::Ref<bl::ParticleEffect>& e : effects)
    if (bl::ParticleEffect* effect = e.Get(); effect && effect->IsActiveAndEnabled()) effect->Play();
}
