#pragma once
// A text label on a canvas: drawn inside its rect, one line per '\n', aligned left, centre or
// right and top, middle or bottom. With wordWrap, lines longer than the rect's width are broken
// at spaces (a word longer than a line at a character); the breaks are made here, with the
// window-free widths of TextMetrics.h, and the backend draws exactly these lines, so headless
// layout and the window agree on where every line ends.
// Unlike other graphics a label is not a raycast target by default, so captions and read-outs
// let the pointer through to the button or joystick under them.
#include <string>

#include "platform/core/NotCopied.h"
#include "platform/render/DrawList.h"
#include "platform/ui/Graphic.h"

namespace bl {

enum class TextVerticalAlign : uint8_t { Top, Middle, Bottom };

class Text : public Graphic {
  BL_COMPONENT(Text)

 public:
  Text() { raycastTarget = false; }

  std::string text;
  float fontSize = 48.f;  // line height in canvas units; below 1 (or NaN) draws nothing
  TextAlign alignment = TextAlign::Center;
  TextVerticalAlign verticalAlignment = TextVerticalAlign::Middle;
  bool bold = false;
  bool wordWrap = false;

  void SetText(std::string value) { text = std::move(value); }
  // Width of the widest line and height of all lines, canvas units, without wrapping.
  Vec2 PreferredSize() const;
  // The same for lines wrapped at `width` canvas units.
  Vec2 PreferredSize(float width) const;
  // The text as drawn at the rect's current width: wrapped when wordWrap is on.
  std::string DisplayedText() const;

  void AppendTo(DrawList& list, const UiRect& pixels, float pixelsPerUnit, const Color& tint) const override;

 private:
  // The last wrap, reused while the text and the width in lines stay the same.
  struct WrapCache {
    std::string source;
    std::string wrapped;
    float widthInLines = -1.f;  // width / line height
    bool bold = false;
  };
  const std::string& Wrapped(float widthInLines) const;
  mutable NotCopied<WrapCache> wrap_;
};

}  // namespace bl
