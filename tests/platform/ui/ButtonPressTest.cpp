// Press and release events beside the click: order, release away from the button, losing the
// pointer while held, and buttons that are not interactable.
#include <string>

#include "tests/platform/ui/UiFixture.h"

namespace bl::test {
namespace {

class ButtonPressTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    button = &MakeButton("Button", {200, 100}, {0, 0});
    button->onPress.AddListener([this] { events += "P"; });
    button->onRelease.AddListener([this] { events += "R"; });
    button->onClick.AddListener([this] { events += "C"; });
    Frames(1);
  }
  Vec2 On() const { return Px(FromCentre({0, 0})); }
  Vec2 Off() const { return Px(FromCentre({0, 400})); }
  Button* button = nullptr;
  std::string events;
};

TEST_F(ButtonPressTest, TapPressesThenReleasesThenClicks) {
  Down(On());
  Frames(1);
  EXPECT_EQ(events, "P");
  Frames(5);
  EXPECT_EQ(events, "P") << "holding fires nothing more";
  Up(On());
  Frames(1);
  EXPECT_EQ(events, "PRC");
}

TEST_F(ButtonPressTest, ReleasedAwayFromTheButtonReleasesWithoutAClick) {
  Down(On());
  Frames(1);
  Move(Off());
  Frames(1);
  Up(Off());
  Frames(1);
  EXPECT_EQ(events, "PR");
  // A press that starts elsewhere is not the button's.
  Down(Off());
  Frames(1);
  Up(On());
  Frames(1);
  EXPECT_EQ(events, "PR");
}

TEST_F(ButtonPressTest, LosingThePointerWhileHeldStillReleasesOnce) {
  Down(On());
  Frames(1);
  button->gameObject().SetActive(false);  // the page closed under the finger
  Frames(1);
  EXPECT_EQ(events, "PR");
  button->gameObject().SetActive(true);
  Up(On());
  Frames(1);
  EXPECT_EQ(events, "PR") << "the old pointer's release belongs to no one now";
}

TEST_F(ButtonPressTest, NotInteractableTakesNoPressAndHeldOneClicksNot) {
  button->interactable = false;
  Tap(On());
  EXPECT_EQ(events, "");
  // Made not interactable while held (a buy in progress): released, but no click.
  button->interactable = true;
  Down(On());
  Frames(1);
  button->interactable = false;
  Up(On());
  Frames(1);
  EXPECT_EQ(events, "PR");
}

TEST_F(ButtonPressTest, AReleaseListenerThatDestroysTheButtonStopsTheClick) {
  button->onRelease.AddListener([this] { engine->DestroyImmediate(button->gameObject()); });
  Tap(On());
  EXPECT_EQ(events, "PR");
}

}  // namespace
}  // namespace bl::test
