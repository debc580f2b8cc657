#pragma once
// The three reported moments of a level.
#include <string_view>

enum class LevelStats : int { Start = 0, Fail = 1, Complete = 2 };

// "Start", "Fail" or "Complete"; "Unknown" for any other value.
constexpr std::string_view LevelStatsName(LevelStats stat) {
  switch (stat) {
    case LevelStats::Start: return "Start";
    case LevelStats::Fail: return "Fail";
    case LevelStats::Complete: return "Complete";
  }
  return "Unknown";
}
