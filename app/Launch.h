#pragma once
// The windowed ways to run: the game itself, or one stand-alone scene (--scene, the sandbox).
#include "app/Options.h"

namespace app {

// The game in a window; falls back to a headless run (with a message) when no window opens.
// Returns the process exit code.
int RunGameWindowed(const Options& options);
// Process exit code: 0 fine, 1 no window could be opened, 2 an unknown scene name.
int RunScene(const Options& options);

}  // namespace app
