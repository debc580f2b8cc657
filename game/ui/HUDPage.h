#pragma once
// The battle HUD page: its registration, the joystick the battle reads, the bar of the monster
// health left in the level, the held gun's picture and the power-boost sign.
#include "game/enemies/Enemy_Base.h"
#include "game/flow/GameManager.h"
#include "game/ui/framework/Zel_Page.h"
#include "platform/core/GameObject.h"
#include "platform/core/NotCopied.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/render/DrawList.h"
#include "platform/core/Time.h"
#include "platform/ui/FloatingJoystick.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"

class HUDPage final : public Zel::UI::Zel_Page {
  BL_COMPONENT(HUDPage)

 public:
  static inline bl::Ref<HUDPage> instance;

 private:
  bl::Ref<bl::Slider> healthBar;  // the level's remaining monster health, 0 to 1
  bl::Ref<bl::Image> currentGunImage;  // picture of the held gun
  bl::Ref<bl::GameObject> powerBoostObj;  // the sign flashed on every power-up use

 public:
  bl::Ref<bl::FloatingJoystick> joystick;  // the steering control (scene data)

 private:
  float totalHealth = 0;   // monster health left in the level
  float TOTAL_HEALTH = 0;  // monster health of the whole level at the start
  bl::NotCopied<bl::RoutineHandle> powerBoostCor;

 public:
  // Scene data.
  void SetHealthBar(bl::Slider* slider) { healthBar = slider; }
  bl::Slider* HealthBar() const { return healthBar.Get(); }
  void SetCurrentGunImage(bl::Image* image) { currentGunImage = image; }
  bl::Image* CurrentGunImage() const { return currentGunImage.Get(); }
  void SetPowerBoostObj(bl::GameObject* sign) { powerBoostObj = sign; }
  bl::GameObject* PowerBoostObj() const { return powerBoostObj.Get(); }
  float TotalHealth() const { return totalHealth; }

  // Lowers the level's remaining health by `damage` and updates the bar (empty when the level
  // holds no health at all).
  static void DisplayHealth(float damage) {
    HUDPage* hud = instance.Get();
    if (!hud) return;
    hud->totalHealth -= damage;
    if (bl::Slider* bar = hud->healthBar.Get())
      bar->SetValue(hud->TOTAL_HEALTH > 0 ? hud->totalHealth / hud->TOTAL_HEALTH : 0.f);
  }
  // Shows `gunSprite` as the held gun's picture.
  static void ChangeGun(bl::TextureId gunSprite) {
    if (HUDPage* hud = instance.Get())
      if (bl::Image* image = hud->currentGunImage.Get()) image->SetSprite(gunSprite);
  }
  // Flashes the power-boost sign: hidden for 0.1 s, then shown for 2 s (scaled time); a new call
  // restarts it. Nothing while the page is closed.
  void ShowPowerBoost() {
    StopRoutine(powerBoostCor);
    if (IsActiveAndEnabled()) powerBoostCor = StartRoutine(PowerBoost());
  }
  // The health a monster template stands for: its own and, recursively, its children's.
  static float GetHealth(const Enemy_Base& enemy) { return GetHealth(enemy, 0); }

  // Puts the battle back in motion after the pause dialog.
  void Countinue() { bl::Time::SetTimeScale(1); }

  void SetValues() override {
    coinCount = 0;  // each end page shows the coins of its own level
    totalHealth = 0;
    if (GameManager* game = GameManager::instance.Get())
      for (const bl::Ref<Enemy_Base>& entry : game->enemyTemplates)
        if (entry) totalHealth += GetHealth(*entry);
    TOTAL_HEALTH = totalHealth;
    DisplayHealth(0);
  }
  void SetValuesOnSceneLoad() override {
    if (!instance) instance = this;
  }
  void VisitRefs(bl::RefVisitor& v) override {
    Zel_Page::VisitRefs(v);
    v(healthBar);
    v(currentGunImage);
    v(powerBoostObj);
    v(joystick);
  }

 private:
  // Split chains deeper than this are taken for a loop in the templates.
  static constexpr int kMaxSplitDepth = 32;
  bl::Routine PowerBoost() {
    if (bl::GameObject* sign = powerBoostObj.Get()) sign->SetActive(false);
    co_await bl::WaitSeconds(0.1f);
    if (bl::GameObject* sign = powerBoostObj.Get()) sign->SetActive(true);
    co_await bl::WaitSeconds(2);
    if (bl::GameObject* sign = powerBoostObj.Get()) sign->SetActive(false);
  }
  static float GetHealth(const Enemy_Base& enemy, int depth) {
    float sum = static_cast<float>(enemy.maxHealth);
    if (depth < kMaxSplitDepth)
      for (const bl::Ref<Enemy_Base>& child : enemy.childs)
        if (child) sum += GetHealth(*child, depth + 1);
    return sum;
  }
};
