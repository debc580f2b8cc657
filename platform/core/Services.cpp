// The small facades over the current engine: clock, random ranges, quitting.
#include <algorithm>
#include <cmath>

#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"

namespace bl {

namespace Time {
float DeltaTime() { return Engine::Current().Time().deltaTime; }
float UnscaledDeltaTime() { return Engine::Current().Time().unscaledDeltaTime; }
double Now() { return Engine::Current().Time().time; }
double UnscaledNow() { return Engine::Current().Time().unscaledTime; }
float TimeScale() { return Engine::Current().Time().timeScale; }
// NaN and infinity fall back to normal speed. They are tested first because max would turn NaN
// into 0, freezing scaled time, and let infinity through.
void SetTimeScale(float scale) { Engine::Current().Time().timeScale = std::isfinite(scale) ? std::max(0.f, scale) : 1.f; }
uint64_t FrameCount() { return Engine::Current().Time().frameCount; }
}  // namespace Time

namespace Random {
void Seed(uint32_t seed) { Engine::Current().Seed(seed); }

// Dividing in double keeps the 32-bit draw exact; the smallest draw, 0, gives 0 and the largest
// gives 1.
float Value() {
  std::mt19937& g = Engine::Current().Rng();
  return static_cast<float>(static_cast<double>(g()) / static_cast<double>(std::mt19937::max()));
}

float Range(float min, float max) { return min + (max - min) * Value(); }

int Range(int min, int max) {
  // The distribution needs min <= max - 1, which this return ensures. Range(0, 3) draws 0, 1 or 2.
  if (max <= min) return min;
  std::uniform_int_distribution<int> d(min, max - 1);
  return d(Engine::Current().Rng());
}

// Points of the cube outside the sphere are drawn again, which keeps the result uniform. About 52%
// of tries succeed, so the number of draws varies per call.
Vec3 InsideUnitSphere() {
  for (;;) {
    Vec3 v{Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f)};
    if (glm::dot(v, v) <= 1.f) return v;
  }
}

Vec2 InsideUnitCircle() {
  for (;;) {
    Vec2 v{Range(-1.f, 1.f), Range(-1.f, 1.f)};
    if (glm::dot(v, v) <= 1.f) return v;
  }
}
}  // namespace Random

namespace Application {
void Quit() { Engine::Current().RequestQuit(); }
bool IsQuitRequested() { return Engine::Current().QuitRequested(); }
}  // namespace Application

}  // namespace bl
