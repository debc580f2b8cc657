// Word wrap and explicit line breaks: where lines break, what the draw list gets, and that the
// label's headless size agrees with the lines it draws.
#include "platform/render/TextMetrics.h"
#include "tests/platform/ui/UiFixture.h"
#include "tests/support/AllocationCounter.h"

namespace bl::test {
namespace {

// Width of `s` in line heights.
float W(std::string_view s, bool bold = false) { return EstimateTextWidth(s, 1.f, bold); }

TEST(WrapText, BreaksAtSpacesThenCharacters) {
  struct Case {
    const char* text;
    float width;  // line heights
    const char* lines;
  };
  const float twoWords = W("Tap to");
  const Case cases[] = {
      {"Tap to start", 100.f, "Tap to start"},
      {"Tap to start", twoWords, "Tap to\nstart"},                 // exactly fits
      {"Tap to start", twoWords - 0.01f, "Tap\nto\nstart"},  // "to start" is wider
      {"Tap   to", W("Tap") + 0.05f, "Tap\nto"},                  // the spaces at a break go
      {"one\ntwo three", W("three"), "one\ntwo\nthree"},           // explicit breaks stay
      {"a\n\nb", 5.f, "a\n\nb"},                                   // so do empty lines
      {"LEVEL", W("LEV") + 0.01f, "LEV\nEL"},                      // a word wider than a line
      {"WW", 0.01f, "W\nW"},                                       // at least a character a line
      {"caf\xC3\xA9s", W("caf") + 0.05f, "caf\n\xC3\xA9s"},        // never inside a character
      {"trailing   ", W("trailing"), "trailing   "},              // ending spaces do not count
      {"no width", 0.f, "no width"},
      {"", 3.f, ""},
  };
  std::string out;
  for (const Case& c : cases) {
    const int lines = WrapText(c.text, c.width, false, out);
    EXPECT_EQ(out, c.lines) << "'" << c.text << "' at " << c.width;
    EXPECT_EQ(lines, CountTextLines(c.lines)) << c.text;
  }
  // Bold is wider: the same width breaks sooner.
  WrapText("Tap to start", twoWords, true, out);
  EXPECT_EQ(out, "Tap\nto\nstart");
}

TEST_F(UiTest, WrappedLabelDrawsTheLinesItMeasures) {
  RectTransform& rt = Rect("Warning", nullptr, {500, 400});
  Text& t = rt.gameObject().AddComponent<Text>();
  t.fontSize = 50;
  t.text = "You need more coins to buy a new skin";
  Frames(1);
  ASSERT_EQ(Drawn().uiTexts.size(), 1u);
  EXPECT_EQ(Drawn().uiTexts[0].text, t.text) << "without wordWrap one long line";

  t.wordWrap = true;
  Frames(1);
  const std::string shown = Drawn().uiTexts.at(0).text;
  EXPECT_EQ(shown, t.DisplayedText());
  EXPECT_GE(CountTextLines(shown), 2);
  // Every drawn line fits the rect; together they are what the label says it needs.
  size_t at = 0;
  while (at <= shown.size()) {
    const size_t end = std::min(shown.find('\n', at), shown.size());
    EXPECT_LE(EstimateTextWidth(shown.substr(at, end - at), 50.f), 500.f) << shown;
    at = end + 1;
  }
  const Vec2 need = t.PreferredSize(500);
  EXPECT_FLOAT_EQ(need.y, 50.f * CountTextLines(shown));
  EXPECT_LE(need.x, 500.f);
  // The breaks do not depend on the window: twice the pixels, the same lines.
  Window(1080, 1920);
  Frames(1);
  EXPECT_EQ(Drawn().uiTexts.at(0).text, shown);
  // Narrower rect, more lines.
  rt.sizeDelta.x = 250;
  Frames(1);
  EXPECT_GT(CountTextLines(Drawn().uiTexts.at(0).text), CountTextLines(shown));
}

TEST_F(UiTest, VerticalAlignmentPlacesTheLinesBox) {
  RectTransform& rt = Rect("Label", nullptr, {400, 400});
  Text& t = rt.gameObject().AddComponent<Text>();
  t.fontSize = 40;
  t.text = "one\ntwo";
  const UiRect px = rt.PixelRect();  // 200 x 200 window pixels; lines of 20
  struct Case {
    TextVerticalAlign align;
    float top, bottom;
  };
  const Case cases[] = {{TextVerticalAlign::Top, px.min.y, px.min.y + 40},
                        {TextVerticalAlign::Middle, px.min.y, px.max.y},
                        {TextVerticalAlign::Bottom, px.max.y - 40, px.max.y}};
  for (const Case& c : cases) {
    t.verticalAlignment = c.align;
    Frames(1);
    const UiText& d = Drawn().uiTexts.at(0);
    EXPECT_FLOAT_EQ(d.min.y, c.top) << int(c.align);
    EXPECT_FLOAT_EQ(d.max.y, c.bottom) << int(c.align);
    EXPECT_FLOAT_EQ(d.min.x, px.min.x);
    EXPECT_FLOAT_EQ(d.max.x, px.max.x);
  }
}

TEST_F(UiTest, WarmWrappedLabelWrapsOnceAndAllocatesNothingMore) {
  Text& t = Rect("Short", nullptr, {300, 300}).gameObject().AddComponent<Text>();
  t.wordWrap = true;
  t.fontSize = 40;
  t.text = "a b c d";  // short lines: the draw list's copy of the string needs no heap
  Frames(3);
  const long before = AllocationCount();
  Frames(10);
  EXPECT_EQ(AllocationCount() - before, 0);
}

}  // namespace
}  // namespace bl::test
