#pragma once
// A text label on a canvas: drawn inside its rect, one line per '\n', aligned left, centre or
// right and centred vertically. Widths are estimated without a window (TextMetrics.h).
// Unlike other graphics a label is not a raycast target by default, so captions and read-outs
// let the pointer through to the button or joystick under them.
#include <string>

#include "platform/render/DrawList.h"
#include "platform/ui/Graphic.h"

namespace bl {

class Text : public Graphic {
  BL_COMPONENT(Text)

 public:
  Text() { raycastTarget = false; }

  std::string text;
  float fontSize = 48.f;  // line height in canvas units; below 1 (or NaN) draws nothing
  TextAlign alignment = TextAlign::Center;
  bool bold = false;

  void SetText(std::string value) { text = std::move(value); }
  // Width of the widest line and height of all lines, canvas units.
  Vec2 PreferredSize() const;

  void AppendTo(DrawList& list, const UiRect& pixels, float pixelsPerUnit, const Color& tint) const override;
};

}  // namespace bl
