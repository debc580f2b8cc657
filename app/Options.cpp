#include "app/Options.h"

#include <charconv>
#include <cstdint>
#include <set>

#include "app/BotPilot.h"
#include "app/ScreenShow.h"

namespace app {

namespace {
// Accepts the text only if the whole of it is a number in range. "12x" fails because parsing stops
// before the end, and an empty text, "+5" or " 5" fail because from_chars takes neither a plus
// sign nor leading space.
bool ParseInt(const std::string& text, int64_t min, int64_t max, int64_t& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && out >= min && out <= max;
}
}  // namespace

std::string Usage() {
  return "usage: breachline [flags]\n"
         "  --headless          run without a window\n"
         "  --frames N          stop after N frames\n"
         "  --autoplay          a bot plays: taps start, steers the gunner, taps the end pages\n"
         "  --levels N          with --autoplay or --bot: exit after N finished levels, one line each\n"
         "  --bot NAME          a bot of this kind plays (" + BotNames() + "); --autoplay is --bot greedy\n"
         "  --no-buy            the bot never buys upgrades between levels\n"
         "  --to-level N        the bot stops once it has won level N\n"
         "  --give-up N         the bot stops after N lost tries of one level\n"
         "  --fps N             steps a second of a headless run (default 60); a seed and a rate repeat exactly\n"
         "  --record FILE       write the session's inputs and frame times to FILE (window or headless)\n"
         "  --replay FILE       play a recorded session headless: the same save and the same trace\n"
         "  --trace FILE        write the battle's events to FILE as JSON lines (docs/trace.md)\n"
         "  --seed N            seed the random generator (reproducible runs)\n"
         "  --save-dir DIR      keep the save here instead of the user's data directory\n"
         "  --data-dir DIR      read the game's data files (levels.json) from DIR\n"
         "  --check-data [DIR]  check every data file of DIR (else --data-dir, else the game's own),\n"
         "                      print each problem and exit: 0 all good, 1 problems; no window\n"
         "  --screenshot FILE   with --frames N: write frame N as a PNG\n"
         "  --width N --height N  window size in pixels (at most the display's size)\n"
         "  --fullscreen        fill the screen\n"
         "  --scene NAME        show one scene instead of the game (Sandbox: the renderer test bed)\n"
         "  --show NAME         open one screen by playing there, on a fresh throw-away save; NAME is one of\n"
         "                      " + ScreenNames() + "\n"
         "                      (with --screenshot, --frames N counts the frames after the screen is up)\n"
         "  --level N           with --show: the level to play, from 1\n"
         "  --left-handed       with --show: play left-handed (corner buttons on the other side)\n"
         "  --ui-size PERCENT   with --show: the UI size, 85 to 125\n"
         "  --near-wall         with --show win or lose: the gunner walks up to a wall before the battle ends\n"
         "  --audio-out FILE    write what a player would hear as a WAV file (window or headless)\n"
         "  --no-focus-pause    keep running at full speed while unfocused or minimised\n"
         "  --commit-log FILE   append a line to FILE before and after each save write (for crash tests)\n"
         "  --version           print the version\n"
         "  --help              this list\n";
}

ParseResult ParseOptions(const std::vector<std::string>& args) {
  ParseResult r;
  Options& o = r.options;
  // An empty argument is a mistake (an unset shell variable), never "use the default": refused
  // before anything else, for flags whose value is optional too.
  for (size_t i = 0; i < args.size(); ++i)
    if (args[i].empty()) {
      r.error = i > 0 && args[i - 1].rfind("-", 0) == 0 ? args[i - 1] + " needs a value, not an empty one"
                                                         : "argument " + std::to_string(i + 1) + " is empty";
      return r;
    }
  std::set<std::string> seen;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Every flag once: with last-one-wins a second --save-dir would quietly win over the first.
    if (!seen.insert(a == "-h" ? "--help" : a).second) {
      r.error = a + " is given twice; give each flag once";
      return r;
    }
    auto value = [&](const char* flag) -> const std::string* {
      if (i + 1 >= args.size()) {
        r.error = std::string(flag) + " needs a value";
        return nullptr;
      }
      // "--save-dir --headless" is a forgotten value, not a folder named "--headless".
      if (args[i + 1].rfind("--", 0) == 0) {
        r.error = std::string(flag) + " needs a value, not the flag '" + args[i + 1] + "'";
        return nullptr;
      }
      return &args[++i];
    };
    auto number = [&](const char* flag, int64_t min, int64_t max, auto& out) {
      const std::string* v = value(flag);
      if (!v) return false;
      int64_t n = 0;
      if (!ParseInt(*v, min, max, n)) {
        r.error = std::string(flag) + " takes a whole number from " + std::to_string(min) + " to " +
                  std::to_string(max) + ", not '" + *v + "'";
        return false;
      }
      out = static_cast<std::remove_reference_t<decltype(out)>>(n);
      return true;
    };
    auto text = [&](const char* flag, std::string& out) {
      const std::string* v = value(flag);
      if (v) out = *v;
      return v != nullptr;
    };
    bool ok = true;
    if (a == "--headless") o.headless = true;
    else if (a == "--autoplay") o.autoplay = true;
    else if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--version") o.version = true;
    else if (a == "--fullscreen") o.fullscreen = true;
    else if (a == "--no-focus-pause") o.focusPause = false;
    else if (a == "--frames") ok = number("--frames", 0, 100000000, o.frames);
    else if (a == "--levels") ok = number("--levels", 1, 100000, o.levels);
    else if (a == "--width") ok = number("--width", 64, kMaxWindowSide, o.width);
    else if (a == "--height") ok = number("--height", 64, kMaxWindowSide, o.height);
    else if (a == "--seed") {
      ok = number("--seed", 0, UINT32_MAX, o.seed);
      o.hasSeed = ok;
    } else if (a == "--save-dir") ok = text("--save-dir", o.saveDir);
    else if (a == "--data-dir") {
      // Either order: a second folder must not quietly replace the one --check-data named.
      if (!o.dataDir.empty()) {
        r.error = "--check-data DIR and --data-dir name two folders; give one";
        ok = false;
      } else {
        ok = text("--data-dir", o.dataDir);
      }
    }
    else if (a == "--check-data") {
      o.checkData = true;
      // The folder is optional: a following flag ("--x" or "-h") is not one.
      if (i + 1 < args.size() && args[i + 1].rfind("-", 0) != 0) {
        if (!o.dataDir.empty()) {
          r.error = "--check-data DIR and --data-dir name two folders; give one";
          ok = false;
        } else {
          o.dataDir = args[++i];
        }
      }
    }
    else if (a == "--scene") ok = text("--scene", o.scene);
    else if (a == "--screenshot") ok = text("--screenshot", o.screenshot);
    else if (a == "--show") {
      ok = text("--show", o.show);
      if (ok && !ScreenNamed(o.show)) {
        r.error = "--show takes one of " + ScreenNames() + ", not '" + o.show + "'";
        ok = false;
      }
    } else if (a == "--level") ok = number("--level", 1, 100000, o.level);
    else if (a == "--left-handed") o.leftHanded = true;
    else if (a == "--ui-size") ok = number("--ui-size", 85, 125, o.uiSize);
    else if (a == "--near-wall") o.nearWall = true;
    else if (a == "--audio-out") ok = text("--audio-out", o.audioOut);
    else if (a == "--fps") ok = number("--fps", 1, 1000, o.fps);
    else if (a == "--no-buy") o.buy = false;
    else if (a == "--to-level") ok = number("--to-level", 1, 100000, o.toLevel);
    else if (a == "--give-up") ok = number("--give-up", 1, 100000, o.giveUp);
    else if (a == "--record") ok = text("--record", o.record);
    else if (a == "--replay") ok = text("--replay", o.replay);
    else if (a == "--trace") ok = text("--trace", o.trace);
    else if (a == "--bot") {
      ok = text("--bot", o.bot);
      if (ok && !BotNamed(o.bot)) {
        r.error = "--bot takes one of " + BotNames() + ", not '" + o.bot + "'";
        ok = false;
      }
    }
    else if (a == "--commit-log") ok = text("--commit-log", o.commitLog);
    else {
      r.error = "unknown flag '" + a + "'";
      ok = false;
    }
    if (!ok) return r;
  }
  if (!r.error.empty()) return r;
  if (o.autoplay && !o.bot.empty() && o.bot != "greedy")
    r.error = "--autoplay is --bot greedy; drop one of --autoplay and --bot " + o.bot;
  else if (o.autoplay && o.bot.empty()) o.bot = "greedy";
  if (!o.bot.empty()) o.autoplay = true;
  if (!r.error.empty()) return r;
  if (o.levels > 0 && !o.autoplay) r.error = "--levels N counts the bot's levels: add --autoplay or --bot NAME";
  else if ((!o.buy || o.toLevel > 0 || o.giveUp > 0) && !o.autoplay)
    r.error = std::string(!o.buy ? "--no-buy" : o.toLevel > 0 ? "--to-level" : "--give-up") + " is for bots: add --bot NAME";
  else if (o.fps != 60 && !o.headless && o.replay.empty() && o.screenshot.empty())
    r.error = "--fps N sets the step of a headless run: add --headless (a window follows the clock)";
  else if (!o.replay.empty() && (o.autoplay || !o.show.empty() || !o.scene.empty() || o.level > 0 || o.hasSeed))
    r.error = "--replay plays the recorded inputs, seed and level: drop --bot, --autoplay, --show, --scene, --level and --seed";
  else if (!o.replay.empty() && !o.record.empty()) r.error = "--replay and --record cannot be combined";
  else if (!o.replay.empty() && o.fps != 60) r.error = "--replay plays the recorded frame times: drop --fps";
  else if (!o.record.empty() && (!o.show.empty() || !o.scene.empty()))
    r.error = "--record records a game session: drop --show and --scene";
  else if (o.level > 0 && o.show.empty()) r.error = "--level N picks the level of --show: add --show battle (or pause, win, lose)";
  else if (o.nearWall && o.show != "win" && o.show != "lose")
    r.error = "--near-wall walks the gunner to a wall before an end page: add --show win (or lose)";
  else if ((o.leftHanded || o.uiSize > 0) && o.show.empty())
    r.error = std::string(o.leftHanded ? "--left-handed" : "--ui-size") +
              " sets up the fresh save of --show: add --show NAME (the settings dialog changes a saved game)";
  else if (!o.show.empty() && !o.saveDir.empty())
    r.error = "--show plays on a fresh save of its own so that no saved game changes: drop --save-dir";
  else if (!o.show.empty() && (o.autoplay || !o.scene.empty()))
    r.error = std::string("--show cannot be combined with ") + (o.autoplay ? "--autoplay" : "--scene");
  else if (!o.screenshot.empty()) {
    if (o.headless) r.error = "--screenshot needs a window; drop --headless (use Xvfb where there is no display)";
    else if (o.frames < 1) r.error = "--screenshot needs --frames N (1 or more): the screenshot is frame N";
  }
  return r;
}

}  // namespace app
