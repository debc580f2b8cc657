#pragma once
// --show NAME: brings the game to one screen the way a player gets there, by tapping the real
// buttons (or, for the end pages, by ending the battle through the battle's own EndGame), so a
// screenshot shows the real screen in a repeatable state. The driver runs after each engine frame
// and only ever acts on what is on screen; it never builds a screen of its own.
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Math.h"

namespace bl {
class GameObject;
}

namespace app {

enum class Screen { Menu, Shop, Settings, Warning, Battle, Pause, Win, Lose };

// The screen called `name` ("menu", "battle"...), none for an unknown name.
std::optional<Screen> ScreenNamed(std::string_view name);
const char* ScreenName(Screen screen);
// Every name, comma separated, for messages and the usage text.
std::string ScreenNames();

// Battle seconds before the battle counts as shown, the pause button is tapped or the battle is
// ended: enough for several monsters to be on the field, the gunner to be firing and the end
// pages to have kills to count.
inline constexpr float kShowBattleSeconds = 8.f;
// Game seconds within which the screen must be up; beyond that the run fails, naming the step.
inline constexpr float kShowTimeoutSeconds = 90.f;

// Longest walk of --near-wall before the battle ends all the same.
inline constexpr float kShowWalkSeconds = 8.f;
// A win is staged as a real one ends: every monster on the field is killed (its coins paid) and
// the page comes up once the last has fallen and no split is still to come.
inline constexpr float kShowClearSeconds = 2.5f;

class ScreenShow {
 public:
  // `nearWall` (end pages only): before the battle ends, the gunner is steered with the joystick
  // straight at the walls until one stops him, so the end shot is taken where battles end.
  explicit ScreenShow(Screen target, bool nearWall = false) : target_(target), nearWall_(nearWall) {}

  // Runs after each engine frame of `delta` seconds.
  void Frame(float delta);
  Screen Target() const { return target_; }
  bool Reached() const { return step_ == Step::Reached; }
  bool Failed() const { return step_ == Step::Failed; }
  // Why the screen could not be reached; empty otherwise.
  const std::string& Error() const { return error_; }

 private:
  enum class Step { Menu, MenuTapped, Battle, BattleTapped, Clearing, Ended, Reached, Failed };

  // Presses the active button `name` under `root` (released on the next frame); fails the run
  // when there is none.
  bool Tap(bl::GameObject* root, const char* name);
  void Fail(const std::string& why);
  // What the driver is waiting for, for the timeout message.
  const char* Waiting() const;
  bool TargetUp() const;

  // Drags the joystick towards the walls; true once the gunner has stopped against one (or the
  // walk has taken too long) and the finger is lifted.
  bool WalkToWall(float delta);
  // Kills every monster alive; true once the field has been clear long enough for a win.
  bool ClearField(float delta);

  Screen target_;
  bool nearWall_ = false;
  bool walked_ = false;
  bool dragging_ = false;
  float walking_ = 0;   // seconds of walking so far
  float clearing_ = 0;  // seconds since the field began to be cleared
  float sinceMark_ = 0;  // seconds since the gunner's position was last marked
  bl::Vec3 mark_{0};
  bl::Vec2 dragFrom_{0};
  Step step_ = Step::Menu;
  std::string error_;
  float elapsed_ = 0;  // game seconds since the run began
  float inBattle_ = 0;  // battle seconds since it started
  bool releasePending_ = false;
  bl::Vec2 tapAt_{0};
};

}  // namespace app
