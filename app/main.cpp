// The game binary: a window by default, headless with --headless.
#include <cstdio>
#include <string>
#include <vector>

#include "app/Options.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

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
  bl::Engine engine;
  if (options.hasSeed) engine.Seed(options.seed);
  const int frames = options.frames < 0 ? 600 : options.frames;
  for (int i = 0; i < frames && !engine.QuitRequested(); ++i) engine.Frame(1.f / 60.f);
  return 0;
}
