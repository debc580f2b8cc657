/*
 * Each sample picks the current state's scale and colour, or neutral values when no animator is
 * running, blends them with remembered starting values, and writes the result into the animation
 * slots of the rect and the graphic. What was shown is remembered between samples, so a sample
 * must store its result before the next state change reads it. Disabling writes neutral values
 * back and forgets the history.
 */
#include "platform/ui/UiAnimation.h"

#include <cmath>

#include "platform/anim/UiGraph.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Layout_internal.h"

namespace bl {

namespace {
bool FiniteScale(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
bool FiniteColor(const Color& c) { return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a); }
}  // namespace

void UiAnimation::Apply() {
  Applied& a = applied_.get();
  Animator* anim = animator.Get();
  if (!anim) anim = gameObject().GetComponent<Animator>();
  Vec2 scale{1.f};
  Color tint{1, 1, 1, 1};
  if (anim && anim->IsActiveAndEnabled()) {
    if (const AnimatorState* s = anim->currentState()) {
      scale = s->ui.ScaleAt(anim->stateTime());
      tint = s->ui.ColorAt(anim->stateTime());
    }
    // This must run before a.scale and a.tint are overwritten below: a fade from 1 to 0.8
    // interrupted halfway shows 0.9, and 0.9 becomes the start of the next fade.
    if (!a.seen || anim->stateSerial() != a.serial) {
      // A new state: fade from what shows now, when the animator fades at all.
      a.fromScale = a.scale;
      a.fromTint = a.tint;
      a.serial = anim->stateSerial();
      a.seen = true;
    }
    if (anim->previousState()) {
      const float w = anim->blendWeight();
      scale = a.fromScale + (scale - a.fromScale) * w;
      tint = a.fromTint + (tint - a.fromTint) * w;
    }
  }
  // A non-finite sample must not be stored, or it would become the start of the next fade and
  // spread through it.
  if (!FiniteScale(scale)) scale = Vec2{1.f};
  if (!FiniteColor(tint)) tint = Color{1, 1, 1, 1};
  a.scale = scale;
  a.tint = tint;
  if (RectTransform* rt = UiLayout::FindRect(gameObject())) rt->animation_->scale = scale;
  Graphic* g = target.Get();
  if (!g) g = UiLayout::Parts(gameObject()).graphic;
  if (g) g->animation_->tint = tint;
}

void UiAnimation::OnDisable() {
  Applied& a = applied_.get();
  a = Applied{};
  if (RectTransform* rt = UiLayout::FindRect(gameObject())) rt->animation_->scale = Vec2{1.f};
  Graphic* g = target.Get();
  if (!g) g = UiLayout::Parts(gameObject()).graphic;
  if (g) g->animation_->tint = Color{1, 1, 1, 1};
}

Animator& AddUiAnimation(GameObject& object, AnimatorControllerPtr graph) {
  Animator* a = object.GetComponent<Animator>();
  if (!a) {
    a = &object.AddComponent<Animator>();
    a->useUnscaledTime = true;
  }
  a->SetController(graph ? std::move(graph) : StockUiGraph());
  if (!object.GetComponent<UiAnimation>()) object.AddComponent<UiAnimation>().animator = a;
  return *a;
}

}  // namespace bl
