#include "game/flow/TutorialManager.h"

#include <algorithm>

#include "game/flow/GameManager.h"
#include "game/flow/SaveOrLoadManager.h"
#include "game/weapons/Item_Base.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/ScreenLayout.h"

void TutorialManager::Start() {
  if (mainTxt) mainTxt->SetText("");
  // Steps done in earlier battles stay done.
  if (const SaveOrLoadManager* save = SaveOrLoadManager::instance.Get())
    currentTutorialSequenceIndex = std::max(currentTutorialSequenceIndex, save->GetInt(stepTag));
  PlaySequence();
}

void TutorialManager::PlaySequence() {
  if (currentTutorialSequenceIndex < 0) currentTutorialSequenceIndex = 0;
  progress_ = 0;
  shownFor_ = 0;
  if (static_cast<size_t>(currentTutorialSequenceIndex) >= tutorialSequences.size()) {
    TutorialFinished();
    return;
  }
  if (SaveOrLoadManager* save = SaveOrLoadManager::instance.Get())
    if (save->GetInt(stepTag) < currentTutorialSequenceIndex) save->SetInt(currentTutorialSequenceIndex, stepTag);
  ++currentTutorialSequenceIndex;
  textShape_ = -1;
  ShowStepText();
  if (stepPop && stepPop->gameObject().activeInHierarchy()) stepPop->Play();
}

void TutorialManager::ShowStepText() {
  const size_t shown = static_cast<size_t>(currentTutorialSequenceIndex - 1);
  if (!mainTxt || currentTutorialSequenceIndex <= 0 || shown >= tutorialSequences.size()) return;
  const bl::Input& input = bl::Input::Current();
  const bool landscape = input.WindowWidth() > input.WindowHeight();
  const bool leftHanded = bl::ScreenLayout::Current().mirrored;
  const int shape = (landscape ? 1 : 0) + (leftHanded ? 2 : 0);
  if (shape == textShape_) return;
  textShape_ = shape;
  mainTxt->SetText(tutorialSequences[shown].TextFor(landscape, leftHanded));
}

void TutorialManager::Update() {
  ShowStepText();  // the window may have turned, or the player switched hands in the settings
  // A pick-up step waits off the screen until a power-up lies on the field to be picked up.
  const int shown = ShownStep();
  const bool waiting = shown >= 0 && tutorialSequences[static_cast<size_t>(shown)].tutorialAction == TutorialAction::PickUp &&
                       Item_Base::OnTheField() == 0;
  if (PopIn* pop = stepPop.Get(); pop && pop->gameObject().activeSelf() == waiting) {
    pop->gameObject().SetActive(!waiting);
    if (!waiting) pop->Play();
  }
  if (waiting) shownFor_ = 0;  // it is read once it shows
  else shownFor_ = shownFor_ + bl::Time::DeltaTime();
}

int TutorialManager::ShownStep() const {
  if (!gameObject().activeInHierarchy() || currentTutorialSequenceIndex <= 0) return -1;
  if (static_cast<size_t>(currentTutorialSequenceIndex) > tutorialSequences.size()) return -1;
  return currentTutorialSequenceIndex - 1;
}

void TutorialManager::Done(TutorialAction action, float amount) {
  const int shown = ShownStep();
  if (shown < 0) return;
  const TutorialSequence& step = tutorialSequences[static_cast<size_t>(shown)];
  if (step.tutorialAction != action || shownFor_ < minShowSeconds) return;
  progress_ = progress_ + amount;
  if (progress_ < step.amountNeeded) return;
  PlaySequence();
}

void TutorialManager::Report(TutorialAction action, float amount) {
  const GameManager* game = GameManager::instance.Get();
  if (TutorialManager* tutorial = game ? game->tutorial.Get() : instance.Get()) tutorial->Done(action, amount);
}

void TutorialManager::TutorialFinished() {
  // Never lowers the saved progress: a later tutorial with a smaller index does not undo it.
  if (SaveOrLoadManager* save = SaveOrLoadManager::instance.Get())
    if (save->TutorialIndex() < tutorialIndex) save->TutorialIndex(tutorialIndex);
  gameObject().SetActive(false);
}
