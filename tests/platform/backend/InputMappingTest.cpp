#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "platform/backend/InputMapping_internal.h"

namespace bl::backend {
namespace {

TEST(KeyMapping, GameKeysAndNothingElse) {
  const std::pair<int32_t, Key> mapped[] = {
      {SDLK_a, Key::A},          {SDLK_d, Key::D},       {SDLK_w, Key::W},         {SDLK_s, Key::S},
      {SDLK_LEFT, Key::Left},    {SDLK_RIGHT, Key::Right}, {SDLK_UP, Key::Up},     {SDLK_DOWN, Key::Down},
      {SDLK_SPACE, Key::Space},  {SDLK_RETURN, Key::Enter}, {SDLK_KP_ENTER, Key::Enter},
      {SDLK_ESCAPE, Key::Escape}, {SDLK_AC_BACK, Key::Back}, {SDLK_p, Key::P},
  };
  for (const auto& [code, key] : mapped) {
    ASSERT_TRUE(KeyFromKeycode(code).has_value()) << code;
    EXPECT_EQ(*KeyFromKeycode(code), key) << code;
  }
  for (int32_t code : {int32_t(SDLK_q), int32_t(SDLK_TAB), int32_t(SDLK_F1), int32_t(SDLK_LSHIFT), int32_t(0), int32_t(-1)})
    EXPECT_FALSE(KeyFromKeycode(code).has_value()) << code;
}

TEST(KeyMapping, ControllerButtons) {
  EXPECT_EQ(KeyFromControllerButton(SDL_CONTROLLER_BUTTON_DPAD_UP), Key::Up);
  EXPECT_EQ(KeyFromControllerButton(SDL_CONTROLLER_BUTTON_A), Key::Enter);
  EXPECT_EQ(KeyFromControllerButton(SDL_CONTROLLER_BUTTON_B), Key::Back);
  EXPECT_EQ(KeyFromControllerButton(SDL_CONTROLLER_BUTTON_START), Key::P);
  EXPECT_FALSE(KeyFromControllerButton(SDL_CONTROLLER_BUTTON_LEFTSHOULDER).has_value());
  EXPECT_FALSE(KeyFromControllerButton(999).has_value());
}

TEST(StickMapping, DeadZoneAndDirection) {
  struct Case {
    int16_t x, y;
    Vec2 expected;
  };
  const Case cases[] = {
      {0, 0, {0, 0}},
      {6000, 0, {0, 0}},                   // inside the 0.2 dead zone
      {0, -6000, {0, 0}},
      {32767, 0, {1, 0}},                  // full right
      {-32768, 0, {-1, 0}},                // the extra negative step must not overshoot
      {0, -32768, {0, 1}},                 // SDL's y is down; steer's is up
      {0, 32767, {0, -1}},
      {16384, 0, {(0.5f - 0.2f) / 0.8f, 0}},  // rescaled to start at zero past the dead zone
  };
  for (const Case& c : cases) {
    const Vec2 s = SteerFromStick(c.x, c.y, 0.2f);
    EXPECT_NEAR(s.x, c.expected.x, 1e-3f) << c.x << "," << c.y;
    EXPECT_NEAR(s.y, c.expected.y, 1e-3f) << c.x << "," << c.y;
  }
  // Diagonals keep their direction and never exceed unit length.
  const Vec2 d = SteerFromStick(32767, -32768, 0.2f);
  EXPECT_NEAR(glm::length(d), 1.f, 1e-4f);
  EXPECT_NEAR(d.x, d.y, 1e-3f);
  EXPECT_GT(d.x, 0);
}

TEST(PointerMapping, WindowPointsToDrawablePixels) {
  EXPECT_EQ(WindowToDrawable({100, 50}, 540, 960, 1080, 1920), Vec2(200, 100));  // HiDPI 2x
  EXPECT_EQ(WindowToDrawable({100, 50}, 540, 960, 540, 960), Vec2(100, 50));
  EXPECT_EQ(WindowToDrawable({7, 9}, 0, 0, 1080, 1920), Vec2(7, 9));  // minimised: no scale
}

TEST(PointerMapping, FingerIdsAreSmallStableAndReused) {
  FingerIds ids;
  const int64_t big = 0x7FFFFFFF12345678LL;
  EXPECT_EQ(ids.Down(0), 1);  // finger 0 must not collide with the mouse's id 0
  EXPECT_EQ(ids.Down(big), 2);
  EXPECT_EQ(ids.Down(big), 2);  // a repeated down keeps the id
  EXPECT_EQ(ids.Find(big), 2);
  EXPECT_EQ(ids.Up(0), 1);
  EXPECT_EQ(ids.Find(0), -1);
  EXPECT_EQ(ids.Up(0), -1);
  EXPECT_EQ(ids.Down(77), 1);  // freed slot reused
  for (int f = 100; f < 108; ++f) EXPECT_GT(ids.Down(f), 0);
  EXPECT_EQ(ids.Down(999), -1);  // all ten slots taken
  EXPECT_EQ(ids.Find(12345), -1);
}

}  // namespace
}  // namespace bl::backend
