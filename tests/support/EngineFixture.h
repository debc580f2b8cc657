#pragma once
// A fresh engine per test, a fixed seed and a fixed frame delta.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace bl::test {

inline constexpr float kFrameDelta = 1.f / 60.f;

class EngineTest : public ::testing::Test {
 protected:
  EngineTest() : engine(std::make_unique<Engine>()) { engine->Seed(1234u); }
  ~EngineTest() override { engine.reset(); }

  void Frames(int count = 1, float delta = kFrameDelta) { engine->RunFrames(count, delta); }
  // Runs frames until `done()` holds or `limit` frames passed; returns whether it held.
  template <class Fn>
  bool FramesUntil(Fn&& done, int limit = 10000, float delta = kFrameDelta) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      engine->Frame(delta);
    }
    return done();
  }
  Scene& MakeScene(const std::string& name = "Test") {
    engine->RegisterScene(name, [](Scene&) {});
    return *engine->LoadScene(name);
  }

  std::unique_ptr<Engine> engine;
};

}  // namespace bl::test
