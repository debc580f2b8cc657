#pragma once
// One step of the tutorial: the text shown, the action that completes it and how much of it
// (seconds of walking; one blast, one pick-up, one split when 0).
#include <string>

enum class TutorialAction : int { Walk = 0, AvoidEnemy = 1, Blast = 2, PickUp = 3 };

struct TutorialSequence {
  std::string text;
  TutorialAction tutorialAction = TutorialAction::Walk;
  float amountNeeded = 0;
};
