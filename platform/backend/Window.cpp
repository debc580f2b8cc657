#include "platform/backend/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/backend/InputMapping_internal.h"
#include "platform/backend/Rumble.h"
#include "platform/core/Log.h"

namespace bl {

namespace {

using Clock = std::chrono::steady_clock;

// Open and LoadSize share these limits, so a remembered size and one from the options pass the
// same range check.
constexpr int kMinSize = 100;
constexpr int kMaxSize = 16384;
// Longest wait for an event in PumpEvents while the window is inactive, which makes an idle loop
// run about ten times a second.
constexpr int kInactiveWaitMs = 100;
constexpr int kVsyncProbeFrames = 30;

// Controllers opened by the live window, for Rumble(); main thread only.
std::vector<SDL_GameController*>* g_controllers = nullptr;

struct GlProfile {
  const char* name;
  int profile;
  int major, minor;
};

}  // namespace

struct Window::Impl {
  WindowOptions options;
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool videoStarted = false;
  bool controllersStarted = false;
  bool gles = false;
  std::string error;
  // Lives exactly as long as the GL context. Holders of the weak pointer from ContextToken can
  // tell from its expiry that their GL objects are gone; the int itself is not used.
  std::shared_ptr<int> contextToken;

  bool quit = false;
  bool focused = true;
  bool minimised = false;
  // Not owned: it has to outlive its use here or be detached with SetAudio(nullptr).
  AudioOutput* audio = nullptr;

  int drawableW = 0, drawableH = 0;
  // The value -1 matches no real size, so the first PumpEvents always reports one.
  int reportedW = -1, reportedH = -1;  // last size given to Input
  bool leftHeld = false;
  Vec2 lastMouse{0};
  backend::FingerIds fingers;
  std::vector<SDL_GameController*> controllers;
  Vec2 lastSteer{0};

  bool vsyncActive = false;
  int probeFrames = 0;
  Clock::time_point probeStart{};
  // The default value means that no capped frame has been paced yet; Pace tests for it.
  Clock::time_point nextFrame{};

  void Fail(const std::string& what) {
    error = what;
    // One line, through the log (which writes to stderr), saying what to do; the caller adds
    // nothing.
    const bool advised = what.find("--headless") != std::string::npos;
    Log::Error("BACKEND", "cannot open a window: ", what, advised ? "" : "; run with --headless to play without one");
    if (videoStarted && options.errorDialog)
      SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Breachline", ("Cannot open the game window:\n" + what).c_str(),
                               window);
  }

  void UpdateDrawable() {
    if (!window) return;
    SDL_GL_GetDrawableSize(window, &drawableW, &drawableH);
  }

  bool Active() const { return focused && !minimised; }

  // Audio is switched only when the combined state changes. Losing focus suspends it; being
  // minimised after that changes nothing, and restoring without focus does not resume it.
  void SetActive(bool nowFocused, bool nowMinimised) {
    const bool was = Active();
    focused = nowFocused;
    minimised = nowMinimised;
    if (was != Active() && audio && options.idleWhenInactive) audio->SetSuspended(!Active());
  }

  // SDL gives mouse positions in window units, which on high-density screens are not drawable
  // pixels, so both sizes go into the conversion.
  Vec2 MouseToDrawable(int x, int y) const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    return backend::WindowToDrawable({static_cast<float>(x), static_cast<float>(y)}, w, h, drawableW, drawableH);
  }

  // Takes a device index, which can shift as devices come and go, and compares by instance id,
  // which stays with a connected device. SDL also sends an added event for controllers present at
  // start, so Open needs no scan of its own.
  void OpenController(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    for (SDL_GameController* c : controllers)
      if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == id) return;
    if (SDL_GameController* c = SDL_GameControllerOpen(deviceIndex)) {
      controllers.push_back(c);
      Log::Info("BACKEND", "controller connected: ", SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "?");
    }
  }

  // A removed event carries the instance id, not the device index that an added event carries.
  void CloseController(SDL_JoystickID id) {
    for (size_t i = 0; i < controllers.size(); ++i)
      if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controllers[i])) == id) {
        SDL_GameControllerClose(controllers[i]);
        controllers.erase(controllers.begin() + static_cast<std::ptrdiff_t>(i));
        Log::Info("BACKEND", "controller disconnected");
        return;
      }
  }

  void Handle(const SDL_Event& e, Input& input) {
    using PT = PointerEvent::Type;
    switch (e.type) {
      case SDL_QUIT:
      // Only records the wish; the window stays open until the caller reads QuitRequested and
      // closes it.
      case SDL_APP_TERMINATING:
        quit = true;
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        SetActive(false, true);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        SetActive(true, false);
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE: quit = true; break;
          // Focus events pass the minimised flag on unchanged, and minimise events below do the
          // same with focus, so neither overwrites the other.
          case SDL_WINDOWEVENT_FOCUS_GAINED: SetActive(true, minimised); break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            // The button's release may happen elsewhere and never reach us.
            if (leftHeld) input.PushPointer({PointerEvent::Type::Up, 0, lastMouse});
            leftHeld = false;
            SetActive(false, minimised);
            break;
          case SDL_WINDOWEVENT_MINIMIZED:
          case SDL_WINDOWEVENT_HIDDEN: SetActive(focused, true); break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SHOWN: SetActive(focused, false); break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_DISPLAY_CHANGED:  // a move to a screen of other density
            UpdateDrawable();
            break;
          default: break;
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        // A held key makes SDL repeat its key-down event; dropping the repeats gives Input one
        // press and one release.
        if (e.key.repeat) break;
        if (auto key = backend::KeyFromKeycode(e.key.keysym.sym)) input.PushKey(*key, e.type == SDL_KEYDOWN);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        // Touches arrive as finger events; SDL's mouse copies of them would double them.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        // Set before the push, because both the event type here and the filter on mouse motion
        // depend on it.
        leftHeld = e.type == SDL_MOUSEBUTTONDOWN;
        lastMouse = MouseToDrawable(e.button.x, e.button.y);
        input.PushPointer({leftHeld ? PT::Down : PT::Up, 0, lastMouse});
        break;
      case SDL_MOUSEMOTION:
        // A Move means "held and moved" to Input, so hovering is not reported.
        if (e.motion.which == SDL_TOUCH_MOUSEID || !leftHeld) break;
        lastMouse = MouseToDrawable(e.motion.x, e.motion.y);
        input.PushPointer({PT::Move, 0, lastMouse});
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // Finger positions arrive as fractions of the window: x = 0.5 on a drawable 1080 wide
        // gives 540.
        const Vec2 p{e.tfinger.x * drawableW, e.tfinger.y * drawableH};
        const int id = e.type == SDL_FINGERDOWN ? fingers.Down(e.tfinger.fingerId)
                       : e.type == SDL_FINGERUP ? fingers.Up(e.tfinger.fingerId)
                                                : fingers.Find(e.tfinger.fingerId);
        // A negative id means the touch has no pointer id here, so its event is dropped.
        if (id < 0) break;
        input.PushPointer({e.type == SDL_FINGERDOWN ? PT::Down : e.type == SDL_FINGERUP ? PT::Up : PT::Move, id, p});
        break;
      }
      case SDL_CONTROLLERDEVICEADDED:
        OpenController(e.cdevice.which);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        CloseController(e.cdevice.which);
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        if (auto key = backend::KeyFromControllerButton(e.cbutton.button))
          input.PushKey(*key, e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
      default:
        break;
    }
  }

  // Runs after each swap. While vsync is believed to work it only measures; otherwise it sleeps to
  // keep to options.frameCap, and a cap of 0 or less means no limit.
  void Pace() {
    const Clock::time_point now = Clock::now();
    if (vsyncActive && probeFrames < kVsyncProbeFrames) {
      // A swap interval SDL accepted may still not wait (virtual displays, some compositors).
      if (probeFrames == 0) probeStart = now;
      if (++probeFrames == kVsyncProbeFrames) {
        SDL_DisplayMode mode{};
        const int hz = SDL_GetWindowDisplayMode(window, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
        // Thirty time points enclose 29 intervals, hence the division by one less.
        const double average = std::chrono::duration<double>(now - probeStart).count() / (kVsyncProbeFrames - 1);
        // At 60 Hz the limit is 0.8 / 60 = 13.3 ms. Waiting swaps average about 16.7 ms and pass;
        // swaps that return after 2 ms fail, and the frame cap takes over from this frame on.
        if (average < 0.8 / hz) {
          vsyncActive = false;
          Log::Info("BACKEND", "vsync does not wait here, capping at ", options.frameCap, " fps");
        }
      }
    }
    if (vsyncActive || options.frameCap <= 0) return;
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / options.frameCap));
    // At 60 fps a period is 16.7 ms. A frame 5 ms late sleeps only 11.7 ms, which holds the
    // average rate. One 50 ms late restarts the schedule from now, so no burst of unpaced frames
    // follows to catch up.
    if (nextFrame == Clock::time_point{} || now > nextFrame + period) nextFrame = now;  // first frame, or fell behind
    nextFrame += period;
    std::this_thread::sleep_until(nextFrame);
  }
};

Window::Window() : impl_(std::make_unique<Impl>()) {}

Window::~Window() { Close(); }

bool Window::Open(const WindowOptions& options) {
  // Must come before the reset below, which would otherwise drop live SDL handles without
  // releasing them.
  Close();
  Impl& m = *impl_;
  m = Impl{};
  m.options = options;

  // Hints are set before video starts and the window is created, so that SDL sees them in time.
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");  // back arrives as a key, not an exit
  SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait PortraitUpsideDown");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    m.Fail(std::string("no display (") + SDL_GetError() + "); set DISPLAY or run with --headless");
    return false;
  }
  // Tells Close that there is a subsystem to shut down and Fail that a dialog can be shown.
  m.videoStarted = true;
  // Controllers are optional: a failure here is logged and the window still opens.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) m.controllersStarted = true;
  else Log::Warning("BACKEND", "game controllers unavailable: ", SDL_GetError());

  int width = options.width, height = options.height;
  // LoadSize leaves both values alone when it fails, so the size from the options stays in force.
  if (!options.sizeFile.empty()) LoadSize(options.sizeFile, width, height);
  if (width < kMinSize || height < kMinSize || width > kMaxSize || height > kMaxSize) {
    Log::Warning("BACKEND", "window size ", width, "x", height, " out of range, using 540x960");
    width = 540;
    height = 960;
  }

  Uint32 flags = SDL_WINDOW_OPENGL;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (options.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;

  // SDL chooses the window's pixel format from these attributes, so they have to be set before the
  // window is created.
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);  // the blob shadows use destination alpha
  m.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                              flags);
  if (!m.window) {
    // Some displays offer no format with an alpha channel; a second try without it is better than
    // no window.
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    m.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                flags);
  }
  if (!m.window) {
    m.Fail(std::string("no OpenGL-capable window (") + SDL_GetError() + ")");
    // Releases what was built so far. It leaves `error` alone, so Error() still gives the reason
    // after a failed Open.
    Close();
    return false;
  }

#if defined(__ANDROID__) || defined(__EMSCRIPTEN__)
  const GlProfile profiles[] = {{"OpenGL ES 3.0", SDL_GL_CONTEXT_PROFILE_ES, 3, 0}};
#else
  // Order is preference: the first profile that yields a context wins, and ES is the fallback on
  // desktops.
  const GlProfile profiles[] = {{"OpenGL 3.3 core", SDL_GL_CONTEXT_PROFILE_CORE, 3, 3},
                                {"OpenGL ES 3.0", SDL_GL_CONTEXT_PROFILE_ES, 3, 0}};
#endif
  std::string tried;
  for (const GlProfile& p : profiles) {
    if (options.glesOnly && p.profile != SDL_GL_CONTEXT_PROFILE_ES) continue;
    // The attributes apply to the next context created, so they are set again for each profile.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, p.profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, p.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, p.minor);
    m.context = SDL_GL_CreateContext(m.window);
    if (m.context) {
      m.gles = p.profile == SDL_GL_CONTEXT_PROFILE_ES;
      break;
    }
    // Gathers the reason for each failed profile, so the final message explains all the attempts
    // and not just the last.
    tried += std::string(tried.empty() ? "" : "; ") + p.name + ": " + SDL_GetError();
  }
  if (!m.context) {
    m.Fail(std::string(options.glesOnly ? "OpenGL ES 3.0 is not available (" :
                                          "neither OpenGL 3.3 core nor OpenGL ES 3.0 is available (") + tried + ")");
    Close();
    return false;
  }
  // The swap interval and the glGetString calls below act on the current context.
  SDL_GL_MakeCurrent(m.window, m.context);
  m.contextToken = std::make_shared<int>(0);

  // SDL may refuse the interval; Pace then applies the frame cap from the first frame. An accepted
  // interval is still measured there.
  m.vsyncActive = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
  if (!options.vsync) SDL_GL_SetSwapInterval(0);
  else if (!m.vsyncActive) Log::Info("BACKEND", "no vsync, capping at ", options.frameCap, " fps");

  m.UpdateDrawable();
  // Points into this window's Impl, so Close has to clear it before the controllers go away.
  g_controllers = &m.controllers;
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  Log::Info("BACKEND", "window ", width, "x", height, " (drawable ", m.drawableW, "x", m.drawableH, "), ",
            version ? version : "?", " on ", renderer ? renderer : "?");
  return true;
}

// Each step checks its own handle or flag and resets it, so closing twice, or after a
// half-finished Open, is harmless. The order is the reverse of Open: the context goes before its
// window, and both before the subsystems.
void Window::Close() {
  Impl& m = *impl_;
  // A fullscreen size is that of the screen, so it is not remembered as the window's size.
  if (m.window && !m.options.sizeFile.empty() &&
      !(SDL_GetWindowFlags(m.window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP))) {
    int w = 0, h = 0;
    SDL_GetWindowSize(m.window, &w, &h);
    SaveSize(m.options.sizeFile, w, h);
  }
  // Leaves the pointer alone if another window has registered its controllers since.
  if (g_controllers == &m.controllers) g_controllers = nullptr;
  for (SDL_GameController* c : m.controllers) SDL_GameControllerClose(c);
  m.controllers.clear();
  // Expires the token before the context is deleted, so no holder takes the dead context for a
  // live one.
  m.contextToken.reset();
  if (m.context) SDL_GL_DeleteContext(m.context);
  m.context = nullptr;
  if (m.window) SDL_DestroyWindow(m.window);
  m.window = nullptr;
  if (m.controllersStarted) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  m.controllersStarted = false;
  if (m.videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  m.videoStarted = false;
}

bool Window::IsOpen() const { return impl_->context != nullptr; }
const std::string& Window::Error() const { return impl_->error; }

// Call once per frame, after Open and before reading Input. Without a window it does nothing.
void Window::PumpEvents(Input& input) {
  Impl& m = *impl_;
  if (!m.window) return;
  SDL_Event e;
  // Sleeps in SDL until an event comes or the wait ends, so an inactive game does not spin. The
  // event fetched here has left the queue and is handled at once; the loop below drains the rest.
  // A pending quit skips the wait.
  if (!m.Active() && m.options.idleWhenInactive && !m.quit) {
    if (SDL_WaitEventTimeout(&e, kInactiveWaitMs)) m.Handle(e, input);
  }
  while (SDL_PollEvent(&e)) m.Handle(e, input);

  if (m.drawableW != m.reportedW || m.drawableH != m.reportedH) {
    input.SetWindowSize(m.drawableW, m.drawableH);
    m.reportedW = m.drawableW;
    m.reportedH = m.drawableH;
  }
  // The first controller's stick steers; only changes are pushed so other sources of steer
  // (tests, a second device) are not overwritten every frame.
  Vec2 steer{0};
  // With no controller left, steer stays zero, so unplugging one in mid-turn pushes a single zero
  // and does not leave the last direction stuck.
  if (!m.controllers.empty()) {
    SDL_GameController* c = m.controllers.front();
    steer = backend::SteerFromStick(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX),
                                    SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY));
  }
  if (steer != m.lastSteer) {
    input.SetSteer(steer);
    m.lastSteer = steer;
  }
}

void Window::Present() {
  Impl& m = *impl_;
  if (!m.window) return;
  SDL_GL_SwapWindow(m.window);
  m.Pace();
}

bool Window::QuitRequested() const { return impl_->quit; }
void Window::RequestQuit() { impl_->quit = true; }
bool Window::IsActive() const { return impl_->Active(); }

void Window::SetAudio(AudioOutput* audio) {
  impl_->audio = audio;
  // SetActive acts only on changes, so a newly attached output is brought to the present state
  // here.
  if (audio && impl_->options.idleWhenInactive && impl_->window) audio->SetSuspended(!impl_->Active());
}

int Window::DrawableWidth() const { return impl_->drawableW; }
int Window::DrawableHeight() const { return impl_->drawableH; }

void Window::SetDrawableSize(int width, int height) {
  impl_->drawableW = width;
  impl_->drawableH = height;
}
bool Window::IsGles() const { return impl_->gles; }
bool Window::VsyncActive() const { return impl_->vsyncActive; }
std::weak_ptr<void> Window::ContextToken() const { return impl_->contextToken; }

// Writes `width` and `height` only when the whole file is valid; on any failure the caller's
// values stay.
bool Window::LoadSize(const std::string& path, int& width, int& height) {
  std::ifstream in(path);
  if (!in) return false;  // first run: nothing remembered yet
  std::stringstream text;
  text << in.rdbuf();
  int w = 0, h = 0;
  std::string rest;
  // Extra content also counts as broken: "540 960" with a final line break passes, while "540",
  // "540 960 x" and "50 960" are refused.
  if (!(text >> w >> h) || (text >> rest) || w < kMinSize || h < kMinSize || w > kMaxSize || h > kMaxSize) {
    Log::Warning("BACKEND", "ignoring broken window size file ", path);
    return false;
  }
  width = w;
  height = h;
  return true;
}

bool Window::SaveSize(const std::string& path, int width, int height) {
  std::ofstream out(path, std::ios::trunc);
  out << width << ' ' << height << '\n';
  // Closing flushes the buffer, so the test below also catches errors that show up only when the
  // data is written. A file that could not be opened fails the same test.
  out.close();
  if (!out) {
    Log::Warning("BACKEND", "cannot save the window size to ", path);
    return false;
  }
  return true;
}

// Tries the controllers in order and stops at the first that accepts. Without an open window
// g_controllers is null and the result is false.
bool Rumble(int durationMs, float strength) {
  if (!g_controllers || durationMs <= 0) return false;
  // NaN is the one value not equal to itself; it becomes 0, because converting it to an integer
  // would be undefined. Other values are clamped to [0, 1], so 0.5 gives level 32767 and 1 gives
  // 65535, the largest Uint16.
  const float s = strength == strength ? (strength < 0 ? 0.f : strength > 1 ? 1.f : strength) : 0.f;
  const auto level = static_cast<Uint16>(s * 65535.f);
  for (SDL_GameController* c : *g_controllers)
    if (SDL_GameControllerHasRumble(c) && SDL_GameControllerRumble(c, level, level, static_cast<Uint32>(durationMs)) == 0)
      return true;
  return false;
}

}  // namespace bl
