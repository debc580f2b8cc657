#pragma once
// The battle HUD page. Here: its registration, the joystick the battle reads and the bar of the
// monster health left in the level; the level label, gun picture, power-up tiles and pause button
// come with the HUD's own work.
#include "game/enemies/Enemy_Base.h"
#include "game/flow/GameManager.h"
#include "game/ui/framework/Zel_Page.h"
#include "platform/core/Ref.h"
#include "platform/core/Time.h"
#include "platform/ui/FloatingJoystick.h"
#include "platform/ui/Slider.h"

class HUDPage final : public Zel::UI::Zel_Page {
  BL_COMPONENT(HUDPage)

 public:
  static inline bl::Ref<HUDPage> instance;

 private:
  bl::Ref<bl::Slider> healthBar;  // the level's remaining monster health, 0 to 1

 public:
  bl::Ref<bl::FloatingJoystick> joystick;  // the steering control (scene data)

 private:
  float totalHealth = 0;   // monster health left in the level
  float TOTAL_HEALTH = 0;  // monster health of the whole level at the start

 public:
  // Scene data.
  void SetHealthBar(bl::Slider* slider) { healthBar = slider; }
  bl::Slider* HealthBar() const { return healthBar.Get(); }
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
    v(joystick);
  }

 private:
  // Split chains deeper than this are taken for a loop in the templates.
  static constexpr int kMaxSplitDepth = 32;
  static float GetHealth(const Enemy_Base& enemy, int depth) {
    float sum = static_cast<float>(enemy.maxHealth);
    if (depth < kMaxSplitDepth)
      for (const bl::Ref<Enemy_Base>& child : enemy.childs)
        if (child) sum += GetHealth(*child, depth + 1);
    return sum;
  }
};
