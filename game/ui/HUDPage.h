#pragma once
// The battle HUD page: the level number, the bar of the monster health left in the level with the
// first monster's picture, the held gun's picture, one tile per active power-up, the power-boost
// sign, the frame-rate read-out, the pause button and the joystick the battle reads. Two optional
// read-outs beside them: the monsters still to beat (spawned or not, split-born included) and the
// coin total (the saved total when the page opened plus what the level's kills paid).
#include <array>
#include <string>

#include "game/ui/framework/Zel_Page.h"
#include "game/weapons/Item_Base.h"
#include "platform/core/GameObject.h"
#include "platform/core/NotCopied.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/render/DrawList.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/FloatingJoystick.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

class Enemy_Base;
class HUDItem;

class HUDPage final : public Zel::UI::Zel_Page {
  BL_COMPONENT(HUDPage)

 public:
  static inline bl::Ref<HUDPage> instance;
  // One slot per ItemTypes value.
  static constexpr size_t kItemTypeCount = 6;

 private:
  bl::Ref<bl::Button> pauseButton;
  bl::Ref<HUDItem> activeItemTemplate;  // a tile template
  bl::Ref<bl::Transform> activeItemParent;
  bl::Ref<bl::Slider> healthBar;  // the level's remaining monster health, 0 to 1
  bl::Ref<bl::Image> enemyIconImg;

 public:
  bl::Ref<bl::Text> fpsText;
  bl::Ref<bl::Text> monstersLeftText;  // optional scene data
  bl::Ref<bl::Text> coinsText;         // optional scene data

 private:
  bl::Ref<bl::Image> currentGunImage;  // picture of the held gun
  bl::TextureId defaultGunSprite = 0;
  bl::Ref<bl::Text> levelText;
  bl::Ref<bl::GameObject> powerBoostObj;  // the sign flashed on every power-up use

 public:
  bl::Ref<bl::FloatingJoystick> joystick;  // the steering control (scene data)
  float tileSpacing = 16;                  // canvas units between power-up tiles in their row

 private:
  // The tile shown for each active power-up type, by type.
  bl::NotCopied<std::array<bl::Ref<HUDItem>, kItemTypeCount>> hudItems;
  float totalHealth = 0;   // monster health left in the level
  float TOTAL_HEALTH = 0;  // monster health of the whole level at the start
  bl::NotCopied<bl::RoutineHandle> powerBoostCor;
  // The spawn list is drawn again once the battle starts, after this page opened: the total is
  // taken again on the first frame after an opening.
  bl::NotCopied<bool> retakeTotal;
  bl::NotCopied<int, -1> shownFps;  // the read-out's value, so the label changes only with it
  bl::NotCopied<int> plannedMonsters;    // deaths the level's spawn list stands for
  bl::NotCopied<int> coinsAtOpen;
  bl::NotCopied<int, -1> shownMonstersLeft;
  bl::NotCopied<int, -1> shownCoins;

 public:
  // Scene data.
  void SetPauseButton(bl::Button* button) { pauseButton = button; }
  bl::Button* PauseButton() const { return pauseButton.Get(); }
  void SetActiveItemTemplate(HUDItem* tile);
  void SetActiveItemParent(bl::Transform* parent) { activeItemParent = parent; }
  bl::Transform* ActiveItemParent() const { return activeItemParent.Get(); }
  void SetHealthBar(bl::Slider* slider) { healthBar = slider; }
  bl::Slider* HealthBar() const { return healthBar.Get(); }
  void SetEnemyIconImg(bl::Image* image) { enemyIconImg = image; }
  bl::Image* EnemyIconImg() const { return enemyIconImg.Get(); }
  void SetCurrentGunImage(bl::Image* image) { currentGunImage = image; }
  bl::Image* CurrentGunImage() const { return currentGunImage.Get(); }
  void SetDefaultGunSprite(bl::TextureId sprite) { defaultGunSprite = sprite; }
  void SetLevelText(bl::Text* text) { levelText = text; }
  bl::Text* LevelText() const { return levelText.Get(); }
  void SetPowerBoostObj(bl::GameObject* sign) { powerBoostObj = sign; }
  bl::GameObject* PowerBoostObj() const { return powerBoostObj.Get(); }
  float TotalHealth() const { return totalHealth; }
  // What the two read-outs show (or would show without their labels).
  int MonstersLeft() const;
  int CoinsShown() const;
  float TotalHealthAtStart() const { return TOTAL_HEALTH; }
  // The tile shown for `type`, nullptr when none (or when it is gone).
  HUDItem* TileOf(Item_Base::ItemTypes type) const;

  void SetValues() override;
  void SetValuesOnSceneLoad() override;
  // Restores the HUD when the player resumes from the pause dialog. The coin bar item is shown
  // only for a HUD without a coin read-out of its own.
  void Countinue();
  // Opens the pause dialog through the UI manager.
  void PauseFunction();
  // Flashes the power-boost sign: hidden for 0.1 s, then shown for 2 s (scaled time); a new call
  // restarts it. Nothing while the page is closed.
  void ShowPowerBoost();

  // Lowers the level's remaining health by `damage` and updates the bar; a level that holds no
  // health at all shows it full.
  static void DisplayHealth(float damage);
  // A new power-up tile under the tile container; nullptr without a HUD, template or container.
  static HUDItem* EnableItem(float timerSecond, const std::string& itemName, bl::TextureId itemSprite);
  // Shows `gunSprite` as the held gun's picture.
  static void ChangeGun(bl::TextureId gunSprite);
  // Removes every tile and shows the default gun and a full bar.
  static void ResetAll();
  // The monster health taken so far.
  float GetTotalDamageValue() const { return TOTAL_HEALTH - totalHealth; }
  // The health a monster template stands for: its own and, recursively, its children's.
  static float GetHealth(const Enemy_Base& enemy) { return GetHealth(enemy, 0); }

  void Update() override;
  void OnDisable() override;
  void VisitRefs(bl::RefVisitor& v) override {
    Zel_Page::VisitRefs(v);
    v(pauseButton);
    v(activeItemTemplate);
    v(activeItemParent);
    v(healthBar);
    v(enemyIconImg);
    v(fpsText);
    v(monstersLeftText);
    v(coinsText);
    v(currentGunImage);
    v(levelText);
    v(powerBoostObj);
    v(joystick);
  }

 private:
  // Split chains deeper than this are taken for a loop in the templates.
  static constexpr int kMaxSplitDepth = 32;
  static float GetHealth(const Enemy_Base& enemy, int depth);
  void TakeTotalHealth();
  void BindPauseButton();
  void ShowLevelNumber();
  void ClearTiles();
  void UpdateTiles();
  void UpdateReadOuts();
  void LayOutTiles();
  bl::Routine PowerBoost();
};
