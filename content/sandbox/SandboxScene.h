#pragma once
// A small scene to look at the presentation layer: lit primitives, a camera driven by a virtual
// camera with a brain, a light, a character rig cycling its poses, a path line with a scrolling
// texture and a repeating particle burst. UI widgets are added by the UI's own builder.
namespace bl {

class Engine;

inline constexpr const char* kSandboxSceneName = "Sandbox";

// Registers the scene "Sandbox" with the engine (load it with engine.LoadScene("Sandbox")).
void RegisterSandboxScene(Engine& engine);

}  // namespace bl
