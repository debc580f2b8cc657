#pragma once
// The page opened when the gunner dies: the end shot (the gunner's death on the player's
// camera), the monsters sent away and the allies stopped, the dead monsters and the level's
// coins, and an encouraging line that says how far the player got. Its retry button goes back
// to the menu, which loads the same level again; no bonus.
#include <string>

#include "game/ui/framework/Zel_Page.h"
#include "platform/core/Ref.h"
#include "platform/render/VirtualCamera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class LosePage final : public Zel::UI::Zel_Page {
  BL_COMPONENT(LosePage)

 public:
  static inline bl::Ref<LosePage> instance;

 private:
  bl::Ref<bl::Button> retryBtn;
  bl::Ref<bl::Text> coinCountText;
  bl::Ref<bl::Text> mosterCountText;
  bl::Ref<bl::Image> monsterImg;

 public:
  bl::Ref<bl::VirtualCamera> endGameVirtualCamera;  // the player's, taken as the page opens
  bl::Ref<bl::Text> encouragementText;               // optional scene data

 private:
  int enemyDieCount = 0;

 public:
  // Scene data.
  void SetSceneData(bl::Button* retry, bl::Text* coinCount, bl::Text* monsterCount, bl::Image* picture) {
    retryBtn = retry;
    coinCountText = coinCount;
    mosterCountText = monsterCount;
    monsterImg = picture;
  }
  int EnemyDieCount() const { return enemyDieCount; }

  void SetValues() override;
  void SetValuesOnSceneLoad() override {
    if (!instance) instance = this;
  }
  void VisitRefs(bl::RefVisitor& v) override {
    Zel_Page::VisitRefs(v);
    v(retryBtn);
    v(coinCountText);
    v(mosterCountText);
    v(monsterImg);
    v(endGameVirtualCamera);
    v(encouragementText);
  }
  // The line for `beaten` of `total` monsters (split-born included).
  static std::string Encouragement(int beaten, int total);

 private:
  void EndCutScene();
  void CalculateReward();
};
