#pragma once
// One step of the tutorial: the text shown and its kind (nothing reads the kind).
#include <string>

enum class TutorialAction : int { Walk = 0, AvoidEnemy = 1 };

struct TutorialSequence {
  std::string text;
  TutorialAction tutorialAction = TutorialAction::Walk;
};
