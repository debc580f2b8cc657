#pragma once
// The win page's payoff: a few moments after the page opens, coins burst from the result panel's
// coin and fly one after another in an arc into the coin bar, which shows the saved total without
// the level's coins at first and counts up to it as they land; each landing plays the coin sound
// and bumps the bar. As many coins fly as the level paid, up to the pictures given; none for a
// level that paid nothing. Scaled time (the end shot runs at time scale 1); nothing is allocated
// after the first showing. An item of the win page, listed after the coin bar: opening the page
// refreshes the bar, then starts the shower with the level's coins.
#include <vector>

#include "game/ui/framework/UI_Elements.h"

#include "platform/audio/AudioClip.h"
#include "platform/core/NotCopied.h"
#include "platform/core/Ref.h"
#include "platform/ui/RectTransform.h"

class CoinBar_Item;

class CoinShower final : public Zel::UI::UI_Elements {
  BL_COMPONENT(CoinShower)

 public:
  // Scene data: the coin pictures, children of this object's rect pinned to its centre; where
  // they start and the bar they fly to.
  std::vector<bl::Ref<bl::RectTransform>> coins;
  bl::Ref<bl::RectTransform> from;
  bl::Ref<CoinBar_Item> bar;
  bl::AudioClipPtr clip;
  float delay = 0.9f;    // after the page's own count-up of the coins
  float spacing = 0.09f;  // between two coins leaving
  float flight = 0.55f;   // seconds in the air
  float bump = 0.18f;     // the bar grows by this share at a landing

  // Coins flying or waiting to leave.
  int InAir() const { return static_cast<int>(flying_) - landed_; }
  int Landed() const { return landed_; }
  // Starts the shower for `levelCoins` coins.
  void Play(int levelCoins);
  // Play with the coins of the level just ended.
  void SetValues() override;

  void OnDisable() override;
  void Update() override;
  void VisitRefs(bl::RefVisitor& v) override {
    UI_Elements::VisitRefs(v);
    v(coins);
    v(from);
    v(bar);
  }

 private:
  struct Flight {
    bl::Vec2 start{0}, end{0}, lift{0};
  };
  bl::Vec2 Local(const bl::RectTransform& rect) const;
  void Land(int index);
  void ShowBar(long long value) const;
  void Finish();
  bl::NotCopied<std::vector<Flight>> flights_;
  bl::NotCopied<float> elapsed_;
  bl::NotCopied<int> levelCoins_;
  bl::NotCopied<long long> total_;  // the saved total the bar ends on
  bl::NotCopied<size_t> flying_;     // coins in this shower
  bl::NotCopied<int> landed_;
  bl::NotCopied<float> bumpLeft_;
};
