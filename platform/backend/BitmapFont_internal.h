#pragma once
// The fallback font used when the UI font files are missing: 5 x 7 pixel capitals, digits and
// common punctuation (lower case is drawn as capitals, anything else as a box).
#include <cstdint>

namespace bl::backend {

inline constexpr int kBitmapGlyphWidth = 5;
inline constexpr int kBitmapGlyphHeight = 7;
inline constexpr int kBitmapAdvance = 6;     // glyph + one column of spacing
inline constexpr int kBitmapLineHeight = 9;  // glyph + one row above and below

// Row bits of `c`, top row first; bit 4 is the leftmost column.
const uint8_t* BitmapGlyph(char32_t c);

}  // namespace bl::backend
