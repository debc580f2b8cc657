#pragma once
// The level's tutorial: text steps shown one at a time in one label. Its scene object starts
// inactive; the battle makes it active while the tutorial is due. Its first frame shows the
// first step not yet done; a step is done when the player does what it teaches (walks for a
// while, stops to set off the blast, picks up a power-up, meets a split), reported through
// Report; the call after the last step saves the tutorial as passed and hides it. The steps done
// are saved as they are done, so a tutorial left unfinished goes on where it was in the next
// battle, and a finished one never shows again. A pick-up step keeps its panel hidden until a
// power-up lies on the field. The step's text follows the window's orientation and the player's
// hand (TutorialSequence::TextFor), also when either changes while it is on show.
//
// The saved TutorialIndex only ever rises: finishing a tutorial whose index is below the saved
// one leaves the save as it is.
#include <string>
#include <string_view>
#include <vector>

#include "game/flow/TutorialSequence.h"
#include "game/ui/PopIn.h"
#include "platform/core/Behaviour.h"
#include "platform/core/NotCopied.h"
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
  float minShowSeconds = 1.2f;           // a step is on show this long before it can be done
  static constexpr std::string_view stepTag = "TUTORIAL_STEP";  // steps done, in the save store

  // Shows the next step, or finishes the tutorial after the last. Works whether or not the
  // tutorial's object is active.
  void PlaySequence();
  void TutorialFinished();
  // The player did `action` (`amount` of it: seconds for walking). Completes the step on show
  // when it teaches that action; anything else is ignored, as is every report once finished.
  void Done(TutorialAction action, float amount = 1);
  // Done on the battle's tutorial, when there is one.
  static void Report(TutorialAction action, float amount = 1);
  // The step on show, or -1 when none is.
  int ShownStep() const;

  void Awake() override { instance = this; }
  void Start() override;
  void Update() override;
  void VisitRefs(bl::RefVisitor& v) override {
    Behaviour::VisitRefs(v);
    v(mainTxt);
    v(stepPop);
  }

 private:
  bl::NotCopied<float> progress_;  // of the step on show
  bl::NotCopied<float> shownFor_;  // seconds the step has been on show
  bl::NotCopied<int, -1> textShape_;  // the orientation and hand the shown text is for
  void ShowStepText();

};
