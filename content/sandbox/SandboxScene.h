#pragma once
// A small scene to look at the presentation layer: lit primitives, a camera driven by a virtual
// camera with a brain, a light, a character rig cycling its poses, a path line with a scrolling
// texture and a repeating particle burst. UI widgets are added by the UI's own builder.
#include <functional>

namespace bl {

class Engine;
class Scene;

inline constexpr const char* kSandboxSceneName = "Sandbox";

// Registers the scene "Sandbox" with the engine (load it with engine.LoadScene("Sandbox")).
void RegisterSandboxScene(Engine& engine);

// Builders run after the stock objects each time the scene is built (the UI adds its canvas,
// button, text, slider and joystick this way, from its own file). Kept for the whole process.
using SandboxExtension = std::function<void(Scene&)>;
void AddSandboxExtension(SandboxExtension extension);

}  // namespace bl
