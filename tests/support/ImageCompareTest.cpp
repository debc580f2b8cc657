#include "tests/support/ImageCompare.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>

namespace bl::test {
namespace {

Image Filled(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  Image im{w, h, std::vector<uint8_t>(size_t(w) * h * 4)};
  for (size_t i = 0; i < im.rgba.size(); i += 4) {
    im.rgba[i] = r;
    im.rgba[i + 1] = g;
    im.rgba[i + 2] = b;
    im.rgba[i + 3] = 255;
  }
  return im;
}

// Every byte different from its neighbours, so each row filter has real work to undo.
Image Noise(int w, int h) {
  Image im{w, h, std::vector<uint8_t>(size_t(w) * h * 4)};
  uint32_t s = 12345;
  for (uint8_t& v : im.rgba) v = static_cast<uint8_t>((s = s * 1103515245u + 12345u) >> 16);
  return im;
}

uint8_t* Px(Image& im, int x, int y) { return &im.rgba[(size_t(y) * im.width + x) * 4]; }

// A 3x2 RGB picture written by another encoder: red, green, blue over (10,20,30), (200,100,50), white.
const std::vector<uint8_t> kForeignRgb = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00,
    0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x08, 0x02, 0x00, 0x00, 0x00, 0x12, 0x16, 0xf1, 0x4d, 0x00,
    0x00, 0x00, 0x18, 0x49, 0x44, 0x41, 0x54, 0x08, 0xd7, 0x63, 0xf8, 0xcf, 0xc0, 0xc0, 0x00, 0xc1, 0x5c,
    0x22, 0x72, 0x27, 0x52, 0x8c, 0xfe, 0xff, 0xff, 0x0f, 0x00, 0x3c, 0x19, 0x07, 0x95, 0x3b, 0x35, 0xde,
    0x01, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

TEST(Png, ReadsAnotherEncodersRgbIntoOpaqueRgba) {
  Image im;
  std::string error;
  ASSERT_TRUE(DecodePng(kForeignRgb, im, error)) << error;
  ASSERT_EQ(im.width, 3);
  ASSERT_EQ(im.height, 2);
  const std::vector<uint8_t> expected = {255, 0,   0,   255, 0,   255, 0,  255, 0,   0,   255, 255,
                                         10,  20,  30,  255, 200, 100, 50, 255, 255, 255, 255, 255};
  EXPECT_EQ(im.rgba, expected);
}

TEST(Png, EveryRowFilterSurvivesTheRoundTrip) {
  struct Case {
    int w, h, filter;
  };
  for (const Case c : {Case{1, 1, -1}, Case{5, 3, 0}, Case{5, 3, 1}, Case{5, 3, 2}, Case{5, 3, 3}, Case{5, 3, 4},
                       Case{37, 11, -1}}) {
    const Image in = Noise(c.w, c.h);
    Image out;
    std::string error;
    ASSERT_TRUE(DecodePng(EncodePng(in, c.filter), out, error)) << "filter " << c.filter << ": " << error;
    EXPECT_EQ(out.width, c.w);
    EXPECT_EQ(out.rgba, in.rgba) << c.w << "x" << c.h << " filter " << c.filter;
  }
}

TEST(Png, FlatPicturesCompressWell) {
  // A screen of flat colour must not cost its raw size in the source tree.
  EXPECT_LT(EncodePng(Filled(540, 960, 40, 90, 160)).size(), 20000u);
}

TEST(Png, DamagedFilesAreRefusedWithTheReason) {
  const std::vector<uint8_t> good = EncodePng(Noise(4, 4));
  auto patched = [&](size_t at, uint8_t value) {
    std::vector<uint8_t> b = good;
    b[at] = value;
    return b;
  };
  // IHDR data starts at byte 16: width, height, then depth (24), colour type (25), ..., interlace (28).
  struct Case {
    std::vector<uint8_t> bytes;
    std::string mentions;
  };
  const std::vector<Case> cases = {
      {{}, "signature"},
      {std::vector<uint8_t>(good.begin(), good.begin() + 40), "truncated"},
      {patched(good.size() - 20, good[good.size() - 20] ^ 0xFF), "CRC"},
      {patched(24, 16), "CRC"},  // a changed header without its CRC is damage, not a 16-bit file
  };
  for (const Case& c : cases) {
    Image im;
    std::string error;
    EXPECT_FALSE(DecodePng(c.bytes, im, error));
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    EXPECT_TRUE(im.Empty());
  }
}

TEST(Png, UnreadFormatsAreNamed) {
  // Header fields rewritten with a valid CRC: the reader must say which format it does not read.
  struct Case {
    size_t at;
    uint8_t value;
    std::string mentions;
  };
  for (const Case& c : {Case{24, 16, "bit depth 16"}, Case{25, 3, "colour type 3"}, Case{28, 1, "interlaced"}}) {
    std::vector<uint8_t> b = EncodePng(Noise(4, 4));
    b[c.at] = c.value;
    const auto crc = static_cast<uint32_t>(crc32(0, b.data() + 12, 17));
    for (int k = 0; k < 4; ++k) b[29 + k] = static_cast<uint8_t>(crc >> (24 - 8 * k));
    Image im;
    std::string error;
    EXPECT_FALSE(DecodePng(b, im, error));
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
  }
}

TEST(Compare, ToleranceLetsRoundingThroughButNotAChangedLook) {
  const Tolerance t;  // defaults: mean 2 per channel, 1 % of pixels off by more than 40
  const Image ref = Filled(10, 10, 100, 100, 100);
  struct Case {
    const char* what;
    Image actual;
    bool within;
  };
  Image rounding = ref;  // every pixel one step off: what another GL rounding gives
  for (size_t i = 0; i < rounding.rgba.size(); i += 4) rounding.rgba[i + 1] = 101;
  Image onePixel = ref;  // 1 % of the pixels far off: at the limit
  Px(onePixel, 3, 4)[0] = 200;
  Image twoPixels = onePixel;
  Px(twoPixels, 7, 1)[2] = 0;
  Image tinted = Filled(10, 10, 100, 100, 104);  // a slightly bluer screen: no single pixel far off
  for (Case& c : std::vector<Case>{{"identical", ref, true},
                                   {"rounding", rounding, true},
                                   {"one pixel far off", onePixel, true},
                                   {"two pixels far off", twoPixels, false},
                                   {"tinted", tinted, false},
                                   {"other size", Filled(10, 11, 100, 100, 100), false}}) {
    const Difference d = Compare(ref, c.actual, t.pixelThreshold);
    EXPECT_EQ(d.Within(t), c.within) << c.what << ": " << d.Describe(t);
  }
}

TEST(Compare, MeasuresEachChannelAndTheShareOfPixelsOff) {
  const Image ref = Filled(10, 10, 0, 0, 0);
  Image actual = ref;
  Px(actual, 0, 0)[0] = 100;  // R off by 100 at one pixel
  Px(actual, 1, 0)[2] = 30;   // B off by 30: below the threshold
  actual.rgba[3] = 0;         // alpha is not compared
  const Difference d = Compare(ref, actual, 40);
  EXPECT_DOUBLE_EQ(d.mean[0], 1.0);
  EXPECT_DOUBLE_EQ(d.mean[1], 0.0);
  EXPECT_DOUBLE_EQ(d.mean[2], 0.3);
  EXPECT_EQ(d.offPixels, 1);
  EXPECT_DOUBLE_EQ(d.offShare, 0.01);
  EXPECT_NE(d.Describe(Tolerance{}).find("1 pixels"), std::string::npos) << d.Describe(Tolerance{});
}

TEST(Compare, DiffImageMarksOnlyThePixelsOff) {
  const Image ref = Filled(4, 4, 90, 90, 90);
  Image actual = ref;
  Px(actual, 2, 1)[1] = 250;
  Image diff = DiffImage(ref, actual, 40);
  ASSERT_EQ(diff.width, 4);
  const uint8_t* off = Px(diff, 2, 1);
  EXPECT_GT(off[0], 200);
  EXPECT_EQ(off[1], 0);
  const uint8_t* same = Px(diff, 0, 0);
  EXPECT_EQ(same[0], 30);  // the reference dimmed to a third, grey
  EXPECT_EQ(same[0], same[2]);
  EXPECT_TRUE(DiffImage(ref, Filled(5, 4, 0, 0, 0), 40).Empty());
}

}  // namespace
}  // namespace bl::test
