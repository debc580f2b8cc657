/*
 * Flies the coin picture along a linear tween and tracks how many flights are open. OnEnable hides
 * the picture and records the launch point; SetValues shows it there, counts the flight in and
 * starts the tween, whose completion callback counts it out.
 */
#include "game/ui/Coin_Element.h"

#include <string>

#include "game/feedback/SoundManager.h"
#include "platform/core/Engine.h"

void Coin_Element::OnEnable() {
  if (coins) coins->SetActive(false);
  if (startPosition) transform().SetPosition(startPosition->position());
  currentPosition = &transform();
}

void Coin_Element::SetValues() {
  gameObject().SetActive(true);
  bl::GameObject* picture = coins.Get();
  if (!picture) return;
  if (currentPosition) picture->transform().SetPosition(currentPosition->position());
  picture->SetActive(true);
  // Without a target the picture flies to where it already is, so the tween still has an end to
  // reach.
  const bl::Vec3 end = distanationPosition ? distanationPosition->position() : picture->transform().position();
  // A tween replaced on its channel never completes, so each flight has a channel of its own.
  const std::string channel = "coin flight " + std::to_string(++flightSerial.get());
  bl::Transform& moved = picture->transform();
  ++flightsInAir.get();
  bl::Ref<Coin_Element> self(this);
  bl::Engine::Current()
      .Tweens()
      .To(
          *picture, channel, [&moved] { return moved.position(); }, [&moved](const bl::Vec3& p) { moved.SetPosition(p); },
          end, static_cast<float>(speed))
      .SetEase(bl::Ease::Linear)
      .OnComplete([self] {
        if (!self) return;
        SoundManager::PlaySound2D(self->clip);
        // With two flights open, the first landing leaves 1 and the picture stays; the second
        // reaches 0.
        if (--self->flightsInAir.get() <= 0) {
          self->flightsInAir = 0;
          if (self->coins) self->coins->SetActive(false);
        }
      });
}
