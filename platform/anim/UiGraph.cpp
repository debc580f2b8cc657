/*
 * Turns a list of UI clips into a state graph and supplies the stock clips. MakeUiGraph adds every
 * state, then the trigger transitions, then the exits of one-shot clips. Several stock clips have
 * no curve of their own and rely on the cross-fade as the visible motion, so their fadeIn matters
 * as much as their length.
 */
#include "platform/anim/UiGraph.h"

#include <cmath>

#include "platform/core/Log.h"

namespace bl {

namespace {
constexpr const char* kNormal = "Normal";
}  // namespace

std::shared_ptr<AnimatorController> MakeUiGraph(std::string name, std::span<const UiClip> clips) {
  auto g = std::make_shared<AnimatorController>(std::move(name));
  const UiClip* normal = nullptr;
  for (const UiClip& c : clips)
    if (c.name == kNormal) normal = &c;
  // "Normal" exists even when no clip supplies it, because it is the default state and the usual
  // `next`. Its curves are copied before the next AddState, which would invalidate the reference.
  AnimatorState& base = g->AddState(kNormal, kNormal, normal ? normal->length : 1.f, normal ? normal->loop : true);
  if (normal) base.ui = normal->curves;
  for (const UiClip& c : clips) {
    if (&c == normal) continue;
    const float length = std::isfinite(c.length) && c.length > 0.f ? c.length : 0.25f;
    AnimatorState& s = g->AddState(c.name, c.name, length, c.loop);
    s.ui = c.curves;
  }
  for (const UiClip& c : clips) {
    const float fade = std::isfinite(c.fadeIn) && c.fadeIn > 0.f ? c.fadeIn : 0.f;
    g->AddAnyStateTransition(c.name, c.name, fade, /*canTransitionToSelf*/ !c.loop);
  }
  // Runs after all states are added, so `next` may name a clip that comes later in the list. Loops
  // get no exit and play until another trigger.
  for (const UiClip& c : clips) {
    if (c.loop || c.next.empty() || &c == normal) continue;
    if (g->FindState(c.next) < 0) {
      Log::Warning("ANIM", "UI graph '", g->name(), "': clip '", c.name, "' goes on to unknown state '", c.next,
                   "'; it holds at its end");
      continue;
    }
    // The next state's own fade-in smooths the way there.
    float fade = 0.06f;
    for (const UiClip& n : clips)
      if (n.name == c.next) fade = n.fadeIn;
    g->AddExitTransition(c.name, c.next, 1.f, std::isfinite(fade) && fade > 0.f ? fade : 0.f);
  }
  g->SetDefaultState(kNormal);
  return g;
}

UiClip PressedClip(float scale) {
  // A constant: the fade from whatever shows is the shrink, so a press during the release fade
  // shrinks from where the button stands.
  UiClip c{ui_triggers::kPressed};
  c.length = 0.08f;
  // A single key reads as the same value at every time.
  c.curves.Scale(0.f, scale);
  c.next.clear();  // holds while the finger stays down
  c.fadeIn = 0.08f;
  return c;
}

UiClip ReleaseClip() {
  // No curve: the fade from the pressed size back to 1 is the animation.
  UiClip c{ui_triggers::kRelease};
  // The length equals the fade, so the fade completes just as the clip exits to "Normal".
  c.length = 0.12f;
  c.fadeIn = 0.12f;
  return c;
}

UiClip ClickClip(float peak) {
  UiClip c{ui_triggers::kClick};
  c.length = 0.25f;
  // Ends at 1, so the exit to "Normal" causes no jump in size.
  c.curves.Scale(0.f, 1.f).Scale(0.1f, peak).Scale(0.25f, 1.f);
  c.fadeIn = 0.04f;
  return c;
}

UiClip BounceClip(float peak, float period) {
  UiClip c{ui_triggers::kBounce};
  c.length = period;
  c.loop = true;
  // The first and last keys are equal, so the loop wraps without a jump.
  c.curves.Scale(0.f, 1.f).Scale(period * 0.5f, peak).Scale(period, 1.f);
  c.fadeIn = 0.f;
  return c;
}

// A one-shot without curves whose job is to leave the Bounce loop, which has no exit of its own;
// the fade brings the size back to 1.
UiClip StopBounceClip() {
  UiClip c{ui_triggers::kStopBounce};
  c.length = 0.15f;
  c.fadeIn = 0.15f;
  return c;
}

UiClip SelectedClip(Color flash) {
  UiClip c{ui_triggers::kSelected};
  c.length = 0.18f;
  c.curves.Scale(0.f, 1.f).Scale(0.07f, 1.08f).Scale(0.18f, 1.f);
  c.curves.Tint(0.f, Color{1, 1, 1, 1}).Tint(0.07f, flash).Tint(0.18f, Color{1, 1, 1, 1});
  c.fadeIn = 0.f;
  return c;
}

UiClip ActiveClip(float peak, float period) {
  UiClip c{ui_triggers::kActive};
  c.length = period;
  c.loop = true;
  c.curves.Scale(0.f, 1.f).Scale(period * 0.5f, peak).Scale(period, 1.f);
  // The tint shares the scale's key times, so both peak together at half the period.
  c.curves.Tint(0.f, Color{1, 1, 1, 1}).Tint(period * 0.5f, Color{1.25f, 1.2f, 0.9f, 1}).Tint(period, Color{1, 1, 1, 1});
  c.fadeIn = 0.1f;
  return c;
}

std::shared_ptr<const AnimatorController> StockUiGraph() {
  // Built on the first call and kept for the life of the program; it is const because every caller
  // gets the same graph.
  static const std::shared_ptr<const AnimatorController> graph = [] {
    const UiClip clips[] = {PressedClip(),    ReleaseClip(),    ClickClip(), BounceClip(),
                            StopBounceClip(), SelectedClip(), ActiveClip()};
    return std::shared_ptr<const AnimatorController>(MakeUiGraph("UI", clips));
  }();
  return graph;
}

}  // namespace bl
