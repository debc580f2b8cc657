/*
 * Turns images and texts into quads and text entries on a DrawList, in window pixels with y down.
 * Image::AppendTo emits one quad, or has SliceQuads cut the rect into pieces that share the same
 * colour, texture and clip. Text measures and draws through Wrapped, whose one-entry cache spares
 * wrapping the same text again. Rects or sizes that are not finite or not positive are dropped
 * before anything reaches the list.
 */
#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/TextMetrics.h"
#include "platform/render/TextureLibrary.h"
#include "platform/ui/Image.h"
#include "platform/ui/SpriteLibrary.h"
#include "platform/ui/Text.h"

namespace bl {

namespace {
// Needs finite edges and a positive area; an inverted rect fails too.
bool Drawable(const UiRect& r) {
  return std::isfinite(r.min.x) && std::isfinite(r.min.y) && std::isfinite(r.max.x) && std::isfinite(r.max.y) &&
         r.max.x > r.min.x && r.max.y > r.min.y;
}
}  // namespace


void Image::SetSprite(std::string_view name) { sprite = SpriteLibrary::Find(name); }

void Image::SetFillAmount(float amount) {
  // NaN must be caught before the clamp, since comparisons with it settle nothing; the flag keeps
  // a value set repeatedly to one log line.
  if (std::isnan(amount)) {
    if (!reportedNaN_) {
      reportedNaN_ = true;
      Log::Warning("UI", "fill amount of '", gameObject().name(), "' is not a number; showing none");
    }
    amount = 0.f;
  }
  fillAmount_ = Clamp01(amount);
}

void Image::AppendTo(DrawList& list, const UiRect& pixels, float pixelsPerUnit, const Color& tint) const {
  const Color c = color * tint;
  if (c.a <= 0.f || fillAmount_ <= 0.f || !Drawable(pixels)) return;
  UiQuad q;
  q.min = pixels.min;
  q.max = pixels.max;
  q.color = c;
  q.texture = sprite;
  // The bitmap is needed only for its pixel size, which turns borders into UVs. Without one, a
  // sliced image takes the single-quad path below.
  const Bitmap* bitmap = type == ImageType::Sliced && sprite != 0 && Engine::Exists() ? TextureLibrary::Store().Get(sprite)
                                                                                     : nullptr;
  if (!bitmap || bitmap->width <= 0 || bitmap->height <= 0) {
    q.fillAmount = fillAmount_;
    q.fillVertical = fillMethod == FillMethod::Vertical;
    list.AddUiQuad(q);
    return;
  }
  // A partial fill clips every piece at the fill edge.
  if (fillAmount_ < 1.f) {
    // Vertical fill rises from the bottom, so the top clip edge moves: a rect from y 100 to 300 at
    // 0.25 is clipped at 300 - 200 x 0.25 = 250.
    if (fillMethod == FillMethod::Vertical) q.clipMin.y = pixels.max.y - (pixels.max.y - pixels.min.y) * fillAmount_;
    else q.clipMax.x = pixels.min.x + (pixels.max.x - pixels.min.x) * fillAmount_;
  }
  const float multiplier = std::isfinite(pixelsPerUnitMultiplier) ? std::max(pixelsPerUnitMultiplier, 0.f) : 1.f;
  UiQuad pieces[9];
  const int n = SliceQuads(pixels, {static_cast<float>(bitmap->width), static_cast<float>(bitmap->height)}, border,
                           multiplier * pixelsPerUnit, fillCenter, pieces);
  for (int i = 0; i < n; ++i) {
    UiQuad& piece = pieces[i];
    piece.color = c;
    piece.texture = sprite;
    piece.clipMin = q.clipMin;
    piece.clipMax = q.clipMax;
    list.AddUiQuad(piece);
  }
}

// Works in two spaces: l, r, t and b stay in sprite pixels for the UVs, while sl, sr, st and sb
// are their sizes on screen. `out` must have room for nine quads, and pieces are written without
// gaps from index 0.
int Image::SliceQuads(const UiRect& pixels, Vec2 spriteSize, Vec4 border, float borderScale, bool fillCenter,
                      UiQuad out[9]) {
  if (!(spriteSize.x > 0.f && spriteSize.y > 0.f) || !Drawable(pixels)) return 0;
  auto clean = [](float v) { return std::isfinite(v) ? std::max(v, 0.f) : 0.f; };
  // left, bottom, right, top in sprite pixels; opposite borders together fit the sprite.
  float l = clean(border.x), b = clean(border.y), r = clean(border.z), t = clean(border.w);
  // Borders 30 and 50 on a sprite 40 wide get k = 0.5 and become 15 and 25, so the left and right
  // UV cuts meet instead of crossing.
  if (l + r > spriteSize.x) {
    const float k = spriteSize.x / (l + r);
    l *= k;
    r *= k;
  }
  if (t + b > spriteSize.y) {
    const float k = spriteSize.y / (t + b);
    t *= k;
    b *= k;
  }
  const float scale = std::isfinite(borderScale) ? std::max(borderScale, 0.f) : 0.f;
  const Vec2 size = pixels.Size();
  // On screen, shrunk together when the rect is smaller than two borders.
  float sl = l * scale, sr = r * scale, st = t * scale, sb = b * scale;
  // Two 20-pixel borders in a rect 30 wide shrink to 15 each, leaving the middle column no width.
  // The UVs keep the full borders, so corners are squeezed, not cropped.
  if (sl + sr > size.x) {
    const float k = size.x / (sl + sr);
    sl *= k;
    sr *= k;
  }
  if (st + sb > size.y) {
    const float k = size.y / (st + sb);
    st *= k;
    sb *= k;
  }
  const float xs[4] = {pixels.min.x, pixels.min.x + sl, pixels.max.x - sr, pixels.max.x};
  const float ys[4] = {pixels.min.y, pixels.min.y + st, pixels.max.y - sb, pixels.max.y};  // y down
  const float us[4] = {0.f, l / spriteSize.x, 1.f - r / spriteSize.x, 1.f};
  const float vs[4] = {0.f, t / spriteSize.y, 1.f - b / spriteSize.y, 1.f};  // v down, as rows are
  int n = 0;
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      if (row == 1 && col == 1 && !fillCenter) continue;
      // Drops columns and rows without extent, such as those of a zero border, so the index n can
      // fall behind row and col.
      if (!(xs[col + 1] > xs[col] && ys[row + 1] > ys[row])) continue;
      UiQuad& q = out[n++];
      q = UiQuad{};
      q.min = {xs[col], ys[row]};
      q.max = {xs[col + 1], ys[row + 1]};
      q.uvMin = {us[col], vs[row]};
      q.uvMax = {us[col + 1], vs[row + 1]};
    }
  return n;
}

Vec2 Text::PreferredSize() const {
  const float size = std::isfinite(fontSize) ? fontSize : 0.f;
  return {EstimateTextWidth(text, size, bold), static_cast<float>(CountTextLines(text)) * size};
}

// Measures the text as wrapped to `width` canvas units; the returned width is that of the wrapped
// lines, not the argument.
Vec2 Text::PreferredSize(float width) const {
  const float size = std::isfinite(fontSize) ? fontSize : 0.f;
  if (!(size > 0.f)) return Vec2{0};
  const std::string& lines = Wrapped(width / size);
  return {EstimateTextWidth(lines, size, bold), static_cast<float>(CountTextLines(lines)) * size};
}

std::string Text::DisplayedText() const {
  if (!wordWrap || !(fontSize > 0.f)) return text;
  const RectTransform* rt = gameObject().GetComponent<RectTransform>();
  if (!rt) return text;
  return Wrapped(rt->LayoutSize().x / fontSize);
}

// Width is counted in font sizes, so 200 units at size 20 and 400 pixels at size 40 both ask for
// 10 and share one result. The returned reference points into the cache: a later call with another
// width, text or weight overwrites it. Callers alternating between two widths wrap anew each time.
const std::string& Text::Wrapped(float widthInLines) const {
  WrapCache& c = wrap_.get();
  if (c.widthInLines != widthInLines || c.bold != bold || c.source != text) {
    c.source = text;
    c.widthInLines = widthInLines;
    c.bold = bold;
    WrapText(text, widthInLines, bold, c.wrapped);
  }
  return c.wrapped;
}

void Text::AppendTo(DrawList& list, const UiRect& pixels, float pixelsPerUnit, const Color& tint) const {
  const Color c = color * tint;
  if (text.empty() || c.a <= 0.f || !(fontSize >= 1.f) || !Drawable(pixels)) return;
  UiText t;
  t.pixelSize = fontSize * pixelsPerUnit;
  // Both branches are existing strings, so `shown` refers to one without a copy and must be used
  // before Wrapped runs again.
  const std::string& shown = wordWrap && t.pixelSize > 0.f ? Wrapped(pixels.Size().x / t.pixelSize) : text;
  t.text = shown;
  t.min = pixels.min;
  t.max = pixels.max;
  // The backend centres the lines in their box: a box as tall as the lines puts them at the top
  // or the bottom of the rect.
  if (verticalAlignment != TextVerticalAlign::Middle) {
    // Two lines of 20 pixels in a rect from y 100 to 200 give a box of 100 to 140 for Top and 160
    // to 200 for Bottom. Text taller than the rect runs past the opposite edge.
    const float height = static_cast<float>(CountTextLines(shown)) * t.pixelSize;
    if (verticalAlignment == TextVerticalAlign::Top) t.max.y = t.min.y + height;
    else t.min.y = t.max.y - height;
  }
  t.color = c;
  t.align = alignment;
  t.bold = bold;
  list.AddUiText(std::move(t));
}

}  // namespace bl
