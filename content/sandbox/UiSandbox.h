#pragma once
// A scene to look at the UI pieces on their own: a nine-slice panel with wrapped text, a row of
// power-up icons, a grid of portraits made at run time (Shuffle moves the last to the front),
// buttons animated by the stock UI graph (press, release, click), a bouncing dock icon, a
// selection flash walking the grid and a pulsing badge.

namespace bl {
class Engine;
}

namespace sandbox {

inline constexpr const char* kUiSandboxSceneName = "UiSandbox";

// Registers the scene "UiSandbox" with the engine.
void RegisterUiSandboxScene(bl::Engine& engine);

}  // namespace sandbox
