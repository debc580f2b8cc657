#pragma once
// One step of the tutorial: the text shown, the action that completes it and how much of it
// (seconds of walking; one blast, one pick-up, one split when 0). A step about where to drag may
// read differently where the stick takes drags on the thumb's side only: in a landscape window,
// on the right, or on the left for a left-handed player (empty: `text` holds everywhere).
#include <string>

enum class TutorialAction : int { Walk = 0, AvoidEnemy = 1, Blast = 2, PickUp = 3 };

struct TutorialSequence {
  std::string text;
  TutorialAction tutorialAction = TutorialAction::Walk;
  float amountNeeded = 0;
  std::string landscapeText;      // in a landscape window
  std::string landscapeLeftText;  // in a landscape window, left-handed (empty: landscapeText)
  // The text that holds for this window and hand.
  const std::string& TextFor(bool landscape, bool leftHanded) const {
    if (!landscape || landscapeText.empty()) return text;
    return leftHanded && !landscapeLeftText.empty() ? landscapeLeftText : landscapeText;
  }
};
