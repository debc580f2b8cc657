#pragma once
// The level's tutorial: text steps shown one at a time in one label. Its scene object starts
// inactive; the battle makes it active while the tutorial is due. Its first frame shows step 1;
// each monster split shows the next; the call after the last step saves the tutorial as passed
// and hides it. Progress inside the steps is not saved, so an unfinished tutorial starts over in
// the next battle.
//
// The saved TutorialIndex only ever rises: finishing a tutorial whose index is below the saved
// one leaves the save as it is.
#include <string>
#include <vector>

#include "game/flow/TutorialSequence.h"
#include "game/ui/PopIn.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/ui/Text.h"

class TutorialManager final : public bl::Behaviour {
  BL_COMPONENT(TutorialManager)

 public:
  static inline bl::Ref<TutorialManager> instance;

  bl::Ref<bl::Text> mainTxt;
  bl::Ref<PopIn> stepPop;  // optional: pops the step's panel in on each new step
  std::vector<TutorialSequence> tutorialSequences;
  int currentTutorialSequenceIndex = 0;  // the next step to show
  int tutorialIndex = 1;                 // written to the save store when finished

  // Shows the next step, or finishes the tutorial after the last. Works whether or not the
  // tutorial's object is active.
  void PlaySequence();
  void TutorialFinished();

  void Awake() override { instance = this; }
  void Start() override;
  void VisitRefs(bl::RefVisitor& v) override {
    Behaviour::VisitRefs(v);
    v(mainTxt);
    v(stepPop);
  }
};
