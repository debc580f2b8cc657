#pragma once
// The game on an engine: the content and its data files (content/GameData.h), the save store
// at the save location (--save-dir), the analytics log beside it, the seed; then the menu scene.
// A window path drives Frame() from its own loop; RunHeadless runs a fixed number of frames.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/AutoPlayer.h"
#include "app/Session.h"
#include "game/flow/BattleTrace.h"
#include "app/Options.h"
#include "app/ScreenShow.h"
#include "platform/core/Engine.h"

namespace app {

class Game {
 public:
  explicit Game(Options options);
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // Opens the save, reads and checks every data file (--data-dir, else the data folder found by
  // content::FindDataFolder), registers the content built from them and loads the menu scene. False when the game cannot start; Error() then says why (naming the file, the
  // entry and the problem for bad data).
  bool Start();
  const std::string& Error() const { return error_; }

  // One frame of `delta` seconds; then, with --autoplay, the bot's move (it asks the engine to
  // quit after --levels finished levels); else in headless runs the scripted start press once the
  // main menu is up.
  void Frame(float delta);
  bool QuitRequested() const;

  bl::Engine& engine() { return *engine_; }
  const Options& options() const { return options_; }
  // Frames run so far, and the frame on which the main menu was first up (-1: not yet).
  int FrameCount() const { return frames_; }
  int MenuUpFrame() const { return menuUpFrame_; }
  // Whether the scripted start press has been made (its release included).
  bool StartPressed() const { return pressStage_ >= 2; }
  // The --autoplay bot; null without the flag.
  const AutoPlayer* Bot() const { return bot_.get(); }
  // The --show driver; null without the flag.
  const ScreenShow* Show() const { return show_.get(); }
  // The frame on which the --show screen came up (-1: not yet).
  int ShowUpFrame() const { return showUpFrame_; }

  // Called once, on the frame the main menu is first up (before the scripted press).
  std::function<void(Game&)> onMenuUp;

 private:
  void ScriptedStartPress();

  Options options_;
  std::unique_ptr<bl::Engine> engine_;
  std::unique_ptr<AutoPlayer> bot_;
  std::unique_ptr<ScreenShow> show_;
  std::string error_;
  int frames_ = 0;
  int menuUpFrame_ = -1;
  int showUpFrame_ = -1;
  int pressStage_ = 0;  // 0 none, 1 pointer down, 2 released
  std::unique_ptr<SessionRecorder> recorder_;
  std::FILE* traceFile_ = nullptr;
  std::unique_ptr<BattleTrace> trace_;
};

// Frames the main menu stays up before the scripted start press of a headless run.
inline constexpr int kScriptedPressDelayFrames = 30;
// The seed of --show runs without --seed, so that the same screen looks the same every time.
inline constexpr unsigned kShowSeed = 1;

// Why the --show screen of `game` is not up; empty when it is, or without --show.
std::string ShowFailure(const Game& game);

// The --headless run: start, then options.frames frames (600 when not given; no limit with
// --autoplay --levels N; with --show, until the screen is up and then options.frames more),
// stopping early if the game quits. Returns the process exit code (0 fine, 1 the game could not
// start, the --show screen could not be reached, or the frames ran out before the --levels N
// were finished). `setup`
// may attach hooks to the game before it starts; `finish` sees it after the last frame.
int RunHeadless(const Options& options, const std::function<void(Game&)>& setup = {},
                const std::function<void(Game&)>& finish = {});

// The --replay run: the recorded session's seed, frame times and inputs, headless, then exit 0
// (1 when the file cannot be read or the game cannot start).
int RunReplay(const Options& options);

}  // namespace app
