// The game binary: a window by default, headless with --headless.
#include <cstdio>
#include <string>
#include <vector>

#include "app/Game.h"
#include "app/Options.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const app::ParseResult parsed = app::ParseOptions(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "breachline: %s\n%s", parsed.error.c_str(), app::Usage().c_str());
    return 2;
  }
  const app::Options& options = parsed.options;
  if (options.help) {
    std::fputs(app::Usage().c_str(), stdout);
    return 0;
  }
  if (options.headless) return app::RunHeadless(options);

  // ---- Window path (the lead integrates the backend here) -----------------------------------
  // Make an app::Game with `options`, call Start() (print Error() and return 1 when it fails),
  // then run app::RunWindowed(game.engine(), options, <SaveLocation's WindowSettingsFile()>)
  // (app/WindowLoop.h). Until then the window build runs the game without a window.
  return app::RunHeadless(options);
  // ---------------------------------------------------------------------------------------------
}
