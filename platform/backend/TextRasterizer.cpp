/*
 * Finds the UI font files, opens them once and draws each requested string into an RGBA buffer
 * whose colour is white and whose alpha is the glyph coverage. Both constructors end in Open,
 * which decides the path for the object's life: a non-null regular_ sends Rasterize to
 * RasterizeTtf, a null one to RasterizeBitmap. The two paths share the output format, the align
 * codes and the line breaks at '\n', so callers need not know which one ran. Open also measures
 * the font so that callers can ask for a line height in pixels while SDL_ttf works in points.
 */
#include "platform/backend/TextRasterizer_internal.h"

#include <SDL.h>
#include <SDL_ttf.h>
#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/backend/BitmapFont_internal.h"
#include "platform/core/Log.h"

namespace bl::backend {

namespace {
constexpr int kMaxPixelSize = 512;  // keeps a runaway size from asking for a giant surface

#ifndef __EMSCRIPTEN__
// The file of the best match for the UI family at `weight`, and whether it is that family.
std::pair<std::string, bool> MatchUiFont(int weight) {
  // Starts as "no file, not the family", which is also what a failed match returns.
  std::pair<std::string, bool> found{std::string(), false};
  FcPattern* want = FcPatternCreate();
  FcPatternAddString(want, FC_FAMILY, reinterpret_cast<const FcChar8*>(kUiFontFamily));
  FcPatternAddInteger(want, FC_WEIGHT, weight);
  FcPatternAddInteger(want, FC_SLANT, FC_SLANT_ROMAN);
  // Fontconfig wants the configuration's rules and then the defaults applied to a pattern before
  // FcFontMatch; without them the match can be wrong.
  FcConfigSubstitute(nullptr, want, FcMatchPattern);
  FcDefaultSubstitute(want);
  FcResult result = FcResultNoMatch;
  // FcFontMatch returns the nearest face even when the family is absent, so getting a match does
  // not prove that the wanted font is installed. The family name is compared below for that.
  if (FcPattern* match = FcFontMatch(nullptr, want, &result)) {
    FcChar8* file = nullptr;
    FcChar8* family = nullptr;
    // The strings that FcPatternGetString hands out belong to `match`. The path is copied into a
    // std::string and the family compared before the pattern is destroyed.
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
      found.first = reinterpret_cast<const char*>(file);
    found.second = FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch && family &&
                   std::strcmp(reinterpret_cast<const char*>(family), kUiFontFamily) == 0;
    FcPatternDestroy(match);
  }
  FcPatternDestroy(want);
  return found;
}
#endif
}  // namespace

#ifdef __EMSCRIPTEN__
// The page packs the two faces at the paths a desktop Debian install has them (cmake/Web.cmake).
UiFontFiles FindUiFonts() {
  return {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
          true};
}
#else
UiFontFiles FindUiFonts() {
  UiFontFiles files;
  // Empty paths make Open choose the bitmap font, so a failing fontconfig does not stop text from
  // being drawn.
  if (!FcInit()) return files;
  auto [regular, exact] = MatchUiFont(FC_WEIGHT_REGULAR);
  files.regular = std::move(regular);
  // Only the regular face decides `exact`; whether the bold match is of the same family is not
  // kept.
  files.exact = exact;
  files.bold = MatchUiFont(FC_WEIGHT_BOLD).first;
  // Nothing else in the game asks fontconfig; its configuration is not kept for the run.
  FcFini();
  return files;
}
#endif

TextRasterizer::TextRasterizer() {
  const UiFontFiles fonts = FindUiFonts();
  Open(fonts.regular, fonts.bold);
  if (regular_ && !fonts.exact)
    Log::Warning("BACKEND", kUiFontFamily, " is not installed, using ", fonts.regular, " (text may not fit its boxes)");
}

TextRasterizer::TextRasterizer(const std::string& regularPath, const std::string& boldPath) {
  Open(regularPath, boldPath);
}

// Each early return leaves regular_ null, and that alone selects the bitmap font.
void TextRasterizer::Open(const std::string& regularPath, const std::string& boldPath) {
  if (regularPath.empty()) {
    Log::Warning("BACKEND", "no UI font found through fontconfig, using the built-in bitmap font");
    return;
  }
  if (TTF_Init() != 0) {
    Log::Warning("BACKEND", "SDL_ttf unavailable (", TTF_GetError(), "), using the built-in bitmap font");
    return;
  }
  // Set before the fonts are opened, so the destructor balances TTF_Init even when no font opens.
  ttfStarted_ = true;
  // The size of 100 points serves only the measurement below; RasterizeTtf sets the real size
  // before each rendering.
  regular_ = TTF_OpenFont(regularPath.c_str(), 100);
  if (!regular_) {
    Log::Warning("BACKEND", "font ", regularPath, " not found, using the built-in bitmap font");
    return;
  }
  bold_ = TTF_OpenFont(boldPath.c_str(), 100);
  if (!bold_) Log::Warning("BACKEND", "font ", boldPath, " not found, bold text uses the regular face");
  // UiText::pixelSize is a line height; fonts are opened by point size.
  const int height = std::max(1, TTF_FontHeight(regular_));
  pointsPerPixel_ = 100.f / static_cast<float>(height);
}

TextRasterizer::~TextRasterizer() {
  // Fonts have to be closed while SDL_ttf is still running, so TTF_Quit comes last.
  if (bold_) TTF_CloseFont(bold_);
  if (regular_) TTF_CloseFont(regular_);
  if (ttfStarted_) TTF_Quit();
}

bool TextRasterizer::Rasterize(std::string_view text, int pixelSize, bool bold, int align,
                               std::vector<uint8_t>& rgba, int& width, int& height) {
  if (text.empty() || pixelSize <= 0) return false;
  // Larger requests are drawn at the cap, so the returned height can be smaller than the caller
  // asked for.
  pixelSize = std::min(pixelSize, kMaxPixelSize);
  if (regular_) return RasterizeTtf(text, pixelSize, bold, align, rgba, width, height);
  return RasterizeBitmap(text, pixelSize, align, rgba, width, height);
}

bool TextRasterizer::RasterizeTtf(std::string_view text, int pixelSize, bool bold, int align,
                                  std::vector<uint8_t>& rgba, int& width, int& height) {
  TTF_Font* font = bold && bold_ ? bold_ : regular_;
  // Rounding can make the line height differ slightly from pixelSize; callers should use the
  // returned width and height. At least 1 point is asked for, since a tiny pixelSize could round
  // to 0.
  const int points = std::max(1, static_cast<int>(std::lround(pixelSize * pointsPerPixel_)));
  TTF_SetFontSize(font, points);
  // Size and alignment stay set on the shared font object, so both are set anew on each call. The
  // alignment matters only to the wrapped rendering below.
  TTF_SetFontWrappedAlign(font, align == 1 ? TTF_WRAPPED_ALIGN_CENTER
                                : align == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                             : TTF_WRAPPED_ALIGN_LEFT);
  scratch_.assign(text);
  const SDL_Color white{255, 255, 255, 255};
  // Wrap length 0 breaks lines only at '\n'.
  SDL_Surface* s = scratch_.find('\n') == std::string::npos
                       ? TTF_RenderUTF8_Blended(font, scratch_.c_str(), white)
                       : TTF_RenderUTF8_Blended_Wrapped(font, scratch_.c_str(), white, 0);
  if (!s) {
    // Text may be rendered again and again, so only the first failure of this object is logged.
    if (!reportedFailure_) {
      reportedFailure_ = true;
      Log::Warning("BACKEND", "cannot render text '", text, "': ", TTF_GetError());
    }
    return false;
  }
  SDL_Surface* converted = s;
  // The loop below reads each pixel as a 32-bit value with alpha in the top byte, which holds only
  // for ARGB8888.
  if (s->format->format != SDL_PIXELFORMAT_ARGB8888) converted = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  bool ok = converted != nullptr;
  if (ok) {
    width = converted->w;
    height = converted->h;
    rgba.resize(static_cast<size_t>(width) * height * 4);
    SDL_LockSurface(converted);
    for (int y = 0; y < height; ++y) {
      // Surface rows can be padded, so the source advances by pitch while the tightly packed
      // output advances by width * 4.
      const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(converted->pixels) +
                                                          static_cast<size_t>(y) * converted->pitch);
      uint8_t* out = rgba.data() + static_cast<size_t>(y) * width * 4;
      for (int x = 0; x < width; ++x) {
        // Blended text is white with coverage in alpha; keep only the coverage.
        out[x * 4 + 0] = out[x * 4 + 1] = out[x * 4 + 2] = 255;
        out[x * 4 + 3] = static_cast<uint8_t>(row[x] >> 24);
      }
    }
    SDL_UnlockSurface(converted);
  }
  // `converted` is either `s` itself or a second surface; the test keeps `s` from being freed
  // twice.
  if (converted != s && converted) SDL_FreeSurface(converted);
  SDL_FreeSurface(s);
  return ok && width > 0 && height > 0;
}

bool TextRasterizer::RasterizeBitmap(std::string_view text, int pixelSize, int align, std::vector<uint8_t>& rgba,
                                     int& width, int& height) {
  // Whole-pixel scale keeps the bitmap crisp.
  const int scale = std::max(1, static_cast<int>(std::lround(static_cast<float>(pixelSize) / kBitmapLineHeight)));
  // This pass finds the image size: one line more than there are '\n' characters, and the longest
  // line in code points.
  int lines = 1, longest = 0, current = 0;
  for (char c : text) {
    if (c == '\n') {
      ++lines;
      current = 0;
    } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {  // count code points, not bytes
      longest = std::max(longest, ++current);
    }
  }
  // Text made only of line breaks has nothing to draw; the outputs are still untouched here.
  if (longest == 0) return false;
  width = longest * kBitmapAdvance * scale;
  height = lines * kBitmapLineHeight * scale;
  rgba.assign(static_cast<size_t>(width) * height * 4, 0);
  // Colour is white even where alpha stays 0, as in the TTF path; the glyph loop then writes only
  // alpha.
  for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = rgba[i + 1] = rgba[i + 2] = 255;

  // Second pass, splitting the text exactly as the first one counted it. A trailing '\n' gives a
  // last line that starts at text.size(), where substr is still valid and returns an empty view.
  size_t at = 0;
  for (int line = 0; line < lines; ++line) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view s = text.substr(at, end - at);
    int count = 0;
    for (char c : s)
      if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    const int lineWidth = count * kBitmapAdvance * scale;
    // The spare width goes half to the left for centred lines and wholly to the left for
    // right-aligned ones.
    int penX = align == 1 ? (width - lineWidth) / 2 : align == 2 ? width - lineWidth : 0;
    // The added 1 leaves one font pixel, `scale` image pixels, free above the glyphs of each line.
    const int top = (line * kBitmapLineHeight + 1) * scale;
    for (char ch : s) {
      const auto c = static_cast<unsigned char>(ch);
      // Must skip the same bytes as the counting above, or the pen would run past the measured
      // width. In "é", bytes C3 A9, C3 draws one replacement glyph and A9 is skipped.
      if ((c & 0xC0) == 0x80) continue;
      const uint8_t* rows = BitmapGlyph(c < 0x80 ? static_cast<char32_t>(c) : U'\uFFFD');
      for (int gy = 0; gy < kBitmapGlyphHeight; ++gy)
        for (int gx = 0; gx < kBitmapGlyphWidth; ++gx) {
          // Bit 4 of a row is the leftmost column: gx 0 tests bit 4 and gx 4 tests bit 0.
          if (!(rows[gy] & (1u << (4 - gx)))) continue;
          // Each set font pixel becomes a square of scale by scale image pixels.
          for (int sy = 0; sy < scale; ++sy)
            for (int sx = 0; sx < scale; ++sx) {
              const int x = penX + gx * scale + sx, y = top + gy * scale + sy;
              rgba[(static_cast<size_t>(y) * width + x) * 4 + 3] = 255;
            }
        }
      penX += kBitmapAdvance * scale;
    }
    at = end + 1;
  }
  return true;
}

}  // namespace bl::backend
