#pragma once
// The bots (--bot NAME, --autoplay = --bot greedy): they play the game through its own controls,
// as a player would. On the main menu a bot first buys upgrades (the cheapest it can pay, one tap
// at a time, unless buying is off), then taps "Start Button"; in a battle its pilot (BotPilot.h)
// moves the joystick's steer axis (the gunner aims and fires by itself); on the win or lose page
// it reports the level and taps that page's button, so the game goes around the loop. After
// `levels` finished levels it is Done().
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/BotPilot.h"
#include "game/flow/GameManager.h"
#include "game/ui/framework/Zel_Page.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace bl {
class GameObject;
}

namespace app {

class AutoPlayer {
 public:
  // `levels` < 1: play on without end.
  explicit AutoPlayer(int levels, BotKind kind = BotKind::Greedy, bool buys = true, uint32_t seed = 0);

  // Runs after each engine frame of `delta` seconds.
  void Frame(float delta);
  bool Done() const { return (levels_ > 0 && finished_ >= levels_) || stopped_; }
  // Stops once level `level` is won (0: never), or after `tries` lost tries of one level (0: never).
  void StopAt(int level, int tries) {
    toLevel_ = level;
    giveUp_ = tries;
  }
  int LevelsFinished() const { return finished_; }
  BotKind Kind() const { return kind_; }

  // Told one line per finished level:
  // "level 3: won, 152 coins; 63.2 s, 12 kills, 75/120 health, 340 held, upgrades 1 0 2"
  // (coins earned in the level; battle seconds; the gunner's health left; coins in the save).
  std::function<void(const std::string&)> report;

 private:
  // Starts a tap on the active button `name` under `root`; false when there is none.
  bool Tap(bl::GameObject& root, const char* name);
  void Steer(float delta);
  void See();
  // Taps the cheapest upgrade the save pays for; false when there is none to buy.
  bool BuyUpgrade(bl::GameObject& menu);
  void ReportEnd(bool won);

  int levels_;
  BotKind kind_;
  bool buys_;
  uint32_t seed_;
  std::unique_ptr<BotPilot> pilot_;
  BattleView view_;
  int finished_ = 0;
  int toLevel_ = 0, giveUp_ = 0;
  int lostInARow_ = 0;
  bool stopped_ = false;
  bool releasePending_ = false;  // a tap's pointer is down: it goes up next frame
  bl::Vec2 tapAt_{0};
  bl::Ref<Zel::UI::Zel_Page> page_;  // the page being looked at
  float waited_ = 0;                 // seconds on it so far
  bl::Ref<GameManager> battle_;    // the battle seen last
  bl::Ref<GameManager> reported_;  // the battle whose end was reported
  int battleLevel_ = 0;            // its level number, counted from 1
  float battleSeconds_ = 0;
  int lastHealth_ = 0;
  int itemScan_ = 0;  // frames to the next look for power-ups on the ground
};

// Seconds a page shows before the bot taps its button; end pages animate in first. A tap that
// did not take is repeated after the same wait.
inline constexpr float kAutoTapDelay = 0.5f;
inline constexpr float kAutoRetapDelay = 5.f;
// Seconds between two upgrade taps on the menu.
inline constexpr float kAutoBuyDelay = 0.15f;

}  // namespace app
