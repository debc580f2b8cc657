// The SDL window on a private Xvfb: events into Input, focus and audio, size memory, failure.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/backend/Rumble.h"
#include "platform/backend/Window.h"
#include "platform/core/Log.h"
#include "tests/support/TestDisplay.h"

namespace bl {
namespace {

// Plays nothing and records each SetSuspended call in order, so a test can check the values and
// also that no call was repeated.
class SuspendSpy final : public AudioOutput {
 public:
  VoiceId Play(std::shared_ptr<const AudioClipData>, float, float, bool) override { return 1; }
  void SetGains(VoiceId, float, float) override {}
  void Stop(VoiceId) override {}
  void SetSuspended(bool s) override { calls.push_back(s); }
  std::vector<bool> calls;
};

// The error dialog is switched off because one test makes Open fail on purpose with these options.
WindowOptions SmallWindow() {
  WindowOptions o;
  o.width = 270;
  o.height = 480;
  o.errorDialog = false;
  return o;
}

// SDL copies the event into its queue, so passing the local's address is enough. A failed ASSERT
// leaves only this helper, and the calling test runs on.
void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

SDL_Event Key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = sym;
  e.key.repeat = repeat;
  return e;
}
// `which` is the mouse id. SDL_TOUCH_MOUSEID there marks a mouse event that SDL made from a touch.
SDL_Event Button(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = type;
  e.button.which = which;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}
SDL_Event Motion(int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.which = which;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}
// Finger positions are fractions of the window from 0 to 1, not pixels as in the mouse events.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}
// Takes the id from the window whose GL context is current, so a window must be open before this
// is called.
SDL_Event WindowEvent(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  e.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
  return e;
}

class WindowTest : public ::testing::Test {
 protected:
  // A skip in SetUp keeps the test body from running, so the tests below can count on a display.
  void SetUp() override { BL_REQUIRE_DISPLAY(); }
};

TEST_F(WindowTest, EventsBecomeInput) {
  Window window;
  ASSERT_TRUE(window.Open(SmallWindow())) << window.Error();
  Input input;
  window.PumpEvents(input);  // whatever the server sent on its own
  // Events pass from SDL to Input in PumpEvents and are read after BeginFrame. Each batch below
  // repeats the two calls in this order.
  input.BeginFrame();
  EXPECT_EQ(input.WindowWidth(), 270);
  EXPECT_EQ(input.WindowHeight(), 480);

  Push(Key(SDL_KEYDOWN, SDLK_a));
  Push(Key(SDL_KEYDOWN, SDLK_a, 1));  // auto-repeat is not a new press
  Push(Key(SDL_KEYDOWN, SDLK_AC_BACK));
  Push(Key(SDL_KEYDOWN, SDLK_F5));  // not a game key
  Push(Motion(5, 5));               // hover: not reported
  Push(Button(SDL_MOUSEBUTTONDOWN, 10, 20));
  Push(Motion(30, 40));
  Push(Button(SDL_MOUSEBUTTONDOWN, 1, 1, 0, SDL_BUTTON_RIGHT));
  Push(Button(SDL_MOUSEBUTTONDOWN, 50, 60, SDL_TOUCH_MOUSEID));  // SDL's copy of a touch
  Push(Finger(SDL_FINGERDOWN, 0, 0.5f, 0.25f));
  Push(Finger(SDL_FINGERMOTION, 0, 0.5f, 0.5f));
  window.PumpEvents(input);
  input.BeginFrame();
  EXPECT_TRUE(input.GetKeyDown(bl::Key::A));
  EXPECT_TRUE(input.GetKeyDown(bl::Key::Back));
  EXPECT_TRUE(input.GetKey(bl::Key::A));
  // Seven pointer events were pushed. The hover, the right button and the mouse copy of the touch
  // drop out, which leaves four.
  ASSERT_EQ(input.PointerEvents().size(), 4u);
  const auto& p = input.PointerEvents();
  EXPECT_EQ(p[0].type, PointerEvent::Type::Down);
  EXPECT_EQ(p[0].pointerId, 0);
  EXPECT_EQ(p[0].position, Vec2(10, 20));
  EXPECT_EQ(p[1].type, PointerEvent::Type::Move);
  EXPECT_EQ(p[1].position, Vec2(30, 40));
  EXPECT_EQ(p[2].type, PointerEvent::Type::Down);
  EXPECT_EQ(p[2].pointerId, 1);  // first finger, distinct from the mouse
  // The fractions are scaled to the window: 0.5 * 270 = 135 and 0.25 * 480 = 120.
  EXPECT_EQ(p[2].position, Vec2(135, 120));
  EXPECT_EQ(p[3].type, PointerEvent::Type::Move);
  EXPECT_EQ(p[3].pointerId, 1);

  Push(Key(SDL_KEYUP, SDLK_a));
  Push(Button(SDL_MOUSEBUTTONUP, 12, 22));
  Push(Motion(40, 40));  // released: hover again
  Push(Finger(SDL_FINGERUP, 0, 0.5f, 0.5f));
  window.PumpEvents(input);
  input.BeginFrame();
  EXPECT_TRUE(input.GetKeyUp(bl::Key::A));
  EXPECT_FALSE(input.GetKey(bl::Key::A));
  // Only the two releases remain, the mouse first and then the finger, since the motion between
  // them came with no button held.
  ASSERT_EQ(input.PointerEvents().size(), 2u);
  EXPECT_EQ(input.PointerEvents()[0].type, PointerEvent::Type::Up);
  EXPECT_EQ(input.PointerEvents()[1].pointerId, 1);
  EXPECT_FALSE(input.PointerHeld());

  EXPECT_FALSE(window.QuitRequested());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  window.PumpEvents(input);
  EXPECT_TRUE(window.QuitRequested());
  // No controller on a virtual display: rumble is a no-op.
  EXPECT_FALSE(Rumble(200, 0.5f));
}

TEST_F(WindowTest, FocusSuspendsAndResumesAudio) {
  Window window;
  WindowOptions o = SmallWindow();
  ASSERT_TRUE(window.Open(o)) << window.Error();
  Input input;
  window.PumpEvents(input);
  Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));  // a known starting point
  window.PumpEvents(input);
  SuspendSpy audio;
  window.SetAudio(&audio);
  // SetAudio passes on the current state at once: the window is active, so the first entry is a
  // single false.
  ASSERT_EQ(audio.calls, std::vector<bool>{false});
  Push(Button(SDL_MOUSEBUTTONDOWN, 10, 20));
  Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  window.PumpEvents(input);
  EXPECT_FALSE(window.IsActive());
  // A press that loses focus is released for the game, or the joystick would stay held.
  input.BeginFrame();
  // The second event has no SDL button-up behind it. It is produced by the focus loss, at the
  // place of the press.
  ASSERT_EQ(input.PointerEvents().size(), 2u);
  EXPECT_EQ(input.PointerEvents()[1].type, PointerEvent::Type::Up);
  EXPECT_EQ(input.PointerEvents()[1].position, Vec2(10, 20));
  EXPECT_FALSE(input.PointerHeld());
  Push(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
  window.PumpEvents(input);  // already inactive: no second suspend
  Push(WindowEvent(SDL_WINDOWEVENT_RESTORED));
  Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
  window.PumpEvents(input);
  EXPECT_TRUE(window.IsActive());
  // The first entry comes from SetAudio, the true from the lost focus and the last false from the
  // return. Restored and focus gained together give one resume, not two.
  EXPECT_EQ(audio.calls, (std::vector<bool>{false, true, false}));
  // Locals are destroyed in reverse order, so `audio` goes before `window`. Detaching it here
  // leaves the window no pointer to a dead object.
  window.SetAudio(nullptr);
  window.Close();
  EXPECT_FALSE(window.IsOpen());
  window.Close();  // twice is fine
}

TEST_F(WindowTest, RemembersTheLastSize) {
  const std::string path = ::testing::TempDir() + "/window_size_test.txt";
  std::ofstream(path) << "300 500\n";
  WindowOptions o = SmallWindow();
  o.sizeFile = path;
  {
    Window window;
    ASSERT_TRUE(window.Open(o)) << window.Error();
    // The saved 300 x 500 wins over the 270 x 480 in the options.
    EXPECT_EQ(window.DrawableWidth(), 300);
    EXPECT_EQ(window.DrawableHeight(), 500);
    SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 320, 560);
    Input input;
    // The X server handles a resize in its own time, so the loop polls for the new size, for about
    // half a second at most (50 rounds of 10 ms).
    for (int i = 0; i < 50 && input.WindowWidth() != 320; ++i) {
      window.PumpEvents(input);
      input.BeginFrame();
      SDL_Delay(10);
    }
    EXPECT_EQ(input.WindowWidth(), 320);
    EXPECT_EQ(input.WindowHeight(), 560);
  }  // closing saves
  int w = 0, h = 0;
  ASSERT_TRUE(Window::LoadSize(path, w, h));
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 560);

  // A broken file is ignored: the options' size is used.
  std::ofstream(path) << "not a size";
  LogCapture log;
  Window window;
  ASSERT_TRUE(window.Open(o));
  EXPECT_EQ(window.DrawableWidth(), 270);
  EXPECT_EQ(log.Count("broken window size"), 1);
  // Close comes before the removal because closing writes the size file, which would otherwise
  // reappear after the test.
  window.Close();
  std::remove(path.c_str());
}

TEST_F(WindowTest, NoDisplayFailsWithAClearMessage) {
  // Copied into a string because the pointer from getenv may no longer be valid once setenv has
  // changed the variable.
  const std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  ::setenv("DISPLAY", ":12345", 1);
  ::setenv("SDL_VIDEODRIVER", "x11", 1);
  testing::internal::CaptureStderr();
  Window window;
  const bool opened = window.Open(SmallWindow());
  const std::string err = testing::internal::GetCapturedStderr();
  ::setenv("DISPLAY", display.c_str(), 1);
  ::unsetenv("SDL_VIDEODRIVER");
  // The checks wait until DISPLAY is put back, so a failure here cannot leave later tests with the
  // false display.
  EXPECT_FALSE(opened);
  EXPECT_FALSE(window.IsOpen());
  EXPECT_NE(window.Error().find("no display"), std::string::npos) << window.Error();
  EXPECT_NE(err.find("cannot open a window: no display"), std::string::npos) << err;
  // Nothing to pump or present; these must be harmless.
  Input input;
  window.PumpEvents(input);
  window.Present();
}

}  // namespace
}  // namespace bl
