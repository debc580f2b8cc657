#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/TextMetrics.h"
#include "platform/ui/Image.h"
#include "platform/ui/SpriteLibrary.h"
#include "platform/ui/Text.h"

namespace bl {

namespace {
bool Drawable(const UiRect& r) {
  return std::isfinite(r.min.x) && std::isfinite(r.min.y) && std::isfinite(r.max.x) && std::isfinite(r.max.y) &&
         r.max.x > r.min.x && r.max.y > r.min.y;
}
}  // namespace


void Image::SetSprite(std::string_view name) { sprite = SpriteLibrary::Find(name); }

void Image::SetFillAmount(float amount) {
  if (std::isnan(amount)) {
    if (!reportedNaN_) {
      reportedNaN_ = true;
      Log::Warning("UI", "fill amount of '", gameObject().name(), "' is not a number; showing none");
    }
    amount = 0.f;
  }
  fillAmount_ = Clamp01(amount);
}

void Image::AppendTo(DrawList& list, const UiRect& pixels, float, const Color& tint) const {
  const Color c = color * tint;
  if (c.a <= 0.f || fillAmount_ <= 0.f || !Drawable(pixels)) return;
  UiQuad q;
  q.min = pixels.min;
  q.max = pixels.max;
  q.color = c;
  q.texture = sprite;
  q.fillAmount = fillAmount_;
  q.fillVertical = fillMethod == FillMethod::Vertical;
  list.AddUiQuad(q);
}


Vec2 Text::PreferredSize() const {
  const float size = std::isfinite(fontSize) ? fontSize : 0.f;
  return {EstimateTextWidth(text, size, bold), static_cast<float>(CountTextLines(text)) * size};
}

void Text::AppendTo(DrawList& list, const UiRect& pixels, float pixelsPerUnit, const Color& tint) const {
  const Color c = color * tint;
  if (text.empty() || c.a <= 0.f || !(fontSize >= 1.f) || !Drawable(pixels)) return;
  UiText t;
  t.text = text;
  t.min = pixels.min;
  t.max = pixels.max;
  t.pixelSize = fontSize * pixelsPerUnit;
  t.color = c;
  t.align = alignment;
  t.bold = bold;
  list.AddUiText(std::move(t));
}

}  // namespace bl
