#pragma once
// Turns a string into a white-on-transparent RGBA image (the renderer tints it), with SDL2_ttf
// and the UI font, or with the built-in bitmap font when the font files cannot be opened.
// Needs no window.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct _TTF_Font;

namespace bl::backend {

// The UI font's family; TextMetrics' width estimates are measured from it.
inline constexpr const char* kUiFontFamily = "DejaVu Sans";

// The files of the UI font's regular and bold faces as fontconfig resolves them. When the family
// is not installed these are fontconfig's nearest faces (`exact` false); empty when fontconfig
// knows no font at all.
struct UiFontFiles {
  std::string regular;
  std::string bold;
  bool exact = false;
};
UiFontFiles FindUiFonts();

class TextRasterizer {
 public:
  // The UI font, found through fontconfig (a stand-in face logs one line).
  TextRasterizer();
  // Opens the fonts; a missing or broken font logs one line and switches to the bitmap font
  // (a missing bold face alone falls back to the regular one).
  TextRasterizer(const std::string& regularPath, const std::string& boldPath);
  ~TextRasterizer();
  TextRasterizer(const TextRasterizer&) = delete;
  TextRasterizer& operator=(const TextRasterizer&) = delete;

  bool UsingBitmapFont() const { return regular_ == nullptr; }

  // Renders `text` with line height `pixelSize` into `rgba` (resized, capacity kept); lines
  // split at '\n' and are aligned by `align` (0 left, 1 centre, 2 right) within the image.
  // False for empty text or a rendering failure (logged once).
  bool Rasterize(std::string_view text, int pixelSize, bool bold, int align, std::vector<uint8_t>& rgba,
                 int& width, int& height);

 private:
  void Open(const std::string& regularPath, const std::string& boldPath);
  bool RasterizeTtf(std::string_view text, int pixelSize, bool bold, int align, std::vector<uint8_t>& rgba,
                    int& width, int& height);
  bool RasterizeBitmap(std::string_view text, int pixelSize, int align, std::vector<uint8_t>& rgba, int& width,
                       int& height);

  _TTF_Font* regular_ = nullptr;
  _TTF_Font* bold_ = nullptr;
  float pointsPerPixel_ = 1.f;  // point size that gives a line height of one pixel
  bool ttfStarted_ = false;
  bool reportedFailure_ = false;
  std::string scratch_;  // NUL-terminated copy of the text for SDL_ttf
};

}  // namespace bl::backend
