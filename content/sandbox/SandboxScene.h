#pragma once
// A small scene to look at the presentation layer: lit primitives, a camera driven by a virtual
// camera with a brain, a light, a character rig cycling its poses, a path line with a scrolling
// texture, a repeating particle burst, and a canvas with a button, a text, a slider and a joystick
// (SandboxUi).

namespace bl {
class Engine;
}

namespace sandbox {

inline constexpr const char* kSandboxSceneName = "Sandbox";

// Registers the scene "Sandbox" with the engine (load it with engine.LoadScene("Sandbox")), and
// the UI pieces' scene "UiSandbox" (UiSandbox.h).
void RegisterSandboxScene(bl::Engine& engine);

}  // namespace sandbox
