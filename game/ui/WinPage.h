#pragma once
// The page opened when a battle is won: the end shot (the gunner dances on the player's camera),
// the monsters sent away and the allies stopped, the dead monsters and the level's coins, and the
// advance of the saved level. Its button goes back to the menu, which loads the next level, and
// pays a bonus of nextLevelBonus coins.
//
// The saved level advances once per battle, inside the OpenPage call of the battle's end, so a
// report made after opening the page names the next level; refreshing the page again (UpdateUI)
// does not advance it a second time. Closing the page resets the level's coin counter.
#include "game/flow/GameManager.h"
#include "game/ui/framework/Zel_Page.h"
#include "platform/core/NotCopied.h"
#include "platform/core/Ref.h"
#include "platform/render/VirtualCamera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class WinPage final : public Zel::UI::Zel_Page {
  BL_COMPONENT(WinPage)

 public:
  static inline bl::Ref<WinPage> instance;
  int nextLevelBonus = 10;  // scene data (data/economy.json)

 private:
  bl::Ref<bl::Button> nextLevelBtn;
  bl::Ref<bl::Text> coinCountText;
  bl::Ref<bl::Text> mosterCountText;
  bl::Ref<bl::Image> monsterImage;

 public:
  bl::Ref<bl::VirtualCamera> endGameVirtualCamera;  // the player's, taken as the page opens

 private:
  int enemyDieCount = 0;
  bl::NotCopied<bl::Ref<GameManager>> advancedFor;  // the battle whose win advanced the level
  bl::NotCopied<bool> advanced;

 public:
  // Scene data.
  void SetSceneData(bl::Button* nextLevel, bl::Text* coinCount, bl::Text* monsterCount, bl::Image* picture) {
    nextLevelBtn = nextLevel;
    coinCountText = coinCount;
    mosterCountText = monsterCount;
    monsterImage = picture;
  }
  int EnemyDieCount() const { return enemyDieCount; }

  void SetValues() override;
  void SetValuesOnSceneLoad() override {
    if (!instance) instance = this;
  }
  void OnDisable() override { coinCount = 0; }
  void VisitRefs(bl::RefVisitor& v) override {
    Zel_Page::VisitRefs(v);
    v(nextLevelBtn);
    v(coinCountText);
    v(mosterCountText);
    v(monsterImage);
    v(endGameVirtualCamera);
  }

 private:
  void EndCutScene();
  void CalculateReward();
  void NextLevel();
};
