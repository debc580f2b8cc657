#pragma once
// The --autoplay bot: it plays the game through its own controls, as a player would. On the main
// menu it taps "Start Button"; in a battle it steers the gunner with the joystick's steer axis
// toward the nearest monster, and straight away from it for a second after a hit (the gunner
// aims and fires by itself); on the win or lose page it reports the level and taps that page's
// button, so the game goes around the loop. After `levels` finished levels it is Done().
#include <functional>
#include <string>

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
  explicit AutoPlayer(int levels) : levels_(levels) {}

  // Runs after each engine frame of `delta` seconds.
  void Frame(float delta);
  bool Done() const { return levels_ > 0 && finished_ >= levels_; }
  int LevelsFinished() const { return finished_; }

  // Told one line per finished level: "level 3: won, 152 coins".
  std::function<void(const std::string&)> report;

 private:
  // Starts a tap on the active button `name` under `root`; false when there is none.
  bool Tap(bl::GameObject& root, const char* name);
  void Steer(float delta);
  void ReportEnd(bool won);

  int levels_;
  int finished_ = 0;
  bool releasePending_ = false;  // a tap's pointer is down: it goes up next frame
  bl::Vec2 tapAt_{0};
  bl::Ref<Zel::UI::Zel_Page> page_;  // the page being looked at
  float waited_ = 0;                 // seconds on it so far
  bl::Ref<GameManager> battle_;    // the battle seen last
  bl::Ref<GameManager> reported_;  // the battle whose end was reported
  int battleLevel_ = 0;            // its level number, counted from 1
  float hurtFor_ = 0;
  int lastHealth_ = 0;
};

// Seconds a page shows before the bot taps its button; end pages animate in first. A tap that
// did not take is repeated after the same wait.
inline constexpr float kAutoTapDelay = 0.5f;
inline constexpr float kAutoRetapDelay = 5.f;

}  // namespace app
