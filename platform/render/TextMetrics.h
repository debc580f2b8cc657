#pragma once
// Text width without a window, for UI layout in headless runs and tests. The advances are the
// UI font's own (DejaVu Sans, regular and bold), so an estimate is within a few percent of what
// the window backend draws; kerning is ignored. `pixelSize` is the line height, as in UiText.
#include <algorithm>
#include <cstdint>
#include <string>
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

// Advance of one character (its lead byte; continuation bytes give 0), thousandths of a line.
inline uint32_t CharAdvance(unsigned char c, bool bold) {
  using namespace text_metrics_detail;
  if (c >= 32 && c < 127) return (bold ? kBold : kRegular)[c - 32];
  if (c >= 0xC0) return bold ? kOtherBold : kOtherRegular;
  return 0;
}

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

// Breaks `utf8` into lines no wider than `maxWidth` (in line heights: width / pixelSize) into
// `out` ('\n' between lines; `out`'s capacity is kept). Explicit '\n' always break. A line breaks
// at its last space that fits, the spaces at the break dropped; a word wider than a whole line
// breaks between characters (at least one per line). Spaces ending a line do not count towards
// its width. A width of 0 or less (or NaN) keeps only the explicit breaks. Returns the line count.
inline int WrapText(std::string_view utf8, float maxWidth, bool bold, std::string& out) {
  out.clear();
  if (!(maxWidth > 0.f)) {
    out.assign(utf8);
    return CountTextLines(utf8);
  }
  const auto limit = static_cast<uint32_t>(std::min(maxWidth * 1000.f, 4.0e9f));
  int lines = 1;
  size_t at = 0;
  while (true) {
    size_t end = utf8.find('\n', at);
    if (end == std::string_view::npos) end = utf8.size();
    // One paragraph [at, end): emit lines from `start`.
    size_t start = at;
    while (true) {
      uint32_t width = 0;
      size_t i = start, lastSpace = std::string_view::npos;
      size_t fitEnd = start;  // end of the longest prefix that fits, on a character boundary
      bool overflow = false;
      while (i < end) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        size_t next = i + 1;
        while (next < end && (static_cast<unsigned char>(utf8[next]) & 0xC0) == 0x80) ++next;
        if (c == ' ') {
          if (fitEnd > start) lastSpace = i;  // a break needs a word before it
        } else if (width + CharAdvance(c, bold) > limit && fitEnd > start) {
          overflow = true;
          break;
        }
        width += CharAdvance(c, bold);
        i = next;
        if (c != ' ') fitEnd = i;
      }
      if (!overflow) {
        out.append(utf8.substr(start, end - start));
        break;
      }
      size_t lineEnd = fitEnd, resume = fitEnd;
      if (lastSpace != std::string_view::npos) {
        lineEnd = lastSpace;
        resume = lastSpace;
      }
      // Drop the spaces at the break, on both sides.
      while (lineEnd > start && utf8[lineEnd - 1] == ' ') --lineEnd;
      while (resume < end && utf8[resume] == ' ') ++resume;
      out.append(utf8.substr(start, lineEnd - start));
      if (resume >= end) break;
      out.push_back('\n');
      ++lines;
      start = resume;
    }
    if (end >= utf8.size()) break;
    out.push_back('\n');
    ++lines;
    at = end + 1;
  }
  return lines;
}

}  // namespace bl
