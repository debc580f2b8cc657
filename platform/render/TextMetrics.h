#pragma once
// Text width without a window, for UI layout in headless runs and tests. The advances are the
// UI font's own (DejaVu Sans, regular and bold), so an estimate is within a few percent of what
// the window backend draws; kerning is ignored. `pixelSize` is the line height, as in UiText.
#include <algorithm>
#include <cstdint>
#include <string_view>

namespace bl {

namespace text_metrics_detail {
// Advance of ASCII 32..126 in thousandths of the line height.
inline constexpr uint16_t kRegular[95] = {
    273, 344, 395, 719, 546, 815, 670, 236, 335, 335, 429, 719, 273, 310, 273, 289,  //
    546, 546, 546, 546, 546, 546, 546, 546, 546, 546, 289, 289, 719, 719, 719, 456,  //
    858, 587, 589, 599, 661, 542, 494, 665, 645, 253, 253, 563, 478, 741, 642, 676,  //
    518, 676, 597, 545, 524, 628, 587, 849, 588, 524, 588, 335, 289, 335, 719, 429,  //
    429, 526, 545, 472, 545, 528, 302, 545, 544, 239, 239, 497, 239, 836, 544, 525,  //
    545, 545, 353, 447, 336, 544, 508, 702, 508, 508, 451, 546, 289, 546, 719};
inline constexpr uint16_t kBold[95] = {
    299, 391, 447, 719, 597, 860, 748, 263, 392, 392, 449, 719, 326, 356, 326, 313,  //
    597, 597, 597, 597, 597, 597, 597, 597, 597, 597, 343, 343, 719, 719, 719, 498,  //
    858, 664, 654, 630, 712, 586, 586, 705, 718, 319, 319, 665, 547, 854, 718, 730,  //
    629, 730, 661, 618, 585, 697, 664, 947, 662, 621, 622, 392, 313, 392, 719, 429,  //
    429, 579, 615, 509, 615, 582, 373, 615, 611, 294, 294, 571, 294, 894, 611, 590,  //
    615, 615, 423, 511, 410, 611, 560, 793, 554, 560, 500, 611, 313, 611, 719};
// Anything outside ASCII (accents, symbols) is counted as a typical capital.
inline constexpr uint16_t kOtherRegular = 620;
inline constexpr uint16_t kOtherBold = 680;
}  // namespace text_metrics_detail

// Width in pixels of the widest line of `utf8` ('\n' separates lines) at line height `pixelSize`.
inline float EstimateTextWidth(std::string_view utf8, float pixelSize, bool bold = false) {
  using namespace text_metrics_detail;
  const uint16_t* table = bold ? kBold : kRegular;
  const uint32_t other = bold ? kOtherBold : kOtherRegular;
  uint32_t line = 0, widest = 0;
  for (unsigned char c : utf8) {
    if (c == '\n') {
      widest = std::max(widest, line);
      line = 0;
    } else if (c >= 32 && c < 127) {
      line += table[c - 32];
    } else if (c >= 0xC0) {  // lead byte of a multi-byte character; continuation bytes add nothing
      line += other;
    }
  }
  widest = std::max(widest, line);
  return static_cast<float>(widest) * pixelSize / 1000.f;
}

// Number of text lines (at least 1), for box heights: lines * pixelSize.
inline int CountTextLines(std::string_view utf8) {
  return 1 + static_cast<int>(std::count(utf8.begin(), utf8.end(), '\n'));
}

}  // namespace bl
