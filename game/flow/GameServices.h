#pragma once
// The platform services the game's singletons talk to: the key-value save store and the analytics
// client. One per engine, made on first use with an in-memory store and a memory-only analytics
// client (what tests get); the app replaces both with file-backed ones before it loads the menu.
#include <memory>

#include "platform/core/Engine.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/services/KeyValueStore.h"

class GameServices final : public bl::EngineSystem {
 public:
  explicit GameServices(bl::Engine&) {}

  bl::KeyValueStore saveStore = bl::KeyValueStore::InMemory();
  // Never null. Replacing it joins the old client's worker (its pending checks still complete).
  std::unique_ptr<bl::AnalyticsClient> analytics = std::make_unique<bl::AnalyticsClient>();

  static GameServices& Get() { return bl::Engine::Current().System<GameServices>(); }
};
