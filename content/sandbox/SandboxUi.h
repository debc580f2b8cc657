#pragma once
// The sandbox scene's UI: a screen canvas with a title, a button that counts its presses, a
// slider the button advances, a coin read-out, the floating joystick over the lower half (its
// direction is shown as text), and a world-space health bar above the origin.
namespace bl {
class Scene;
}

namespace sandbox {

inline constexpr const char* kSandboxCanvasName = "Sandbox Canvas";

void AddSandboxUi(bl::Scene& scene);

}  // namespace sandbox
