#pragma once
// The start-up object of the menu scene: registered once for the whole run (a second one destroys
// its own scene object), it starts the analytics client on its first frame and carries the switch
// that marks level events as test events.
#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/core/Behaviour.h"
#include "platform/core/NotCopied.h"
#include "platform/core/Ref.h"
#include "platform/services/AnalyticsClient.h"

class Initializes final : public bl::Behaviour {
  BL_COMPONENT(Initializes)

 public:
  static inline bl::Ref<Initializes> instance;

  // The attribution client's settings, set in the scene data; no start-up step hands it over.
  bl::Ref<bl::Component> attributionConfig;

 private:
  // Written by the dependency check's completion, which may run on the analytics worker and may
  // outlive this behaviour; hence an atomic cell shared with the handler. Every instance, a copy
  // too, has a cell of its own (and so its own, unset, application handle).
  struct AppCell {
    std::atomic<std::uint32_t> id{0};
  };
  struct OwnAppCell : std::shared_ptr<AppCell> {
    OwnAppCell() : std::shared_ptr<AppCell>(std::make_shared<AppCell>()) {}
  };
  bl::NotCopied<OwnAppCell> app;

 public:
  // Level events are named with the "Debug_" prefix while this is on.
  bool DebugModeEvents = false;

  // The application handle, valid once the client reported its dependencies available.
  bl::AnalyticsApp App() const { return bl::AnalyticsApp{app->id.load(std::memory_order_acquire)}; }

  void Awake() override;
  void Start() override;
  void VisitRefs(bl::RefVisitor& v) override {
    Behaviour::VisitRefs(v);
    v(attributionConfig);
  }

 private:
  void AnalyticsInit();
};
