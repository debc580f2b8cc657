#include "app/Launch.h"

#include <cstdio>

#include "app/Game.h"
#include "app/WindowLoop.h"
#include "content/sandbox/SandboxScene.h"
#include "platform/core/Engine.h"
#include "platform/services/SaveLocation.h"

namespace app {

namespace {
int ExitCode(WindowResult result) {
  switch (result) {
    case WindowResult::Finished: return 0;
    case WindowResult::Failed: return 1;
    case WindowResult::CouldNotOpen: break;  // the window or the renderer said why, and what to do
  }
  return 1;
}
}  // namespace

int RunGameWindowed(const Options& options) {
  Game game(options);
  if (!game.Start()) {
    std::fprintf(stderr, "breachline: %s\n", game.Error().c_str());
    return 1;
  }
  const bl::SaveLocation location = bl::SaveLocation::Resolve(options.saveDir);
  // Stays empty unless a shown screen has a frame count. The lambda holds references to game and
  // options, which both outlive the RunWindowed call.
  std::function<bool()> isLastFrame;
  // Without --frames a shown screen stays up for the player; with it, frame N after it came up
  // is the last (and the screenshot).
  if (game.Show() && options.frames >= 0)
    isLastFrame = [&game, &options] {
      // Screen up on frame 200 with --frames 10: true from frame 210 on.
      return game.ShowUpFrame() >= 0 && game.FrameCount() - game.ShowUpFrame() >= options.frames;
    };
  const int code = ExitCode(RunWindowed(game.engine(), options, location.Sibling(kWindowSizeFile).string(),
                                        [&game](float delta) { game.Frame(delta); }, isLastFrame));
  // A window that closed normally still counts as a failure if the requested screen never came up.
  if (code == 0 && game.Show() && !game.Show()->Reached()) {
    std::fprintf(stderr, "breachline: %s\n", ShowFailure(game).c_str());
    return 1;
  }
  return code;
}

int RunScene(const Options& options) {
  bl::Engine engine;
  if (options.hasSeed) engine.Seed(options.seed);
  sandbox::RegisterSandboxScene(engine);
  // Checked before loading, so a mistyped name gives exit code 2 and a hint instead of an empty
  // run.
  if (!engine.HasScene(options.scene)) {
    std::fprintf(stderr, "breachline: no stand-alone scene named '%s' (try --scene %s)\n", options.scene.c_str(),
                 sandbox::kSandboxSceneName);
    return 2;
  }
  engine.LoadScene(options.scene);
  if (!options.headless) {
    const bl::SaveLocation location = bl::SaveLocation::Resolve(options.saveDir);
    return ExitCode(RunWindowed(engine, options, location.Sibling(kWindowSizeFile).string()));
  }
  // --frames 0 is a real value and runs no frame; a negative count means not given and becomes 600
  // frames, 10 seconds at this step.
  const int frames = options.frames < 0 ? 600 : options.frames;
  for (int i = 0; i < frames && !engine.QuitRequested(); ++i) engine.Frame(1.f / 60.f);
  return 0;
}

}  // namespace app
