/*
 * Runs the bot as a small per-frame state machine. Each Frame call first finishes a pending tap,
 * then either steers through a running battle or looks at the page on top and taps its button once
 * the page has been up long enough. A tap spans two calls: Tap presses and keeps the point in
 * tapAt_, and the next call releases there and does nothing else. Battles are told apart by their
 * GameManager, which lets an end page that stays up for many frames count as one finished level.
 */
#include "app/AutoPlayer.h"

#include <limits>

#include "app/Tap.h"
#include "game/defenders/PlayerControl.h"
#include "game/enemies/Enemy_Base.h"
#include "game/flow/SaveOrLoadManager.h"
#include "game/ui/LosePage.h"
#include "game/ui/MenuPage.h"
#include "game/ui/UI_Manager.h"
#include "game/ui/WinPage.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"

namespace app {

namespace {
// Distance at which the gunner stops closing in and stands to shoot.
constexpr float kStandOff = 5;
constexpr float kFleeSeconds = 1;
}  // namespace

bool AutoPlayer::Tap(bl::GameObject& root, const char* name) {
  if (PressButton(root, name, tapAt_)) {
    releasePending_ = true;
    return true;
  }
  bl::Log::Warning("APP", "autoplay: no active '", name, "' on ", root.name(), " to tap");
  return false;
}

void AutoPlayer::Steer(float delta) {
  PlayerControl& player = *PlayerControl::instance;
  // A drop in health since the last call restarts the flight time; healing does not. Further hits
  // reset it to the full second and do not add up.
  if (player.Health() < lastHealth_) hurtFor_ = kFleeSeconds;
  lastHealth_ = player.Health();
  hurtFor_ -= delta;
  const bl::Vec3 p = player.transform().position();
  const Enemy_Base* nearest = nullptr;
  float best = std::numeric_limits<float>::max();
  for (const bl::Ref<Enemy_Base>& e : battle_->allEnemies)
    if (e && e->isAlive()) {
      const float d = glm::length(e->transform().position() - p);
      if (d < best) best = d, nearest = e.Get();
    }
  bl::Vec2 steer(0);
  if (nearest) {
    const bl::Vec3 to = nearest->transform().position() - p;
    // The tiny offset keeps normalize from dividing by zero when the monster stands exactly on the
    // gunner's spot. Height is left out of the direction, though it counts in the distance above.
    const bl::Vec2 dir = glm::normalize(bl::Vec2(to.x, to.z) + bl::Vec2(1e-4f));
    if (hurtFor_ > 0) steer = -dir;
    else if (best > kStandOff) steer = dir;
  }
  bl::Input::Current().SetSteer(steer);
}

void AutoPlayer::ReportEnd(bool won) {
  reported_ = battle_;
  ++finished_;
  if (report)
    report("level " + std::to_string(battleLevel_) + ": " + (won ? "won" : "lost") + ", " +
           std::to_string(Zel::UI::Zel_Page::CoinCount()) + " coins");
}

void AutoPlayer::Frame(float delta) {
  if (releasePending_) {
    ReleasePointer(tapAt_);
    releasePending_ = false;
    return;
  }
  if (Done()) return;
  GameManager* game = GameManager::instance.Get();
  // A new GameManager means a new battle. Taking the health afresh keeps a lower starting value
  // from being read as a hit.
  if (game && game->GameStarted && battle_.Get() != game) {
    battle_ = bl::Ref<GameManager>(game);
    SaveOrLoadManager* save = SaveOrLoadManager::instance.Get();
    battleLevel_ = save ? save->CurrentLevel() + 1 : 0;
    hurtFor_ = 0;
    lastHealth_ = PlayerControl::instance ? PlayerControl::instance->Health() : 0;
  }
  const bool fighting = game && game->GameStarted && !game->IsOver() && battle_ && PlayerControl::instance &&
                        PlayerControl::instance->IsAlive();
  if (fighting) {
    Steer(delta);
    return;
  }
  // Puts the axis back to zero so that the direction of the last fighting frame is not left on it.
  bl::Input::Current().SetSteer(bl::Vec2(0));

  UI_Manager* ui = UI_Manager::instance.Get();
  Zel::UI::Zel_Page* top = ui ? ui->TopPage() : nullptr;
  if (!top || !top->gameObject().activeInHierarchy()) top = nullptr;
  if (page_.Get() != top) {
    page_ = bl::Ref<Zel::UI::Zel_Page>(top);
    waited_ = 0;
  }
  if (!top) return;
  const bool won = top == WinPage::instance.Get();
  const bool lost = top == LosePage::instance.Get();
  // Without the reported_ test every frame of the end page would count another level.
  if ((won || lost) && battle_ && reported_.Get() != battle_.Get()) {
    ReportEnd(won);
    if (Done()) return;
  }
  const char* button = won ? "Next Level Button" : lost ? "Retry Button" : nullptr;
  if (!button && top == ui->mainMenu.Get() && MenuPage::instance) button = "Start Button";
  if (!button) return;
  // The first tap after a short look; again only if the page is still up long after.
  waited_ += delta;
  if (waited_ < kAutoTapDelay) return;
  Tap(top->gameObject(), button);
  // Goes below zero to make the longer wait: 0.5 - 5 = -4.5, so five more seconds pass before the
  // 0.5 mark is reached again. A failed tap waits just as long.
  waited_ = kAutoTapDelay - kAutoRetapDelay;
}

}  // namespace app
