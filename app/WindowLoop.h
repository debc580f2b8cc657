#pragma once
// Runs the engine in a real window: events into Input, a frame of the engine, the frame's draw
// list through the GL renderer, sound through the mixer.
#include <functional>
#include <string>

#include "app/Options.h"

namespace bl {
class Engine;
}

namespace app {

// Beside the save: the last window size, "width height".
inline constexpr const char* kWindowSizeFile = "window-size.txt";

enum class WindowResult { Finished, CouldNotOpen, Failed };

// Runs until the window closes, the engine asks to quit, or the last frame has run (then writes
// options.screenshot when set): frame options.frames, or, when `isLastFrame` is given, the first
// frame after which it says so. `sizeFile` remembers the window size. `frame` runs one frame of
// the given seconds (default: engine.Frame).
WindowResult RunWindowed(bl::Engine& engine, const Options& options, const std::string& sizeFile,
                         const std::function<void(float)>& frame = {},
                         const std::function<bool()>& isLastFrame = {});

}  // namespace app
