#pragma once
// The flying-coin effect: each SetValues sends the coin picture from the item's start to the
// coin bar over `speed` seconds and plays the arrival sound when it lands. Flights started while
// one is under way each keep their own tween (and their own arrival sound); the picture hides
// when the last one lands.
#include "game/ui/framework/UI_Elements.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/GameObject.h"
#include "platform/core/NotCopied.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

class Coin_Element final : public Zel::UI::UI_Elements {
  BL_COMPONENT(Coin_Element)

 public:
  int speed = 1;  // seconds of flight
  bl::Ref<bl::GameObject> coins;
  bl::AudioClipPtr clip;
  bl::Ref<bl::Transform> startPosition;
  bl::Ref<bl::Transform> distanationPosition;

 private:
  bl::Ref<bl::Transform> currentPosition;
  bl::NotCopied<int> flightsInAir;
  bl::NotCopied<unsigned> flightSerial;

 public:
  int FlightsInAir() const { return flightsInAir; }

  void OnEnable() override;
  void SetValues() override;
  void VisitRefs(bl::RefVisitor& v) override {
    UI_Elements::VisitRefs(v);
    v(coins);
    v(startPosition);
    v(distanationPosition);
    v(currentPosition);
  }
};
