#pragma once
// Something a canvas draws: a colour (multiplied into whatever it shows) and whether it takes
// pointer hits. A disabled graphic is neither drawn nor hit; one whose object is inactive, or not
// below an enabled canvas, neither. An object shows one graphic (give each its own object).
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/NotCopied.h"
#include "platform/render/DrawList.h"
#include "platform/ui/RectTransform.h"

namespace bl {

class Graphic : public Behaviour {
 public:
  Color color{1, 1, 1, 1};
  // A raycast target under the pointer takes it even when nothing handles it (a panel blocks
  // what lies behind it).
  bool raycastTarget = true;

  // Appends this graphic to `list`: `pixels` is its rect in window pixels (min top-left),
  // `pixelsPerUnit` converts canvas units (font sizes), `tint` multiplies `color` (a button's
  // press tint). Called by UiSystem.
  virtual void AppendTo(DrawList& list, const UiRect& pixels, float pixelsPerUnit, const Color& tint) const = 0;

  // The colour a UiAnimation multiplies in when drawing (white without one).
  Color AnimationTint() const { return animation_->tint; }

  // Keep the object's RectTransform informed; subclasses that override these call them first.
  void OnEnable() override;
  void OnDisable() override;

 protected:
  Graphic() = default;

 private:
  friend class UiSystem;
  friend class UiAnimation;
  struct Tint {
    Color tint{1, 1, 1, 1};  // set by the selectable that targets it, for the draw of `serial`
    uint64_t serial = 0;
  };
  NotCopied<Tint> press_;
  struct Animated {
    Color tint{1, 1, 1, 1};
  };
  NotCopied<Animated> animation_;
};

}  // namespace bl
