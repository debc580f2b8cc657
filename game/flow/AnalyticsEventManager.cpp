/*
 * Builds the event and parameter names from one LevelStats value and logs them with the level name
 * through the analytics service.
 */
#include "game/flow/AnalyticsEventManager.h"

#include <string>

#include "game/flow/GameServices.h"
#include "game/flow/Initializes.h"
#include "platform/core/Log.h"

void AnalyticsEventManager::SendLevelStats(LevelStats stat, std::string_view levelName) {
  bool debug = false;
  // Read on each call, so a change of the switch affects the very next event.
  if (Initializes::instance) debug = Initializes::instance->DebugModeEvents;
  else bl::Log::Warning("ANALYTICS", "no start-up object; sending level events without the debug prefix");

  const std::string parameter = std::string("Level_").append(LevelStatsName(stat));
  const std::string name = debug ? std::string(DevelopementFlag) + parameter : parameter;
  GameServices::Get().analytics->LogEvent(name, parameter, levelName);
}
