#pragma once
// What tells the gunner apart and says how he is: a ring at his feet in the gunner's own colour
// (every skin keeps it, so he reads apart from the allies and from any ground) and his health bar
// beside it, always shown and coloured by what is left. When his health falls to
// lowHealthShare or below, the ring and the bar pulse in the warning colour and the warning
// sound plays, again every warningRepeatSeconds while it lasts; with "reduce flashes" on they
// turn the warning colour and stay steady. The marks sit on an unturned holder kept at his feet,
// so they neither spin with him nor hide under him. Once the battle is over the bar goes.
#include "game/defenders/PlayerControl.h"
#include "game/weapons/HealthBar_Base.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/NotCopied.h"
#include "platform/core/Ref.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Image.h"

class GunnerMarker final : public bl::Behaviour {
  BL_COMPONENT(GunnerMarker)

 public:
  bl::Ref<PlayerControl> player;   // the one on this object when absent
  bl::Ref<bl::Transform> holder;   // kept at his feet, unturned; carries the ring and the bar
  bl::Ref<bl::Renderer> ring;      // may be absent
  bl::Ref<HealthBar_Base> bar;     // shown from the start; may be absent
  bl::Ref<bl::Image> barFill;      // coloured by health; may be absent
  bl::Color ringColor{0.2f, 0.9f, 1, 0.8f};
  bl::Color healthyColor{0.35f, 0.85f, 0.4f, 1};
  bl::Color hurtColor{1, 0.75f, 0.2f, 1};
  bl::Color warningColor{1, 0.22f, 0.18f, 0.9f};
  float lowHealthShare = 0.3f;
  float pulsesPerSecond = 2;
  float pulseGrowth = 0.18f;  // the ring's scale at the top of a pulse, over 1
  float warningRepeatSeconds = 3;
  bl::AudioClipPtr warningClip;  // may be absent

  bool Warning() const { return warning_; }
  // 0..1 where the pulse is now (0 without a warning or with reduce flashes).
  float Pulse() const { return pulse_; }

  void Start() override;
  void LateUpdate() override;
  void VisitRefs(bl::RefVisitor& v) override {
    Behaviour::VisitRefs(v);
    v(player);
    v(holder);
    v(ring);
    v(bar);
    v(barFill);
  }

 private:
  void Paint(float share);
  bl::NotCopied<float> pulseTime_;
  bl::NotCopied<float> untilSound_;
  bl::NotCopied<float> pulse_;
  bl::NotCopied<bl::Vec3> ringScale_;  // the ring's own scale, taken on the first frame
  bl::NotCopied<bool> warning_;
};
