#include "game/flow/Initializes.h"

#include "game/flow/GameServices.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

void Initializes::Awake() {
  if (instance && instance.Get() != this) {
    bl::Destroy(gameObject());
    return;
  }
  instance = this;
  bl::Engine::Current().DontDestroyOnLoad(gameObject());
}

void Initializes::Start() {
  if (instance.Get() != this) return;  // the copy that is going away
  AnalyticsInit();
}

void Initializes::AnalyticsInit() {
  bl::AnalyticsClient& client = *GameServices::Get().analytics;
  // The handler may run on the client's worker: it touches only the shared cell, the client's
  // own thread-safe handle getter and the thread-safe log, never this behaviour or the engine.
  std::shared_ptr<AppCell> cell = app;
  bl::AnalyticsClient* clientPtr = &client;
  client.CheckAndFixDependenciesAsync([cell, clientPtr](int status) {
    if (status == bl::AnalyticsClient::kDependenciesAvailable) {
      cell->id.store(clientPtr->DefaultApp().id, std::memory_order_release);
    } else {
      bl::Log::Error("ANALYTICS", "could not resolve all analytics dependencies: ", status);
    }
  });
  client.SetLogLevel(bl::LogLevel::Debug);
}
