#pragma once
// Rect layout of a UI object, a component added beside its Transform.
//
// Canvas units: the canvas's own space, origin at the canvas's bottom-left corner, x right, y up
// (a screen canvas is referenceResolution-sized in the scaled direction, see Canvas). An object's
// rect is placed inside its parent's rect:
//   anchorMin / anchorMax   fractions of the parent's rect (0,0 bottom-left .. 1,1 top-right);
//                           equal anchors pin a point, different ones stretch with the parent;
//   sizeDelta               the rect's size minus the distance between the anchors;
//   pivot                   fraction of the own rect that sits at the anchor point plus
//                           anchoredPosition; scaling (the Transform's local scale x, y) is
//                           about it.
// An object below a canvas without a RectTransform passes its parent's rect on unchanged.
//
// Layout keeps the Transform in step: each pass writes the Transform's local x, y as the offset
// of this pivot from the parent's pivot (canvas units; z is left alone). Moving the Transform
// by code (SetPosition, a tween, Instantiate at a position) is picked up by the next pass and
// folded into anchoredPosition, so both ways of placing an object agree. Rotation is ignored.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/NotCopied.h"
#include "platform/core/Ref.h"

namespace bl {

class Canvas;
class Graphic;
class LayoutGroup;
class Selectable;

// An axis-aligned rectangle. Canvas rects have y up (min = bottom-left); pixel rects have y down
// (min = top-left).
struct UiRect {
  Vec2 min{0};
  Vec2 max{0};
  Vec2 Size() const { return max - min; }
  Vec2 Center() const { return (min + max) * 0.5f; }
  // Inclusive of the min edges, exclusive of the max edges; never true for an empty rect.
  bool Contains(Vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x < max.x && p.y < max.y; }
};

class RectTransform final : public Component {
  BL_COMPONENT(RectTransform)

 public:

  Vec2 anchorMin{0.5f};
  Vec2 anchorMax{0.5f};
  Vec2 pivot{0.5f};
  Vec2 sizeDelta{100.f};
  Vec2 anchoredPosition{0.f};

  // Anchors at both corners of the parent, no size difference, no offset: fills the parent.
  void Stretch();
  // Pins the rect to one point of the parent (anchorMin = anchorMax = `anchor`) with this size.
  void Pin(Vec2 anchor, Vec2 size, Vec2 position = Vec2{0});

  // The rect in its canvas's units (see above), from the current values up the parent chain,
  // Transform scales included. Valid at any time, without a frame. Not below a canvas: the rect
  // as if the parent were an empty rect at the origin.
  UiRect Rect() const;
  // The same rect in window pixels (origin top-left, y down) for the current window size; for a
  // world-space canvas, where it was projected at the last draw (empty when it was hidden).
  UiRect PixelRect() const;
  // Size of the rect in canvas units, own scale excluded (what children are laid out in).
  Vec2 LayoutSize() const;
  // The canvas this object is laid out in (the nearest Canvas on it or above it), or nullptr.
  Canvas* GetCanvas() const;
  // The scale a UiAnimation applies on top of the Transform's (1 without one).
  Vec2 AnimationScale() const { return animation_->scale; }

 private:
  friend struct UiLayout;
  friend class Graphic;
  friend class Selectable;
  friend class Canvas;
  friend class LayoutGroup;
  friend class UiAnimation;
  // Copied with the layout values: the copy's Transform carries the same local x, y.
  Vec2 syncedLocal_{0};  // Transform local x, y written by the last layout pass
  mutable NotCopied<bool> reportedBad_;
  // The object's enabled graphic, widget and layout group, kept by their OnEnable / OnDisable so
  // layout passes need no type lookups; filled by one scan the first time a pass sees the object.
  // A copied object's components register themselves anew.
  NotCopied<Ref<Graphic>> graphic_;
  NotCopied<Ref<Selectable>> selectable_;
  NotCopied<Ref<LayoutGroup>> group_;
  NotCopied<bool> isCanvas_;
  NotCopied<bool> scanned_;
  struct Animated {
    Vec2 scale{1.f};
  };
  NotCopied<Animated> animation_;
};

}  // namespace bl
