/*
 * Turns the window size and the player's ScreenLayout into a canvas scale and size, and ties the
 * canvas to UiSystem while it is enabled. ScaleFor does the arithmetic; ScaleFactor and Size feed
 * it the current window from Input, so nothing is cached between calls. Awake marks the object's
 * RectTransform as a canvas root and OnDestroy clears the mark.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenLayout.h"
#include "platform/ui/UiSystem.h"

namespace bl {

float Canvas::ScaleFor(int windowWidth, int windowHeight) const {
  Vec2 ref = referenceResolution;
  // Written as a negated test so that NaN, which fails every comparison, also lands in the
  // fallback.
  if (!(ref.x >= 1.f && ref.y >= 1.f && std::isfinite(ref.x) && std::isfinite(ref.y))) {
    if (!reportedBadReference_) {
      reportedBadReference_ = true;
      Log::Warning("UI", "canvas '", gameObject().name(), "' has a bad reference resolution (", ref.x, " x ", ref.y,
                   "); using 1080 x 1920");
    }
    ref = kReferenceResolution;
  }
  // At least one pixel counts, so a zero-sized window can't give a zero ratio, which log2 and the
  // division in Size() couldn't take.
  const float rw = static_cast<float>(std::max(windowWidth, 1)) / ref.x;
  const float rh = static_cast<float>(std::max(windowHeight, 1)) / ref.y;
  const float player = ScreenLayout::Current().scale;
  switch (scaleMode) {
    case CanvasScaleMode::Shrink: return std::min(rw, rh) * player;
    case CanvasScaleMode::Expand: return std::max(rw, rh) * player;
    case CanvasScaleMode::MatchWidthOrHeight: {
      const float m = std::isfinite(matchWidthOrHeight) ? std::clamp(matchWidthOrHeight, 0.f, 1.f) : 0.f;
      // With ratios 2 and 0.5 and m = 0.5, the logs 1 and -1 average to 0, giving scale 1; a plain
      // average would give 1.25.
      return std::exp2(Lerp(std::log2(rw), std::log2(rh), m)) * player;
    }
    case CanvasScaleMode::ConstantPixelSize: return player;
  }
  return std::min(rw, rh) * player;
}

float Canvas::ScaleFactor() const {
  const Input& in = Input::Current();
  return ScaleFor(in.WindowWidth(), in.WindowHeight());
}

Vec2 Canvas::Size() const {
  if (IsWorldSpace()) {
    const auto* rt = gameObject().GetComponent<RectTransform>();
    return rt ? glm::max(rt->sizeDelta, Vec2{0}) : Vec2{100.f};
  }
  const Input& in = Input::Current();
  const float k = ScaleFor(in.WindowWidth(), in.WindowHeight());
  return {static_cast<float>(in.WindowWidth()) / k, static_cast<float>(in.WindowHeight()) / k};
}

void Canvas::Awake() {
  auto* rt = gameObject().GetComponent<RectTransform>();
  if (!rt) rt = &gameObject().AddComponent<RectTransform>();
  rt->isCanvas_ = true;
}

void Canvas::OnDestroy() {
  if (auto* rt = gameObject().GetComponent<RectTransform>()) rt->isCanvas_ = false;
}

void Canvas::OnEnable() { UiSystem::Get().Register(*this); }

void Canvas::OnDisable() {
  // FindSystem may return null, in which case there is no list to leave.
  if (auto* ui = Engine::Current().FindSystem<UiSystem>()) ui->Unregister(*this);
  onScreen_ = false;
}

}  // namespace bl
