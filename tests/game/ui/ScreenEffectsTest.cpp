// The screens' small motions on a bare canvas: the fade between menu and level, the pop-in, the
// count-up of a result and the confetti shower, each on unscaled time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/feedback/SoundManager.h"
#include "game/flow/TutorialManager.h"
#include "game/ui/Confetti.h"
#include "game/ui/CountUp.h"
#include "game/ui/PopIn.h"
#include "game/ui/ScreenFade.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/EngineFixture.h"

namespace uitest {
namespace {

// Steps small UI animations frame by frame on a bare canvas and compares scale, alpha, text and
// position with what each moment should show. SetUp builds the scene and canvas, and the helpers
// hang widgets under it. The pop-in, count-up and confetti start when their object becomes active,
// so tests configure them while it is inactive; switching it off and on plays them again. The fade
// is driven by Show and Reveal instead. Tests that stop the time scale put it back to 1 at their
// end.
class ScreenEffectsTest : public bl::test::EngineTest {
 protected:
  void SetUp() override {
    scene = &MakeScene();
    canvas = &scene->CreateObject("Canvas");
    canvas->AddComponent<bl::RectTransform>();
    canvas->AddComponent<bl::Canvas>();
  }
  // Without a parent the widget goes directly under the canvas. The RectTransform is added here
  // because the layout and position checks read it.
  bl::GameObject& Widget(const std::string& name, bl::GameObject* parent = nullptr) {
    bl::GameObject& o = scene->CreateObject(name, &(parent ? parent : canvas)->transform());
    o.AddComponent<bl::RectTransform>();
    return o;
  }
  bl::Text& Label(const std::string& name, const std::string& text) {
    auto& label = Widget(name).AddComponent<bl::Text>();
    label.text = text;
    return label;
  }
  ScreenFade& MakeFade() {
    bl::GameObject& o = Widget("Fade");
    auto& fade = o.AddComponent<ScreenFade>();
    fade.image = &o.AddComponent<bl::Image>();
    return fade;
  }

  bl::Scene* scene = nullptr;
  bl::GameObject* canvas = nullptr;
};

TEST_F(ScreenEffectsTest, TheFadeHoldsItsCoverThenRevealsOnUnscaledTimeEvenWhilePaused) {
  ScreenFade& fade = MakeFade();
  bl::Image& image = *fade.image;
  Frames(1);
  EXPECT_EQ(ScreenFade::instance.Get(), &fade);
  EXPECT_FALSE(image.IsEnabled()) << "clear: nothing drawn";

  fade.Show(0.4f);
  Frames(10);
  EXPECT_FLOAT_EQ(fade.Alpha(), 0.4f) << "a shown cover holds";
  EXPECT_TRUE(image.IsEnabled());
  // The drawn alpha is the product of the cover's strength and the alpha of the fade's own colour,
  // so a colour that is not fully opaque stays proportionally lighter.
  EXPECT_FLOAT_EQ(image.color.a, 0.4f * fade.color.a);
  EXPECT_FALSE(image.raycastTarget) << "the cover never takes a tap";

  fade.Show(1);
  bl::Time::SetTimeScale(0);  // a paused battle still fades
  fade.Reveal();
  float last = fade.Alpha();
  // The cast drops any part frame, and the loop stops one frame earlier still, so every step it
  // checks lies inside the reveal, where alpha must strictly fall. The two frames after the loop
  // carry it past the end despite rounding.
  const int frames = static_cast<int>(fade.revealSeconds / bl::test::kFrameDelta);
  for (int i = 0; i < frames - 1; ++i) {
    Frames(1);
    EXPECT_LT(fade.Alpha(), last) << "frame " << i;
    last = fade.Alpha();
  }
  Frames(2);
  EXPECT_EQ(fade.Alpha(), 0.f);
  EXPECT_FALSE(fade.Revealing());
  EXPECT_FALSE(image.IsEnabled());
  bl::Time::SetTimeScale(1);

  struct Case {
    const char* what;
    float shown;
    float alpha;
  };
  // Values outside 0 to 1 are held to the nearer end. NaN needs care of its own: every ordered
  // comparison with it is false, so a plain clamp can let it through, and here it has to come out
  // as clear.
  for (const Case& c : {Case{"above opaque", 3, 1}, Case{"below clear", -1, 0}, Case{"not a number", NAN, 0}}) {
    SCOPED_TRACE(c.what);
    fade.Show(c.shown);
    EXPECT_EQ(fade.Alpha(), c.alpha);
  }
}

TEST_F(ScreenEffectsTest, ALongLoadingFrameDoesNotSkipTheReveal) {
  ScreenFade& fade = MakeFade();
  fade.Show(1);
  fade.Reveal();
  // The single frame is 2 seconds long. The fade has to cap how much of it counts, or the cover
  // could be gone before the new scene has been seen at all.
  Frames(1, 2.f);  // a frame that loaded a scene
  EXPECT_GT(fade.Alpha(), 0.5f) << "advanced by one short step only";
  EXPECT_TRUE(fade.Revealing());
}

TEST_F(ScreenEffectsTest, APopWaitsItsDelayThenOvershootsAndSettlesAtFullSize) {
  bl::GameObject& o = Widget("Title");
  o.SetActive(false);
  auto& pop = o.AddComponent<PopIn>();
  pop.delay = 0.2f;
  pop.duration = 0.4f;
  o.SetActive(true);
  // Read before any frame has run: activation itself must set the scale to 0, or the widget would
  // flash at full size for a frame.
  EXPECT_EQ(o.transform().localScale().x, 0.f) << "hidden during the delay";
  // At 60 frames a second these 6 frames are 0.1 s, half of the delay. The 30 that follow reach
  // 0.6 s, which is the delay of 0.2 plus the duration of 0.4.
  Frames(6);
  EXPECT_EQ(o.transform().localScale().x, 0.f);
  float peak = 0;
  for (int i = 0; i < 30; ++i) {
    Frames(1);
    peak = std::max(peak, o.transform().localScale().x);
  }
  EXPECT_GT(peak, 1.f) << "an overshoot";
  EXPECT_FALSE(pop.Playing());
  EXPECT_EQ(o.transform().localScale(), bl::Vec3(1, 1, 1));

  // Opening again plays it again, with time stopped too.
  o.SetActive(false);
  // Time is stopped before the object is switched on, so the whole second run, delay included, has
  // to advance on unscaled time.
  bl::Time::SetTimeScale(0);
  o.SetActive(true);
  EXPECT_TRUE(pop.Playing());
  Frames(40);
  EXPECT_EQ(o.transform().localScale(), bl::Vec3(1, 1, 1));
  bl::Time::SetTimeScale(1);
}

TEST_F(ScreenEffectsTest, EachTutorialStepPopsItsPanelInAgain) {
  bl::GameObject& o = Widget("Tutorial");
  // Activation starts the first step, so the panel, the text and the list of steps have to be in
  // place before it.
  o.SetActive(false);
  auto& tutorial = o.AddComponent<TutorialManager>();
  bl::GameObject& panel = Widget("Panel", &o);
  tutorial.stepPop = &panel.AddComponent<PopIn>();
  tutorial.mainTxt = &Widget("Text", &panel).AddComponent<bl::Text>();
  tutorial.tutorialSequences = {{"Walk.", TutorialAction::Walk}, {"Step back.", TutorialAction::AvoidEnemy}};
  o.SetActive(true);
  Frames(40);
  EXPECT_EQ(tutorial.mainTxt->text, "Walk.");
  EXPECT_EQ(panel.transform().localScale().x, 1.f);
  // The panel stays active from one step to the next, so its pop does not restart by itself; the
  // step change has to replay it. The scale is read with no frame in between, which shows that it
  // drops at once.
  tutorial.PlaySequence();  // a split
  EXPECT_EQ(tutorial.mainTxt->text, "Step back.");
  EXPECT_LT(panel.transform().localScale().x, 1.f) << "the new step pops in";
  Frames(40);
  EXPECT_EQ(panel.transform().localScale().x, 1.f);
}

TEST_F(ScreenEffectsTest, ACountRisesToTheSourceAndFollowsItsChanges) {
  struct Case {
    const char* what;
    std::string source;
    bool counts;
  };
  // Only text made up wholly of digits is counted. "-5" and "12 coins" would both parse at least
  // in part as numbers, so they check that such text is shown unchanged and does not start a
  // count.
  const Case cases[] = {
      {"a number", "168", true},
      {"zero", "0", true},
      {"a word", "MAX", false},
      {"a negative number", "-5", false},
      {"digits and more", "12 coins", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bl::Text& source = Label("Source", c.source);
    bl::GameObject& o = Widget("Shown");
    o.SetActive(false);
    auto& shown = o.AddComponent<bl::Text>();
    auto& count = o.AddComponent<CountUp>();
    count.source = &source;
    count.shown = &shown;
    count.delay = 0.1f;
    count.duration = 0.5f;
    o.SetActive(true);
    if (!c.counts) {
      EXPECT_EQ(shown.text, c.source) << "shown as it is";
      EXPECT_FALSE(count.Counting());
      continue;
    }
    EXPECT_EQ(shown.text, "0");
    const long long target = std::stoll(c.source);
    long long last = 0;
    // 45 frames are 0.75 s, more than the 0.1 s delay plus the 0.5 s count, so the loop also
    // covers frames after the target has been reached.
    for (int i = 0; i < 45; ++i) {
      Frames(1);
      EXPECT_GE(count.Shown(), last) << "never counts down";
      last = count.Shown();
    }
    EXPECT_EQ(shown.text, c.source);
    EXPECT_EQ(count.Shown(), target);

    // The new text is noticed on the next frame and starts another count. From 168 the new target
    // is lower, so the check that the number never falls covers the first count only.
    source.SetText("20");  // the page refreshed
    Frames(1);
    EXPECT_TRUE(count.Counting()) << "counts again";
    Frames(45);
    EXPECT_EQ(shown.text, "20");
  }
}

TEST_F(ScreenEffectsTest, CountedCoinsTickAsTheyRiseAtAMeasuredPace) {
  auto& sound = scene->CreateObject("Sound").AddComponent<SoundManager>();
  bl::AudioClipData tick{"tick", 1000, std::vector<float>(20, 0.1f)};
  const bl::AudioClipPtr clip = bl::AudioClip::Make(std::move(tick));
  struct Case {
    const char* what;
    std::string coins;
    bool withClip;
    int fewest, most;  // ticks heard over the count
  };
  // 0.6 s of counting at one tick per 0.07 s at most: up to 9 ticks, and one per step below that.
  const Case cases[] = {{"many coins", "250", true, 6, 9}, {"three coins", "3", true, 3, 3},
                        {"no coins", "0", true, 0, 0}, {"no clip", "250", false, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bl::Text& source = Label("Source", c.coins);
    bl::GameObject& o = Widget("Shown");
    o.SetActive(false);
    auto& count = o.AddComponent<CountUp>();
    count.source = &source;
    count.shown = &o.AddComponent<bl::Text>();
    count.delay = 0.1f;
    count.duration = 0.6f;
    if (c.withClip) count.tickClip = clip;
    o.SetActive(true);
    int ticks = 0;
    for (int i = 0; i < 60; ++i) {
      Frames(1);
      std::vector<bl::AudioSource*> playing;
      sound.gameObject().GetComponents(playing);
      for (const bl::AudioSource* a : playing) ticks += a->isPlaying() && a->time() == 0.f;
    }
    EXPECT_GE(ticks, c.fewest);
    EXPECT_LE(ticks, c.most);
    bl::Destroy(o);
    bl::Destroy(source.gameObject());
    Frames(2);
  }
}

TEST_F(ScreenEffectsTest, ConfettiFallsFromAboveThroughThePageTheSameWayEachTimeWithoutAllocating) {
  bl::GameObject& o = Widget("Confetti");
  o.GetComponent<bl::RectTransform>()->Stretch();
  o.SetActive(false);
  auto& confetti = o.AddComponent<Confetti>();
  for (int i = 0; i < 12; ++i) {
    bl::GameObject& piece = Widget("Piece " + std::to_string(i), &o);
    // Pinned to the middle of the top edge, so a positive y lies above the page and -height is its
    // bottom edge. The start and end checks below rely on this.
    piece.GetComponent<bl::RectTransform>()->Pin({0.5f, 1}, {20, 20});
    confetti.pieces.emplace_back(piece.GetComponent<bl::RectTransform>());
  }
  auto positions = [&] {
    std::vector<bl::Vec2> out;
    for (const auto& piece : confetti.pieces) out.push_back(piece->anchoredPosition);
    return out;
  };
  o.SetActive(true);
  const std::vector<bl::Vec2> start = positions();
  for (const bl::Vec2& p : start) EXPECT_GT(p.y, 0) << "above the top edge";
  EXPECT_NE(start[0].x, start[1].x) << "spread out";

  // These frames let any first-time allocations happen before the counter is read; the 60 frames
  // after it must add none.
  Frames(2);
  const long before = bl::test::AllocationCount();
  Frames(60);
  EXPECT_EQ(bl::test::AllocationCount(), before) << "a falling shower allocates nothing";
  const float height = canvas->GetComponent<bl::RectTransform>()->LayoutSize().y;
  Frames(static_cast<int>(confetti.seconds * 60));
  EXPECT_FALSE(confetti.Falling());
  for (const bl::Vec2& p : positions()) EXPECT_LT(p.y, -height) << "below the bottom edge";

  o.SetActive(false);
  o.SetActive(true);
  // The vectors are compared exactly, so the starting positions have to be computed the same way
  // on each activation and not carry on from an earlier random state.
  EXPECT_EQ(positions(), start) << "the same shower again";
}

}  // namespace
}  // namespace uitest
