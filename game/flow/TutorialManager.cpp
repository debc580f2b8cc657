#include "game/flow/TutorialManager.h"

void TutorialManager::Start() {}
void TutorialManager::PlaySequence() {}
void TutorialManager::TutorialFinished() {}
