#pragma once
// The win page's stars: one for the win, one more when every wall still stands, one more when
// the gunner kept at least half its health. Each time the page opens the earned stars turn gold
// and the others stay dim (their pop is the scene's).
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"

class WinStars final : public bl::Behaviour {
  BL_COMPONENT(WinStars)

 public:
  std::vector<bl::Ref<bl::Image>> stars;  // scene data, left to right
  bl::Color earnedColor{1, 1, 1, 1};  // multiplies the star sprite's own gold
  bl::Color missingColor{0.2f, 0.24f, 0.36f, 0.9f};

  // Stars for a won battle.
  static int Earned(bool everyWallStands, float gunnerHealthShare);
  // The same for the battle that just ended (the win alone when there is none).
  static int EarnedNow();
  int Shown() const { return shown_; }

  void OnEnable() override;
  void VisitRefs(bl::RefVisitor& v) override {
    Behaviour::VisitRefs(v);
    v(stars);
  }

 private:
  int shown_ = 0;
};
