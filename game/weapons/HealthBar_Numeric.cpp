#include "game/weapons/HealthBar_Numeric.h"

#include <algorithm>
#include <array>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace {

// The bars showing now and when each was last hit: a fixed table, so a hit never allocates and
// finding a place costs the cap, not the number of monsters.
struct Place {
  bl::Ref<HealthBar_Numeric> bar;
  uint64_t lastHit = 0;
};
std::array<Place, HealthBar_Numeric::kMaxShownCap> places;
uint64_t hits = 0;

int Cap() { return std::clamp(HealthBar_Numeric::maxShownAtOnce, 1, HealthBar_Numeric::kMaxShownCap); }

}  // namespace

void HealthBar_Numeric::Awake() {
  HealthBar_Base::Awake();
  animator = gameObject().GetComponent<bl::Animator>();
}

void HealthBar_Numeric::Update() {
  currentComboTime = currentComboTime - bl::Time::DeltaTime();
  if (currentComboTime < 0) Hide();  // the series is over (or none began): off the screen
}

int HealthBar_Numeric::ShownCount() {
  int n = 0;
  for (const Place& p : places) n += p.bar && p.bar->gameObject().activeInHierarchy() ? 1 : 0;
  return n;
}

void HealthBar_Numeric::TakeAPlace() {
  const int cap = Cap();
  Place* free = nullptr;
  Place* oldest = nullptr;
  for (int i = 0; i < cap; ++i) {
    Place& p = places[static_cast<size_t>(i)];
    if (p.bar == this) {
      p.lastHit = ++hits;
      return;
    }
    if (!p.bar || !p.bar->gameObject().activeInHierarchy()) {
      if (!free) free = &p;
    } else if (!oldest || p.lastHit < oldest->lastHit) {
      oldest = &p;
    }
  }
  Place* mine = free ? free : oldest;
  if (!free && oldest) {
    if (HealthBar_Numeric* other = oldest->bar.Get()) other->Hide();
  }
  if (!mine) return;
  mine->bar = this;
  mine->lastHit = ++hits;
}

void HealthBar_Numeric::Hide() {
  comboDamageDealt = 0;
  currentComboTime = -1;  // the next hit starts a new series
  gameObject().SetActive(false);
}

void HealthBar_Numeric::OnDisable() {
  for (Place& p : places)
    if (p.bar == this) p = Place{};
}

void HealthBar_Numeric::HealthValueChanged(float value, float maxVal) {
  if (value <= 0) {
    if (bl::Text* combo = comboTxt.Get()) combo->gameObject().SetActive(false);
    HealthBar_Base::HealthValueChanged(value, maxVal);
    return;
  }
  // Every change passes here, so the last health told is the health before this hit (the
  // maximum for a monster never hit). A lapsed series starts its sum again at this hit.
  const bool running = currentComboTime >= 0;
  const float before = currentHealth > 0 ? static_cast<float>(currentHealth) : maxVal;
  comboDamageDealt = (running ? static_cast<float>(comboDamageDealt) : 0.f) + std::max(0.f, before - value);
  currentComboTime = maxComboTime;
  if (bl::Text* combo = comboTxt.Get()) {
    const bool some = comboDamageDealt > 0;
    combo->gameObject().SetActive(some);
    if (some) combo->SetText(FormatNumber(-comboDamageDealt));
  }
  if (bl::Text* text = healthTxt.Get()) {
    text->SetText(FormatNumber(value));
    if (text->IsEnabled() != showHealth) text->SetEnabled(showHealth);
  }
  if (bl::Animator* a = animator.Get()) {
    a->SetTrigger("Open");
    if (comboDamageDealt > 0) a->SetTrigger("OpenCombo");
  }
  HealthBar_Base::HealthValueChanged(value, maxVal);
  TakeAPlace();
}
