#include "app/Options.h"

#include <charconv>

namespace app {

namespace {
bool ParseInt(const std::string& text, long long min, long long max, long long& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && out >= min && out <= max;
}
}  // namespace

std::string Usage() {
  return "usage: breachline [flags]\n"
         "  --headless          run without a window\n"
         "  --frames N          stop after N frames\n"
         "  --autoplay          a bot plays the levels (accepted; the bot is not built yet)\n"
         "  --levels N          with --autoplay: stop after N finished levels\n"
         "  --seed N            seed the random generator (reproducible runs)\n"
         "  --save-dir DIR      keep the save here instead of the user's data directory\n"
         "  --screenshot FILE   write the last frame as a PNG (with --frames)\n"
         "  --width N --height N  window size in pixels\n"
         "  --fullscreen        fill the screen\n"
         "  --scene NAME        show one scene instead of the game (Sandbox: the renderer test bed)\n"
         "  --no-focus-pause    keep running at full speed while unfocused or minimised\n"
         "  --help              this list\n";
}

ParseResult ParseOptions(const std::vector<std::string>& args) {
  ParseResult r;
  Options& o = r.options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](const char* flag) -> const std::string* {
      if (i + 1 >= args.size()) {
        r.error = std::string(flag) + " needs a value";
        return nullptr;
      }
      return &args[++i];
    };
    auto number = [&](const char* flag, long long min, long long max, auto& out) {
      const std::string* v = value(flag);
      if (!v) return false;
      long long n = 0;
      if (!ParseInt(*v, min, max, n)) {
        r.error = std::string(flag) + " takes a whole number from " + std::to_string(min) + " to " +
                  std::to_string(max) + ", not '" + *v + "'";
        return false;
      }
      out = static_cast<std::remove_reference_t<decltype(out)>>(n);
      return true;
    };
    bool ok = true;
    if (a == "--headless") o.headless = true;
    else if (a == "--autoplay") o.autoplay = true;
    else if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--fullscreen") o.fullscreen = true;
    else if (a == "--no-focus-pause") o.focusPause = false;
    else if (a == "--frames") ok = number("--frames", 0, 100000000, o.frames);
    else if (a == "--levels") ok = number("--levels", 1, 100000, o.levels);
    else if (a == "--width") ok = number("--width", 64, 16384, o.width);
    else if (a == "--height") ok = number("--height", 64, 16384, o.height);
    else if (a == "--seed") {
      ok = number("--seed", 0, 4294967295LL, o.seed);
      o.hasSeed = ok;
    } else if (a == "--save-dir") {
      const std::string* v = value("--save-dir");
      ok = v != nullptr;
      if (v) o.saveDir = *v;
    } else if (a == "--scene") {
      const std::string* v = value("--scene");
      ok = v != nullptr;
      if (v) o.scene = *v;
    } else if (a == "--screenshot") {
      const std::string* v = value("--screenshot");
      ok = v != nullptr;
      if (v) o.screenshot = *v;
    } else {
      r.error = "unknown flag '" + a + "'";
      ok = false;
    }
    if (!ok) return r;
  }
  return r;
}

}  // namespace app
