// The game binary: a window by default, headless with --headless.
#include <cstdio>
#include <string>
#include <vector>

#include "BuildConfig.h"
#include "app/Game.h"
#include "app/Launch.h"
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
  if (options.version) {
    std::printf("breachline %s\n", buildconfig::kVersion);
    return 0;
  }
  if (!options.scene.empty()) return app::RunScene(options);
  if (options.headless) return app::RunHeadless(options);
  return app::RunGameWindowed(options);
}
