#include "tests/platform/ui/UiFixture.h"

namespace bl::test {
namespace {

class PointerTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // Two overlapping buttons; `top` is the later sibling, so it is drawn over `bottom`.
    bottom = &MakeButton("bottom", {400, 200}, {0, 0});
    top = &MakeButton("top", {200, 200}, {100, 0});
    bottom->onClick.AddListener([this] { ++bottomClicks; });
    top->onClick.AddListener([this] { ++topClicks; });
    Frames(1);
  }
  Vec2 OnlyBottom() const { return Px(FromCentre({-150, 0})); }
  Vec2 Overlap() const { return Px(FromCentre({50, 0})); }
  Vec2 Outside() const { return Px(FromCentre({0, 500})); }

  Button* bottom = nullptr;
  Button* top = nullptr;
  int bottomClicks = 0;
  int topClicks = 0;
};

TEST_F(PointerTest, ClickNeedsPressAndReleaseOnTheSameButton) {
  Tap(OnlyBottom());
  EXPECT_EQ(bottomClicks, 1);

  // Pressed, dragged off, released elsewhere: no click.
  Down(OnlyBottom());
  Frames(1);
  EXPECT_TRUE(bottom->IsPressed());
  Move(Outside());
  Up(Outside());
  Frames(1);
  EXPECT_EQ(bottomClicks, 1);
  EXPECT_FALSE(bottom->IsPressed());

  // Pressed elsewhere, released over it: no click either.
  Down(Outside());
  Frames(1);
  Up(OnlyBottom());
  Frames(1);
  EXPECT_EQ(bottomClicks, 1);

  // Dragged off and back before the release: a click.
  Down(OnlyBottom());
  Move(Outside());
  Move(OnlyBottom());
  Up(OnlyBottom());
  Frames(1);
  EXPECT_EQ(bottomClicks, 2);
  EXPECT_EQ(topClicks, 0);
}

TEST_F(PointerTest, TopMostButtonTakesTheClick) {
  Tap(Overlap());
  EXPECT_EQ(topClicks, 1);
  EXPECT_EQ(bottomClicks, 0);
  EXPECT_EQ(UiSystem::Get().Raycast(Overlap()), top->gameObject().GetComponent<Graphic>());
  EXPECT_EQ(UiSystem::Get().Raycast(Outside()), nullptr);

  // Reordering the siblings changes which is on top.
  top->transform().SetAsFirstSibling();
  Frames(1);
  Tap(Overlap());
  EXPECT_EQ(bottomClicks, 1);
  EXPECT_EQ(topClicks, 1);
}

// What lies on top of `bottom` at the overlap, and whether `bottom` still gets the click there.
struct CoverCase {
  const char* name;
  bool interactable;
  bool active;
  bool raycastTarget;
  bool buttonOnTop;  // false: a plain image (a panel)
  bool bottomClicks;
};

class CoverTest : public PointerTest, public ::testing::WithParamInterface<CoverCase> {};

TEST_P(CoverTest, WhatLiesOnTopDecides) {
  const CoverCase& c = GetParam();
  GameObject& cover = top->gameObject();
  if (!c.buttonOnTop) {
    Destroy(*top);  // leaves the image: a panel
    top = nullptr;
  }
  Frames(1);
  cover.GetComponent<Graphic>()->raycastTarget = c.raycastTarget;
  if (top) top->interactable = c.interactable;
  cover.SetActive(c.active);
  Frames(1);
  Tap(Overlap());
  EXPECT_EQ(bottomClicks, c.bottomClicks ? 1 : 0) << c.name;
  EXPECT_EQ(topClicks, 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Covers, CoverTest,
    ::testing::Values(CoverCase{"non_interactable_button_blocks", false, true, true, true, false},
                      CoverCase{"inactive_button_never_hit", true, false, true, true, true},
                      CoverCase{"inactive_non_interactable_button", false, false, true, true, true},
                      CoverCase{"button_without_raycast_lets_through", false, true, false, true, true},
                      CoverCase{"panel_blocks", true, true, true, false, false},
                      CoverCase{"panel_without_raycast_lets_through", true, true, false, false, true},
                      CoverCase{"inactive_panel", true, false, true, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PointerTest, StateAtReleaseDecides) {
  // Made non-interactable while held.
  Down(OnlyBottom());
  Frames(1);
  bottom->interactable = false;
  Up(OnlyBottom());
  Frames(1);
  EXPECT_EQ(bottomClicks, 0);

  // Deactivated while held: the press is dropped, and reactivating does not revive it.
  bottom->interactable = true;
  Down(OnlyBottom());
  Frames(1);
  bottom->gameObject().SetActive(false);
  EXPECT_FALSE(bottom->IsPressed());
  bottom->gameObject().SetActive(true);
  Frames(1);
  Up(OnlyBottom());
  Frames(1);
  EXPECT_EQ(bottomClicks, 0);

  // A disabled button component does not take the pointer; its image still blocks.
  bottom->SetEnabled(false);
  Frames(1);
  Tap(OnlyBottom());
  EXPECT_EQ(bottomClicks, 0);
  EXPECT_EQ(UiSystem::Get().Raycast(OnlyBottom()), bottom->gameObject().GetComponent<Graphic>());
}

TEST_F(PointerTest, ChildGraphicsPassTheClickToTheirButton) {
  RectTransform& label = Rect("label", &bottom->transform(), {100, 50}, {-100, 0});
  Text& text = label.gameObject().AddComponent<Text>();
  text.text = "GO";
  const Vec2 onLabel = Px(FromCentre({-100, 0}));
  Tap(onLabel);
  EXPECT_EQ(bottomClicks, 1);  // labels are not raycast targets
  text.raycastTarget = true;   // the label is hit, and the button above it handles it
  Frames(1);
  Tap(onLabel);
  EXPECT_EQ(bottomClicks, 2);
  EXPECT_EQ(UiSystem::Get().Raycast(onLabel), &text);
}

TEST_F(PointerTest, ClickHandlerMayHideItsOwnPage) {
  bottom->onClick.AddListener([this] { bottom->gameObject().SetActive(false); });
  Tap(OnlyBottom());
  EXPECT_EQ(bottomClicks, 1);
  Tap(OnlyBottom());  // hidden now
  EXPECT_EQ(bottomClicks, 1);
}

TEST_F(PointerTest, HigherSortOrderCanvasIsOnTop) {
  GameObject& dialogObject = scene->CreateObject("Dialog");
  Canvas& dialog = dialogObject.AddComponent<Canvas>();
  GameObject& blocker = scene->CreateObject("Blocker", &dialogObject.transform());
  blocker.AddComponent<RectTransform>().Stretch();
  blocker.AddComponent<Image>().color = {0, 0, 0, 0.5f};
  Frames(1);
  // Enabled later, equal order: on top, so the full-screen blocker swallows the tap.
  Tap(OnlyBottom());
  EXPECT_EQ(bottomClicks, 0);
  dialog.sortOrder = -1;
  Frames(1);
  Tap(OnlyBottom());
  EXPECT_EQ(bottomClicks, 1);
  // Draw order matches: the dialog's quad comes first now.
  ASSERT_EQ(Drawn().uiQuads.size(), 3u);
  EXPECT_EQ(Drawn().uiQuads[0].color, Color(0, 0, 0, 0.5f));
}

TEST_F(PointerTest, TouchesByIdPressTheirOwnButtons) {
  Button& other = MakeButton("other", {200, 200}, {0, 400});
  int otherClicks = 0;
  other.onClick.AddListener([&] { ++otherClicks; });
  Frames(1);
  const Vec2 onOther = Px(FromCentre({0, 400}));
  Down(OnlyBottom(), 1);
  Down(onOther, 2);
  Frames(1);
  EXPECT_TRUE(bottom->IsPressed());
  EXPECT_TRUE(other.IsPressed());
  EXPECT_TRUE(UiSystem::Get().IsPointerConsumed(1));
  Up(onOther, 2);
  Frames(1);
  EXPECT_EQ(otherClicks, 1);
  EXPECT_TRUE(bottom->IsPressed());
  Up(OnlyBottom(), 1);
  Frames(1);
  EXPECT_EQ(bottomClicks, 1);

  // A second finger on a button already held does not take it over or click it twice.
  Down(OnlyBottom(), 1);
  Down(OnlyBottom(), 2);
  Up(OnlyBottom(), 2);
  Up(OnlyBottom(), 1);
  Frames(1);
  EXPECT_EQ(bottomClicks, 2);
}

TEST_F(PointerTest, LostReleaseDoesNotClick) {
  Down(OnlyBottom());
  Frames(1);
  Down(OnlyBottom());  // the backend lost the first release
  Frames(1);
  EXPECT_EQ(bottomClicks, 0);
  EXPECT_TRUE(bottom->IsPressed());
  Up(OnlyBottom());
  Frames(1);
  EXPECT_EQ(bottomClicks, 1);
}

TEST_F(PointerTest, PressAndDisabledTints) {
  Image& image = *bottom->gameObject().GetComponent<Image>();
  image.color = {1, 0.5f, 1, 1};
  Frames(1);
  ASSERT_EQ(Drawn().uiQuads.size(), 2u);
  EXPECT_EQ(Drawn().uiQuads[0].color, image.color);
  Down(OnlyBottom());
  Frames(1);
  EXPECT_EQ(Drawn().uiQuads[0].color, image.color * bottom->pressedColor);
  Move(Outside());
  Frames(1);
  EXPECT_EQ(Drawn().uiQuads[0].color, image.color);
  Up(Outside());
  bottom->interactable = false;
  Frames(1);
  EXPECT_EQ(Drawn().uiQuads[0].color, image.color * bottom->disabledColor);
  EXPECT_EQ(image.color, Color(1, 0.5f, 1, 1));  // the tint never writes the graphic's own colour
}

TEST_F(PointerTest, PointersOutsideTheUiAreFree) {
  Down(Outside());
  Frames(1);
  EXPECT_FALSE(UiSystem::Get().IsPointerConsumed(0));
  Up(Outside());
  Down(OnlyBottom());
  Frames(1);
  EXPECT_TRUE(UiSystem::Get().IsPointerConsumed(0));
  Up(OnlyBottom());
  Frames(1);
  EXPECT_TRUE(UiSystem::Get().IsPointerConsumed(0));  // during the frame of its release
  Frames(1);
  EXPECT_FALSE(UiSystem::Get().IsPointerConsumed(0));
}

}  // namespace
}  // namespace bl::test
