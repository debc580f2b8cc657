#include "game/ui/CoinShower.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/feedback/SoundManager.h"
#include "game/flow/SaveOrLoadManager.h"
#include "game/ui/CoinBar_Item.h"
#include "game/ui/framework/Zel_Page.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace {
constexpr float kBumpSeconds = 0.2f;
}  // namespace

bl::Vec2 CoinShower::Local(const bl::RectTransform& rect) const {
  const auto* own = gameObject().GetComponent<bl::RectTransform>();
  return rect.Rect().Center() - (own ? own->Rect().Center() : bl::Vec2{0});
}

void CoinShower::SetValues() { Play(Zel::UI::Zel_Page::CoinCount()); }

void CoinShower::Play(int levelCoins) {
  Finish();
  const SaveOrLoadManager* save = SaveOrLoadManager::instance.Get();
  total_ = save ? std::max(save->Coins(), 0) : 0;
  levelCoins_ = std::clamp(levelCoins, 0, static_cast<int>(std::min<long long>(total_, 1 << 30)));
  elapsed_ = 0;
  landed_ = 0;
  flying_ = std::min(coins.size(), static_cast<size_t>(levelCoins_.get()));
  if (flying_ == 0 || !from || !bar) {
    flying_ = 0;
    return;
  }
  ShowBar(total_ - levelCoins_);
  std::vector<Flight>& flights = flights_.get();
  flights.resize(flying_);
  const bl::RectTransform* target = bar->gameObject().GetComponent<bl::RectTransform>();
  const bl::Vec2 start = Local(*from), end = target ? Local(*target) : start;
  for (size_t i = 0; i < flying_; ++i) {
    // A fan of start points around the panel's coin, each arcing out to its own side.
    const float side = (static_cast<float>(i % 5) - 2.f) / 2.f;
    flights[i].start = start + bl::Vec2{side * 40.f, static_cast<float>(i % 3) * 16.f};
    flights[i].end = end;
    flights[i].lift = bl::Vec2{side * 260.f - 140.f, 220.f + 40.f * static_cast<float>(i % 2)};
    if (bl::RectTransform* coin = coins[i].Get()) coin->gameObject().SetActive(false);
  }
}

void CoinShower::Update() {
  const float dt = bl::Time::DeltaTime();
  if (bumpLeft_ > 0) {
    bumpLeft_ = std::max(0.f, bumpLeft_ - dt);
    if (bar) {
      const float s = 1.f + bump * bumpLeft_ / kBumpSeconds;
      bar->transform().SetLocalScale({s, s, 1});
    }
  }
  if (landed_ >= static_cast<int>(flying_.get())) return;
  elapsed_ += dt;
  const std::vector<Flight>& flights = flights_.get();
  for (size_t i = static_cast<size_t>(landed_.get()); i < flying_; ++i) {
    bl::RectTransform* coin = coins[i].Get();
    const float t = (elapsed_ - delay - spacing * static_cast<float>(i)) / flight;
    if (t < 0) break;  // the later ones leave later still
    if (t >= 1) {
      Land(static_cast<int>(i));
      continue;
    }
    if (!coin) continue;
    // Out and up first, then straight into the bar: a quadratic curve through the lift point.
    const Flight& f = flights[i];
    const float e = t * t * (3 - 2 * t);
    const bl::Vec2 mid = (f.start + f.end) * 0.5f + f.lift;
    const bl::Vec2 p = (1 - e) * (1 - e) * f.start + 2 * (1 - e) * e * mid + e * e * f.end;
    coin->gameObject().SetActive(true);
    coin->anchoredPosition = p;
    const float s = 1.1f - 0.45f * e;
    coin->transform().SetLocalScale({s, s, 1});
  }
}

void CoinShower::Land(int index) {
  if (bl::RectTransform* coin = coins[static_cast<size_t>(index)].Get()) coin->gameObject().SetActive(false);
  landed_ = index + 1;
  // The bar rises by the level's coins shared out over the landings, the last one exact.
  const long long shown = total_ - levelCoins_ + levelCoins_ * landed_ / static_cast<long long>(flying_.get());
  ShowBar(shown);
  bumpLeft_ = kBumpSeconds;
  SoundManager::PlaySound2D(clip);
}

void CoinShower::ShowBar(long long value) const {
  if (CoinBar_Item* b = bar.Get(); b && b->coinsAmount) b->coinsAmount->SetText(std::to_string(value));
}

void CoinShower::Finish() {
  if (landed_ < static_cast<int>(flying_.get())) ShowBar(total_);  // never leave the bar short
  for (const bl::Ref<bl::RectTransform>& coin : coins)
    if (coin) coin->gameObject().SetActive(false);
  if (bar) bar->transform().SetLocalScale({1, 1, 1});
  landed_ = static_cast<int>(flying_.get());
  bumpLeft_ = 0;
}

void CoinShower::OnDisable() { Finish(); }
