// What the window draws for wrapped text agrees with the headless metrics the UI wraps by:
// each line's drawn width with its estimate, the block's height with lines x line height.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend/TextRasterizer_internal.h"
#include "platform/render/TextMetrics.h"

namespace bl::backend {
namespace {

// Columns [first, last] holding ink in rows [y0, y1).
std::pair<int, int> InkSpan(const std::vector<uint8_t>& rgba, int w, int y0, int y1) {
  int first = w, last = -1;
  for (int y = y0; y < y1; ++y)
    for (int x = 0; x < w; ++x)
      if (rgba[(size_t(y) * w + x) * 4 + 3] > 64) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
  return {first, last};
}

TEST(WrappedText, DrawnLinesFitTheWidthTheyWereWrappedTo) {
  TextRasterizer ttf;
  ASSERT_FALSE(ttf.UsingBitmapFont()) << "no UI font (fontconfig, fonts-dejavu-core)";
  const std::string text = "You need more coins to buy a new skin. Win a level or watch for a bonus!";
  std::vector<uint8_t> rgba;
  std::string wrapped;
  for (int px : {24, 40, 64})
    for (bool bold : {false, true})
      for (float lineWidths : {6.f, 9.f}) {
        const int lines = WrapText(text, lineWidths, bold, wrapped);
        ASSERT_GE(lines, 3);
        int w = 0, h = 0;
        ASSERT_TRUE(ttf.Rasterize(wrapped, px, bold, 0, rgba, w, h));
        const std::string what = std::to_string(px) + (bold ? " bold " : " ") + std::to_string(lineWidths);
        // The block is as tall as the UI reckons (its box for top or bottom alignment).
        EXPECT_NEAR(h, lines * px, 0.05 * lines * px + 2) << what;
        // The widest drawn line stays within the wrap width, give or take the estimate's error.
        EXPECT_LE(w, lineWidths * px * 1.04f + 2) << what;
        // Line by line, left aligned: ink ends where the estimate says.
        size_t at = 0;
        for (int i = 0; i < lines; ++i) {
          const size_t end = std::min(wrapped.find('\n', at), wrapped.size());
          const std::string line = wrapped.substr(at, end - at);
          at = end + 1;
          const auto [first, last] = InkSpan(rgba, w, h * i / lines + h / (4 * lines), h * (i + 1) / lines - h / (4 * lines));
          if (line.empty()) continue;
          const float estimate = EstimateTextWidth(line, float(px), bold);
          EXPECT_NEAR(float(last + 1), estimate, 0.06f * estimate + 3) << what << " line '" << line << "'";
          EXPECT_LE(first, px / 6 + 1) << what << " line '" << line << "'";
        }
      }
}

}  // namespace
}  // namespace bl::backend
