// The game binary: a window by default, headless with --headless.
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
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
  app::Options options = parsed.options;
  if (options.help) {
    std::fputs(app::Usage().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("breachline %s\n", buildconfig::kVersion);
    return 0;
  }
  if (options.checkData) return app::RunCheckData(options);
  if (!options.scene.empty()) return app::RunScene(options);
  // --show plays from a fresh save in a folder of its own, removed afterwards: every shown
  // screen starts from the same state and no real save is touched.
  std::string freshSave;
  if (!options.show.empty()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "breachline-show-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      std::fprintf(stderr, "breachline: --show: cannot make a fresh save folder '%s'\n", pattern.c_str());
      return 1;
    }
    freshSave = options.saveDir = pattern;
  }
  const int code = !options.replay.empty() ? app::RunReplay(options)
                   : options.headless      ? app::RunHeadless(options)
                                           : app::RunGameWindowed(options);
  std::error_code ec;
  if (!freshSave.empty()) std::filesystem::remove_all(freshSave, ec);
  return code;
}
