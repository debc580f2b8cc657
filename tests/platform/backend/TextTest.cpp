/*
 * Checks that the headless text metrics, the font rasterizer and the built-in bitmap font agree
 * with one another. The metrics tests compare estimated widths with the widths that Rasterize
 * really draws, over several strings, weights and sizes. The rasterizer tests read the RGBA buffer
 * directly, four bytes per pixel with alpha last, to find where ink lands. The fallback test
 * starts from font paths that do not exist and measures the result against the bitmap cell
 * constants.
 */
#include <gtest/gtest.h>

#include "platform/backend/BitmapFont_internal.h"
#include "platform/backend/TextRasterizer_internal.h"
#include "platform/core/Log.h"
#include "platform/render/TextMetrics.h"

namespace bl::backend {
namespace {

// Counts columns with at least one pixel of non-zero alpha. The inner loop stops at the first ink,
// so a column adds at most 1. The buffer must hold w * h * 4 bytes.
int InkedColumns(const std::vector<uint8_t>& rgba, int w, int h) {
  int cols = 0;
  for (int x = 0; x < w; ++x) {
    bool ink = false;
    for (int y = 0; y < h && !ink; ++y) ink = rgba[(size_t(y) * w + x) * 4 + 3] > 0;
    cols += ink;
  }
  return cols;
}

TEST(TextMetrics, EstimateMatchesTheDrawnWidth) {
  TextRasterizer ttf;
  ASSERT_FALSE(ttf.UsingBitmapFont()) << "no UI font (fontconfig, fonts-dejavu-core)";
  std::vector<uint8_t> rgba;
  for (const char* s : {"Hello World 123", "COINS: 4,560", "Tap to start", "iiiii", "WWWW"})
    for (bool bold : {false, true})
      for (int px : {16, 32, 64}) {
        int w = 0, h = 0;
        ASSERT_TRUE(ttf.Rasterize(s, px, bold, 0, rgba, w, h)) << s;
        EXPECT_NEAR(h, px, 1) << "line height of '" << s << "' at " << px;
        const float estimate = EstimateTextWidth(s, float(px), bold);
        // The allowance grows with the text: a line drawn 200 pixels wide may be estimated up to
        // 0.06 * 200 + 2 = 14 pixels off.
        EXPECT_NEAR(estimate, float(w), 0.06f * w + 2) << "'" << s << "' at " << px << (bold ? " bold" : "");
      }
}

TEST(TextMetrics, LinesAndNonAscii) {
  EXPECT_EQ(EstimateTextWidth("", 32), 0.f);
  // The widest line alone decides the width, wherever it stands in the text.
  EXPECT_FLOAT_EQ(EstimateTextWidth("ab\nabcd\nc", 32), EstimateTextWidth("abcd", 32));
  EXPECT_EQ(CountTextLines("a\nb\nc"), 3);
  EXPECT_EQ(CountTextLines(""), 1);
  // "é" is two bytes but one character.
  EXPECT_FLOAT_EQ(EstimateTextWidth("\xC3\xA9", 100), EstimateTextWidth("\xE2\x82\xAC", 100));
  EXPECT_GT(EstimateTextWidth("\xC3\xA9", 100), 30.f);
  EXPECT_FLOAT_EQ(EstimateTextWidth("abc", 64), 2 * EstimateTextWidth("abc", 32));
}

TEST(TextRasterizer, FindsBothFacesOfTheUiFontThroughFontconfig) {
  const UiFontFiles fonts = FindUiFonts();
  EXPECT_TRUE(fonts.exact) << fonts.regular;
  EXPECT_FALSE(fonts.bold.empty());
  EXPECT_NE(fonts.regular, fonts.bold) << "the bold face resolved to the regular file";
}

TEST(TextRasterizer, TtfAlignsLinesAndIsWhite) {
  TextRasterizer ttf;
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  ASSERT_TRUE(ttf.Rasterize("WIDE LINE\nx", 32, false, 2, rgba, w, h));
  EXPECT_GE(h, 60);  // two lines
  // The AND of three bytes is 255 only when each of them is, so one check covers red, green and
  // blue, in transparent pixels too.
  for (size_t i = 0; i < rgba.size(); i += 4) ASSERT_EQ(rgba[i] & rgba[i + 1] & rgba[i + 2], 255);
  // Right alignment: the short second line's ink sits at the right edge.
  int firstInk = w;
  // Scans only rows of the second line: with h = 64 it starts at row 40, while that line begins at
  // row 32.
  for (int y = h * 3 / 4 - 8; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (rgba[(size_t(y) * w + x) * 4 + 3] > 128) firstInk = std::min(firstInk, x);
  EXPECT_GT(firstInk, w / 2);
  EXPECT_FALSE(ttf.Rasterize("", 32, false, 0, rgba, w, h));
  EXPECT_FALSE(ttf.Rasterize("x", 0, false, 0, rgba, w, h));
}

TEST(TextRasterizer, MissingFontFallsBackToBitmapWithOneLogLine) {
  LogCapture log;
  TextRasterizer font("/nonexistent/Font.ttf", "/nonexistent/Font-Bold.ttf");
  EXPECT_TRUE(font.UsingBitmapFont());
  int backendLines = 0;
  for (const LogLine& l : log.Lines()) backendLines += l.tag == "BACKEND";
  EXPECT_EQ(backendLines, 1);

  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  ASSERT_TRUE(font.Rasterize("Ab1", 18, false, 0, rgba, w, h));
  // 18 px = scale 2 of the 9-pixel cell: three glyphs of 6 columns.
  EXPECT_EQ(w, 3 * kBitmapAdvance * 2);
  EXPECT_EQ(h, kBitmapLineHeight * 2);
  // At scale 2 the text is 36 columns wide, and more than 24 of them must hold ink.
  EXPECT_GT(InkedColumns(rgba, w, h), 3 * 4 * 2);

  // Lower case draws as capitals; unknown characters draw a box, not nothing.
  std::vector<uint8_t> upper;
  int w2 = 0, h2 = 0;
  ASSERT_TRUE(font.Rasterize("AB1", 18, false, 0, upper, w2, h2));
  EXPECT_EQ(rgba, upper);
  ASSERT_TRUE(font.Rasterize("~", 9, false, 0, rgba, w, h));
  // At 9 px the scale is 1, so one buffer column is one glyph column.
  EXPECT_EQ(InkedColumns(rgba, w, h), kBitmapGlyphWidth);
  // Multi-byte characters count once.
  ASSERT_TRUE(font.Rasterize("\xC3\xA9x", 9, false, 0, rgba, w, h));
  EXPECT_EQ(w, 2 * kBitmapAdvance);
}

TEST(BitmapFont, EveryPrintableAsciiCharacterHasInkExceptSpace) {
  for (char32_t c = 33; c < 127; ++c) {
    const uint8_t* rows = BitmapGlyph(c);
    int ink = 0;
    for (int r = 0; r < kBitmapGlyphHeight; ++r) ink += rows[r] != 0;
    EXPECT_GT(ink, 0) << char(c);
  }
  const uint8_t* space = BitmapGlyph(U' ');
  for (int r = 0; r < kBitmapGlyphHeight; ++r) EXPECT_EQ(space[r], 0);
  // Distinct glyphs for characters that are easy to mix up.
  auto same = [](char32_t a, char32_t b) { return std::equal(BitmapGlyph(a), BitmapGlyph(a) + 7, BitmapGlyph(b)); };
  EXPECT_FALSE(same(U'0', U'O'));
  EXPECT_FALSE(same(U'1', U'I'));
  EXPECT_FALSE(same(U'5', U'S'));
  EXPECT_FALSE(same(U'8', U'B'));
}

}  // namespace
}  // namespace bl::backend
