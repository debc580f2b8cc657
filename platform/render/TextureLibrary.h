#pragma once
// The engine's one TextureStore: procedural sprites, icons and line textures live here, and the
// backend uploads from it.
#include "platform/core/Engine.h"
#include "platform/render/TextureStore.h"

namespace bl {

class TextureLibrary final : public EngineSystem {
 public:
  explicit TextureLibrary(Engine&) {}
  static TextureStore& Store() { return Engine::Current().System<TextureLibrary>().store; }
  TextureStore store;
};

}  // namespace bl
