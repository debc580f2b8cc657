#pragma once
// Rect layout shared by RectTransform's queries and the UI system's passes.
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace bl {

// p -> offset + scale * p, per axis.
struct Affine2 {
  Vec2 offset{0};
  Vec2 scale{1};
  Vec2 Apply(Vec2 p) const { return offset + scale * p; }
  Vec2 Inverse(Vec2 p) const;
  UiRect Apply(const UiRect& r) const;  // normalised so that min <= max
};

// A node's rect in the layout frame it shares with its parent (the canvas root frame before
// any scale), its pivot point there, and the map of that frame into canvas units (the scales of
// this node and its ancestors about their pivots).
struct NodeLayout {
  UiRect local;
  Vec2 pivot{0};
  Affine2 toCanvas;
  UiRect CanvasRect() const { return toCanvas.Apply(local); }
};

// Canvas units (y up) -> window pixels (y down).
struct PixelMap {
  Vec2 origin{0};  // pixel of canvas point (0, 0)
  float scale = 1.f;
  bool visible = true;
  Vec2 ToPixel(Vec2 u) const { return {origin.x + u.x * scale, origin.y - u.y * scale}; }
  Vec2 ToCanvas(Vec2 px) const { return {(px.x - origin.x) / scale, (origin.y - px.y) / scale}; }
  UiRect ToPixels(const UiRect& r) const {
    return {{origin.x + r.min.x * scale, origin.y - r.max.y * scale}, {origin.x + r.max.x * scale, origin.y - r.min.y * scale}};
  }
};

class Graphic;
class LayoutGroup;
class Selectable;

// What a layout pass needs of an object.
struct NodeParts {
  RectTransform* rect = nullptr;
  Graphic* graphic = nullptr;        // enabled
  Selectable* selectable = nullptr;  // enabled
  LayoutGroup* group = nullptr;      // enabled
  bool canvas = false;
};

struct UiLayout {
  // The object's RectTransform, without a dynamic cast per component.
  static RectTransform* FindRect(const GameObject& o);
  static NodeParts Parts(const GameObject& o);

  // Root of a canvas: its whole rect for a window of this size.
  static NodeLayout Root(const Canvas& canvas, int windowWidth, int windowHeight);
  static PixelMap ScreenMap(const Canvas& canvas, int windowWidth, int windowHeight);
  // World canvas: from its last projection (invisible when it was not on screen).
  static PixelMap WorldMap(const Canvas& canvas);
  static PixelMap MapFor(const Canvas& canvas, int windowWidth, int windowHeight);

  // Lays out a RectTransform inside its parent. A Transform moved since the last commit places
  // the pivot (local x, y = offset from the parent's pivot); otherwise anchoredPosition does.
  // `anchoredPosition` receives the value that reproduces the result.
  static NodeLayout Child(const NodeLayout& parent, const RectTransform& rt, const Transform& t,
                          Vec2& anchoredPosition);
  // Child() and then writes the result back: anchoredPosition and the Transform's local x, y.
  static NodeLayout ChildCommit(const NodeLayout& parent, RectTransform& rt, Transform& t);
  // Fresh layout of any transform up to its canvas (nullptr when there is none), nothing written.
  static NodeLayout Of(const Transform& t, const Canvas*& canvas);
};

}  // namespace bl
