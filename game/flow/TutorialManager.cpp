/*
 * Steps through the tutorial texts with one cursor that names the next step, not the one on
 * screen; Start plays one step and each further PlaySequence call plays another.
 */
#include "game/flow/TutorialManager.h"

#include "game/flow/SaveOrLoadManager.h"
#include "platform/core/GameObject.h"

void TutorialManager::Start() {
  if (mainTxt) mainTxt->SetText("");
  PlaySequence();
}

void TutorialManager::PlaySequence() {
  if (currentTutorialSequenceIndex < 0) currentTutorialSequenceIndex = 0;
  // With 3 steps, calls 1 to 3 show steps 0 to 2 and call 4 finishes; an empty list finishes at
  // once.
  if (static_cast<size_t>(currentTutorialSequenceIndex) >= tutorialSequences.size()) {
    TutorialFinished();
    return;
  }
  if (mainTxt) mainTxt->SetText(tutorialSequences[static_cast<size_t>(currentTutorialSequenceIndex)].text);
  if (stepPop && stepPop->gameObject().activeInHierarchy()) stepPop->Play();
  ++currentTutorialSequenceIndex;
}

void TutorialManager::TutorialFinished() {
  // Never lowers the saved progress: a later tutorial with a smaller index does not undo it.
  if (SaveOrLoadManager* save = SaveOrLoadManager::instance.Get())
    if (save->TutorialIndex() < tutorialIndex) save->TutorialIndex(tutorialIndex);
  gameObject().SetActive(false);
}
