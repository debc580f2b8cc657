#pragma once
// A screen. "Open" means its object's active flag is set and SetValues has refreshed it; "closed"
// means the flag is cleared. Pages are opened and closed by the UI manager, which matches them by
// identity. `items` open and close with the page.
#include <vector>

#include "game/flow/SaveOrLoadManager.h"
#include "game/ui/framework/UI_Elements.h"
#include "platform/core/Ref.h"

namespace Zel::UI {

class Zel_Page : public bl::Behaviour {
 protected:
  // Coins earned since the level's HUD opened or the win page last closed (shown by the end
  // pages).
  static inline int coinCount = 0;

 public:
  std::vector<bl::Ref<UI_Elements>> items;

  // A kill's reward: into the level's coin counter and the saved coin total.
  static void GetCoinReward(int rewardAmount);
  // Adds `amount` to the saved coin total, counting a total not stored yet (-1) as 0 and keeping
  // the result within [0, INT_MAX]. Every coin the game pays goes through here.
  static void AddCoins(int amount);
  static int CoinCount() { return coinCount; }

  // Refreshes the page; runs each time it is opened.
  virtual void SetValues() = 0;
  // Runs once, when the UI manager is created: a concrete page registers its `instance` here if
  // that is still empty.
  virtual void SetValuesOnSceneLoad() = 0;

  void VisitRefs(bl::RefVisitor& v) override {
    Behaviour::VisitRefs(v);
    v(items);
  }

 protected:
  Zel_Page() = default;
  Zel_Page(const Zel_Page&) = default;
};

}  // namespace Zel::UI
