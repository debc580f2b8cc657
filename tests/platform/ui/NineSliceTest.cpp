// Nine-slice geometry: corners keep their size in canvas units, edges and the centre stretch,
// UVs cut the sprite at the border, small rects shrink the borders, fills clip every piece.
#include "tests/platform/ui/UiFixture.h"

namespace bl::test {
namespace {

void ExpectQuad(const UiQuad& q, Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, const std::string& what) {
  EXPECT_NEAR(q.min.x, min.x, 1e-3f) << what;
  EXPECT_NEAR(q.min.y, min.y, 1e-3f) << what;
  EXPECT_NEAR(q.max.x, max.x, 1e-3f) << what;
  EXPECT_NEAR(q.max.y, max.y, 1e-3f) << what;
  EXPECT_NEAR(q.uvMin.x, uvMin.x, 1e-5f) << what;
  EXPECT_NEAR(q.uvMin.y, uvMin.y, 1e-5f) << what;
  EXPECT_NEAR(q.uvMax.x, uvMax.x, 1e-5f) << what;
  EXPECT_NEAR(q.uvMax.y, uvMax.y, 1e-5f) << what;
}

TEST(NineSlice, PiecesCutTheSpriteAtItsBorders) {
  // 128-pixel sprite, borders left 16, bottom 32, right 16, top 8, at 2 screen pixels per sprite
  // pixel, over a 200 x 150 rect whose top-left is (10, 20).
  UiQuad q[9];
  const int n = Image::SliceQuads({{10, 20}, {210, 170}}, {128, 128}, {16, 32, 16, 8}, 2.f, true, q);
  ASSERT_EQ(n, 9);
  const float u1 = 16.f / 128, u2 = 1 - 16.f / 128, v1 = 8.f / 128, v2 = 1 - 32.f / 128;
  ExpectQuad(q[0], {10, 20}, {42, 36}, {0, 0}, {u1, v1}, "top-left corner");
  ExpectQuad(q[1], {42, 20}, {178, 36}, {u1, 0}, {u2, v1}, "top edge");
  ExpectQuad(q[2], {178, 20}, {210, 36}, {u2, 0}, {1, v1}, "top-right corner");
  ExpectQuad(q[4], {42, 36}, {178, 106}, {u1, v1}, {u2, v2}, "centre");
  ExpectQuad(q[6], {10, 106}, {42, 170}, {0, v2}, {u1, 1}, "bottom-left corner");
  ExpectQuad(q[8], {178, 106}, {210, 170}, {u2, v2}, {1, 1}, "bottom-right corner");

  // Without the centre: eight pieces and a hole.
  EXPECT_EQ(Image::SliceQuads({{10, 20}, {210, 170}}, {128, 128}, {16, 32, 16, 8}, 2.f, false, q), 8);
}

TEST(NineSlice, SmallRectsAndOversizedBordersShrinkInProportion) {
  UiQuad q[9];
  // Borders 30 + 10 at 1 px each in a 20-pixel-wide rect: 15 + 5; no middle column.
  int n = Image::SliceQuads({{0, 0}, {20, 100}}, {64, 64}, {30, 0, 10, 0}, 1.f, true, q);
  ASSERT_EQ(n, 2);  // left and right columns of the middle row only
  ExpectQuad(q[0], {0, 0}, {15, 100}, {0, 0}, {30.f / 64, 1}, "left");
  ExpectQuad(q[1], {15, 0}, {20, 100}, {1 - 10.f / 64, 0}, {1, 1}, "right");
  // Borders wider than the sprite together are cut to it; NaN and negatives read as 0.
  n = Image::SliceQuads({{0, 0}, {400, 400}}, {64, 64}, {64, 64, 64, std::nanf("")}, 1.f, true, q);
  for (int i = 0; i < n; ++i) {
    EXPECT_GE(q[i].uvMin.x, 0.f);
    EXPECT_LE(q[i].uvMax.x, 1.f);
    EXPECT_LE(q[i].uvMin.x, q[i].uvMax.x);
  }
  EXPECT_EQ(Image::SliceQuads({{0, 0}, {0, 10}}, {64, 64}, {8, 8, 8, 8}, 1.f, true, q), 0) << "empty rect";
}

TEST_F(UiTest, SlicedImageDrawsNineQuadsWhoseCornersFollowTheCanvasScale) {
  RectTransform& rt = Rect("Panel", nullptr, {600, 300});
  Image& image = rt.gameObject().AddComponent<Image>();
  image.SetSprite(sprites::kRoundedRect);
  image.SetSliced(sprites::kRoundedRectBorder);
  image.color = {0.2f, 0.3f, 0.4f, 1};
  Frames(1);
  ASSERT_EQ(Drawn().uiQuads.size(), 9u);
  // 30 sprite pixels = 30 canvas units = 15 window pixels here.
  const UiQuad& corner = Drawn().uiQuads[0];
  EXPECT_NEAR(corner.max.x - corner.min.x, 15.f, 1e-3f);
  EXPECT_NEAR(corner.max.y - corner.min.y, 15.f, 1e-3f);
  for (const UiQuad& q : Drawn().uiQuads) {
    EXPECT_EQ(q.texture, image.sprite);
    EXPECT_EQ(q.color, image.color);
  }
  // Twice the window: the corner doubles in pixels, still 30 canvas units.
  Window(1080, 1920);
  Frames(1);
  EXPECT_NEAR(Drawn().uiQuads[0].max.x - Drawn().uiQuads[0].min.x, 30.f, 1e-3f);
  image.pixelsPerUnitMultiplier = 0.5f;
  Frames(1);
  EXPECT_NEAR(Drawn().uiQuads[0].max.x - Drawn().uiQuads[0].min.x, 15.f, 1e-3f);

  // A half fill clips every piece at the middle of the rect.
  image.SetFillAmount(0.5f);
  Frames(1);
  const UiRect px = rt.PixelRect();
  for (const UiQuad& q : Drawn().uiQuads) {
    EXPECT_FLOAT_EQ(q.clipMax.x, px.min.x + px.Size().x * 0.5f);
    EXPECT_EQ(q.fillAmount, 1.f);
  }
  // Simple draws one stretched quad; a sliced plain colour too.
  image.type = ImageType::Simple;
  Frames(1);
  EXPECT_EQ(Drawn().uiQuads.size(), 1u);
  image.type = ImageType::Sliced;
  image.sprite = 0;
  Frames(1);
  EXPECT_EQ(Drawn().uiQuads.size(), 1u);
}

}  // namespace
}  // namespace bl::test
