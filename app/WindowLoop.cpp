#include "app/WindowLoop.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/AudioCapture.h"
#include "platform/audio/AudioSystem.h"
#include "platform/backend/GlRenderer.h"
#include "platform/backend/Rumble.h"
#include "platform/backend/SdlAudioOutput.h"
#include "platform/backend/Window.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/TextureLibrary.h"
#include "platform/services/NativeBridge.h"

namespace app {

namespace {
// Start-up is timed from here (static initialisation, just before main; loading the libraries is
// not counted) to the first frame on screen, logged once.
const std::chrono::steady_clock::time_point kLaunched = std::chrono::steady_clock::now();

// Detaches the device from the audio system even on early returns. With --audio-out the sound
// goes to a recording instead of the device: mixed as the device would pull it, one frame's real
// time after each frame, and written as a WAV file when the window closes.
struct AudioAttachment {
  bl::SdlAudioOutput device;
  std::unique_ptr<AudioCapture> capture;
  bool attached = false;
  void Attach() {
    if (capture) {
      bl::AudioSystem::Get().SetOutput(capture.get());
    } else {
      device.Open();
      bl::AudioSystem::Get().SetOutput(&device);
    }
    attached = true;
  }
  void Listen(float seconds) {
    if (capture && attached) capture->Listen(static_cast<double>(seconds));
  }
  ~AudioAttachment() {
    if (attached && bl::Engine::Exists()) bl::AudioSystem::Get().SetOutput(nullptr);
  }
};

// Without a display SDL falls back to an off-screen window: the game would run where nobody can
// see it. Only drivers that show something are tried, unless SDL_VIDEODRIVER names one.
void PreferVisibleVideoDrivers() {
#if defined(__linux__) && !defined(__ANDROID__)
  if (std::getenv("SDL_VIDEODRIVER")) return;
  // Wayland is left out without a compositor to talk to: probing it prints to stderr.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, std::getenv("WAYLAND_DISPLAY") ? "x11,wayland,KMSDRM" : "x11,KMSDRM");
#endif
}

// Keeps the video subsystem up from the size check until the window has opened, so SDL does not
// connect to the display twice.
struct DisplayProbe {
  bool started;
  DisplayProbe() : started(SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {}
  DisplayProbe(const DisplayProbe&) = delete;
  DisplayProbe& operator=(const DisplayProbe&) = delete;
  ~DisplayProbe() {
    if (started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  // An asked-for size beyond the display's usable area costs memory for pixels nobody sees.
  void Cap(bl::WindowOptions& wo) const {
    SDL_Rect usable;
    if (!started || SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
    if (wo.width <= usable.w && wo.height <= usable.h) return;
    const int w = std::min(wo.width, usable.w), h = std::min(wo.height, usable.h);
    bl::Log::Warning("APP", "window ", wo.width, "x", wo.height, " does not fit the ", usable.w, "x", usable.h,
                     " display, using ", w, "x", h, " (screenshots may be larger, up to ", kMaxWindowSide, ")");
    wo.width = w;
    wo.height = h;
  }
};
}  // namespace

WindowResult RunWindowed(bl::Engine& engine, const Options& options, const std::string& sizeFile,
                         const std::function<void(float)>& frame, const std::function<bool()>& isLastFrame) {
  bl::WindowOptions wo;
  if (options.width > 0) wo.width = options.width;
  if (options.height > 0) wo.height = options.height;
  wo.fullscreen = options.fullscreen;
  wo.idleWhenInactive = options.focusPause;
  // Explicit sizes win over the remembered one.
  wo.sizeFile = options.width > 0 || options.height > 0 ? std::string() : sizeFile;
  // Screenshot runs are for tools and tests: no pacing, no dialogs.
  if (!options.screenshot.empty()) {
    wo.vsync = false;
    wo.frameCap = 0;
    wo.errorDialog = false;
    wo.idleWhenInactive = false;
  }

  PreferVisibleVideoDrivers();
  bl::Window window;
  {
    DisplayProbe display;
    if (options.screenshot.empty() && !options.fullscreen && (options.width > 0 || options.height > 0))
      display.Cap(wo);
    if (!window.Open(wo)) return WindowResult::CouldNotOpen;
  }
  bl::GlRenderer renderer;
  if (!renderer.Init(window)) {
    bl::Log::Error("APP", "the renderer could not start on this GL context; run with --headless to play without a window");
    return WindowResult::CouldNotOpen;
  }
  // The audio device opens after the first frame is on screen (opening it takes about a tenth of a
  // second): a sound asked for before then starts on it as it opens.
  AudioAttachment audio;
  if (!options.audioOut.empty()) audio.capture = std::make_unique<AudioCapture>();
  // Vibration requests reach the phone's vibrator through the bridge; here a game controller.
  auto bridge = std::make_shared<bl::DesktopNativeBridge>();
  bridge->SetRumble([](int ms, float strength) { bl::Rumble(ms, strength); });
  bl::NativeBridge::Install(bridge);

  bl::Input& input = bl::Input::Current();
  bl::RenderSystem& render = bl::RenderSystem::Get();
  const bool fixedStep = !options.screenshot.empty();
  auto last = std::chrono::steady_clock::now();
  for (int i = 0; isLastFrame || options.frames < 0 || i < options.frames; ++i) {
    window.PumpEvents(input);
    if (window.QuitRequested() || engine.QuitRequested()) break;
    const auto now = std::chrono::steady_clock::now();
    float dt = std::chrono::duration<float>(now - last).count();
    last = now;
    if (fixedStep) dt = 1.f / static_cast<float>(options.fps);
    const float heard = dt;  // what a device plays meanwhile, a long frame (a level's load) in full
    // The UI lays out and the camera projects in drawable pixels; follow resizes.
    render.SetViewport(window.DrawableWidth(), window.DrawableHeight());
    dt = std::clamp(dt, 0.f, 0.25f);
    if (frame) frame(dt);
    else engine.Frame(dt);
    audio.Listen(heard);
    renderer.Draw(render.drawList(), bl::TextureLibrary::Store());
    const bool lastFrame = isLastFrame ? isLastFrame() : options.frames >= 0 && i == options.frames - 1;
    if (lastFrame && !options.screenshot.empty() && !renderer.SaveScreenshot(options.screenshot)) {
      bl::Log::Error("APP", "could not write the screenshot '", options.screenshot, "'");
      return WindowResult::Failed;
    }
    window.Present();
    if (i == 0)
      bl::Log::Info("APP", "first frame on screen ",
                    std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - kLaunched).count(),
                    " ms after launch");
    if (!audio.attached && !lastFrame) {
      audio.Attach();
      if (!audio.capture) window.SetAudio(&audio.device);
    }
    if (lastFrame) break;
  }
  if (audio.capture) {
    bl::AudioSystem::Get().SetOutput(nullptr);
    audio.attached = false;
    if (std::string error; !audio.capture->Write(options.audioOut, error)) {
      bl::Log::Error("APP", "--audio-out: ", error);
      return WindowResult::Failed;
    }
  }
  return WindowResult::Finished;
}

}  // namespace app
