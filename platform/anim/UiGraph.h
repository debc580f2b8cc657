#pragma once
// State graphs for UI animation. Each clip is a state of the graph named as its trigger and
// entered from any state when that trigger is set; its curves (UiCurves.h) say what the widget
// shows. The graph starts in "Normal" (no change).
//
// The stock graph holds every trigger the game's UI fires:
//   Pressed     shrinks to 0.92 and holds while the finger stays down
//   Release     fades back to normal size (0.12 s)
//   Click       a punch: 1 -> 1.12 -> 1 (0.25 s)
//   Bounce      loops 1 -> 1.12 -> 1 every 0.8 s until StopBounce
//   StopBounce  fades back to normal (0.15 s)
//   isSelected  a flash: a warm tint and 1.08 scale and back (0.18 s, restarts on each trigger)
//   Active      loops a pulse of 1 -> 1.15 -> 1 with a brighter tint every 0.9 s
// so one graph serves every animated widget. UI animators run on unscaled time (AddUiAnimation)
// so buttons still answer while the game is paused.
#include <memory>
#include <span>
#include <string>

#include "platform/anim/AnimatorController.h"
#include "platform/anim/UiCurves.h"

namespace bl {

namespace ui_triggers {
inline constexpr const char* kPressed = "Pressed";
inline constexpr const char* kRelease = "Release";
inline constexpr const char* kClick = "Click";
inline constexpr const char* kBounce = "Bounce";
inline constexpr const char* kStopBounce = "StopBounce";
inline constexpr const char* kSelected = "isSelected";
inline constexpr const char* kActive = "Active";
}  // namespace ui_triggers

struct UiClip {
  std::string name;      // the state and the trigger that enters it
  float length = 0.25f;  // seconds of one pass, > 0
  bool loop = false;     // a looping clip ignores its own trigger while it plays
  UiClipCurves curves;
  // The state entered when a one-shot clip ends; empty: hold the last value.
  std::string next = "Normal";
  float fadeIn = 0.06f;  // cross-fade from whatever showed before (seconds)
};

// "Normal" plus one state per clip (a clip named "Normal" replaces the plain one). A clip whose
// `next` names no state holds at its end, with one log line.
std::shared_ptr<AnimatorController> MakeUiGraph(std::string name, std::span<const UiClip> clips);

// The clips of the stock graph, for graphs that want some of them.
UiClip PressedClip(float scale = 0.92f);
UiClip ReleaseClip();
UiClip ClickClip(float peak = 1.12f);
UiClip BounceClip(float peak = 1.12f, float period = 0.8f);
UiClip StopBounceClip();
UiClip SelectedClip(Color flash = {1.f, 0.85f, 0.35f, 1.f});
UiClip ActiveClip(float peak = 1.15f, float period = 0.9f);

// Every clip above, built once and shared.
std::shared_ptr<const AnimatorController> StockUiGraph();

}  // namespace bl
