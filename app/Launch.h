#pragma once
// The ways to run besides headless: the game in a window, one stand-alone scene (--scene, the
// sandbox), and the data check (--check-data).
#include "app/Options.h"

namespace app {

// The game in a window. Returns the process exit code: 0 fine, 1 the game could not start or
// no window could be opened (the message offers --headless).
int RunGameWindowed(const Options& options);
// Process exit code: 0 fine, 1 no window could be opened, 2 an unknown scene name.
int RunScene(const Options& options);
// --check-data: checks every data file of options.dataDir (empty: the game's own folder), prints
// each problem, one a line, and a summary; no window, no save. 0 when every file passed, else 1.
int RunCheckData(const Options& options);

}  // namespace app
