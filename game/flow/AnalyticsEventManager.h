#pragma once
// Turns the moments of a level into analytics events: the event is named "Level_" + the moment
// ("Debug_Level_..." while Initializes::DebugModeEvents is on), with one parameter named
// "Level_" + the moment (never prefixed) whose value is the level name, e.g. "Level 3".
#include <string_view>

#include "game/flow/LevelStats.h"
#include "platform/core/Behaviour.h"

class AnalyticsEventManager final : public bl::Behaviour {
  BL_COMPONENT(AnalyticsEventManager)

 public:
  static constexpr std::string_view DevelopementFlag = "Debug_";

  // Main loop. Without a start-up object the switch counts as off (one log line).
  static void SendLevelStats(LevelStats stat, std::string_view levelName);
};
