#pragma once
// The level's tutorial player: it registers itself as the instance and holds the number saved when
// the tutorial is finished. It has no steps of its own, so PlaySequence shows nothing. Its scene
// object starts inactive; the battle makes it active when the tutorial is due.
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

class TutorialManager final : public bl::Behaviour {
  BL_COMPONENT(TutorialManager)

 public:
  static inline bl::Ref<TutorialManager> instance;
  int tutorialIndex = 1;  // written to the save store when the tutorial is finished

  // Shows the next step, or finishes the tutorial after the last.
  void PlaySequence() {}

  void Awake() override { instance = this; }
};
