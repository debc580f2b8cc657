#pragma once
// Command-line flags of the game binary.
#include <optional>
#include <string>
#include <vector>

namespace app {

// Largest --width / --height: a screenshot of this size is already 256 MB of pixels.
inline constexpr int kMaxWindowSide = 8192;

struct Options {
  bool headless = false;
  bool autoplay = false;
  bool help = false;
  bool version = false;
  bool fullscreen = false;
  bool focusPause = true;
  bool checkData = false;  // --check-data [DIR]: check the data files of DIR (or dataDir) and exit
  int frames = -1;  // -1: run until closed
  int levels = -1;  // with --autoplay: stop after this many finished levels
  int width = 0;    // 0: remembered or default size
  int height = 0;
  unsigned seed = 0;
  bool hasSeed = false;
  std::string saveDir;
  std::string dataDir;  // empty: the data folder found beside the binary or configured at build time
  std::string screenshot;
  std::string scene;  // start in this scene instead of the game ("Sandbox")
  std::string show;   // open this screen the way a player would (ScreenNames()); empty: the menu as usual
  int level = 0;      // with --show: the level (from 1) the battle plays; 0: the first
  // With --show: the comfort settings the fresh save starts with, as if the player had chosen them.
  bool leftHanded = false;
  int uiSize = 0;  // percent, 85..125; 0: the default
  bool nearWall = false;  // with --show win or lose: the gunner walks up to a wall before the end
  std::string audioOut;  // the mixed sound written here as a WAV file (window or headless)
  int fps = 60;       // steps a second of a headless run (each frame is 1/fps seconds)
  std::string bot;    // with --bot (or --autoplay: "greedy"): the bot that plays
  bool buy = true;    // the bot buys upgrades between levels (--no-buy: never)
  int toLevel = 0;    // the bot stops once it has won this level (0: never)
  int giveUp = 0;     // the bot stops after this many lost tries of one level (0: never)
  std::string record;  // write the session's inputs and frame times here
  std::string replay;  // play this recorded session headless instead of a player or a bot
  std::string trace;   // write the battle's events here as JSON lines
  std::string commitLog;  // append a line for each save write (KeyValueStore::LogCommitsTo), for the kill test
};

struct ParseResult {
  Options options;
  std::string error;  // empty when the flags were understood
};

ParseResult ParseOptions(const std::vector<std::string>& args);
std::string Usage();

}  // namespace app
