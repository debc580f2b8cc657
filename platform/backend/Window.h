#pragma once
// The game's window: SDL2 with an OpenGL 3.3 core (or OpenGL ES 3.0) context, its events turned
// into bl::Input, and frame pacing. Coordinates handed to Input are drawable pixels, so UI
// layout, touch and rendering agree on HiDPI screens.
//
//   bl::Window window;
//   if (!window.Open(options)) { /* run headless */ }
//   bl::GlRenderer renderer;
//   renderer.Init(window);
//   while (!window.QuitRequested()) {
//     window.PumpEvents(input);
//     ... fill the DrawList ...
//     renderer.Draw(drawList, textures);
//     window.Present();
//   }
#include <memory>
#include <string>

#include "platform/audio/AudioOutput.h"
#include "platform/input/Input.h"

namespace bl {

struct WindowOptions {
  std::string title = "Breachline";
  int width = 540;   // window size in screen points (portrait)
  int height = 960;
  bool fullscreen = false;  // borderless desktop fullscreen
  bool resizable = true;
  bool highDpi = true;  // render at the display's full pixel density
  bool vsync = true;
  // Frames per second Present() holds to when vsync is off or does not actually wait; 0 = as
  // fast as possible.
  int frameCap = 60;
  // While minimised or unfocused: events are waited for (the loop idles at ~10 fps) and the
  // attached audio is suspended. Off keeps running at full speed.
  bool idleWhenInactive = true;
  // Remembers the last windowed size: read at Open (it then replaces width/height), written at
  // Close. Empty = no memory.
  std::string sizeFile;
  // On failure also show a message box (when there is a display to show it on).
  bool errorDialog = true;
  // Ask for OpenGL ES 3.0 only (as phones have), e.g. to check the ES path on a desktop.
  bool glesOnly = false;
};

class Window {
 public:
  Window();
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Opens the window and its GL context. False, with a message naming what is missing on
  // stderr (and in a dialog where possible), when there is no display or no usable GL.
  bool Open(const WindowOptions& options = {});
  // Saves the size, destroys the context and the window. Safe to call twice.
  void Close();
  bool IsOpen() const;
  const std::string& Error() const;  // why Open failed

  // Drains SDL's queue into `input` (pointers, keys, controller stick, window size), tracks
  // focus and quit requests. Blocks up to ~100 ms while inactive (see idleWhenInactive).
  void PumpEvents(Input& input);
  // Shows the frame; holds to the frame cap when vsync is not in effect.
  void Present();

  bool QuitRequested() const;
  void RequestQuit();
  // Focused and not minimised.
  bool IsActive() const;
  // Suspended while the window is inactive; not owned.
  void SetAudio(AudioOutput* audio);

  int DrawableWidth() const;
  int DrawableHeight() const;
  // The size the GL surface really has when its owner sized it itself (the browser page sizes
  // its canvas by a pixel budget; SDL there reports the CSS size times the pixel ratio). Holds
  // until the next resize event; PumpEvents then reports it to the input as any other size.
  void SetDrawableSize(int width, int height);
  bool IsGles() const;      // the context is OpenGL ES 3.0 rather than desktop 3.3 core
  bool VsyncActive() const;  // false once Present() found that swaps do not wait

  // Reads "width height" from a size file; false (with a log line for a broken file) when it is
  // missing, unreadable or out of range.
  static bool LoadSize(const std::string& path, int& width, int& height);
  static bool SaveSize(const std::string& path, int width, int height);

  // For the renderer: becomes expired when the GL context is destroyed, so GL objects are not
  // deleted against a dead context.
  std::weak_ptr<void> ContextToken() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace bl
