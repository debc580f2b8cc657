#pragma once
// The windowed ways to run: the game itself, or one stand-alone scene (--scene, the sandbox).
#include "app/Options.h"

namespace app {

// The game in a window. Returns the process exit code: 0 fine, 1 the game could not start or
// no window could be opened (the message offers --headless).
int RunGameWindowed(const Options& options);
// Process exit code: 0 fine, 1 no window could be opened, 2 an unknown scene name.
int RunScene(const Options& options);

}  // namespace app
