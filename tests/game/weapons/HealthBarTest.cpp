#include <gtest/gtest.h>

#include "game/weapons/EnemyHealth.h"
#include "game/weapons/HealthBar_Numeric.h"
#include "game/weapons/HealthBar_ScrollBar.h"
#include "game/weapons/HealthBar_Slider.h"
#include "platform/core/Log.h"
#include "platform/ui/Ui.h"
#include "tests/support/EngineFixture.h"

namespace {

// Gives each test a fresh scene with one owner. Its active state later shows that hiding a bar
// does not reach up to its parent.
class HealthBarTest : public bl::test::EngineTest {
 protected:
  HealthBarTest() : scene(&MakeScene()), owner(&scene->CreateObject("Owner")) {}

  // A bar object under the owner, with the component added while the object is inactive so the
  // caller can wire it before it wakes.
  bl::GameObject& BarObject(const char* name) {
    bl::GameObject& o = scene->CreateObject(name, &owner->transform());
    return o;
  }

  HealthBar_Numeric& Numeric() {
    bl::GameObject& o = BarObject("Numeric");
    // The bar looks for an animator on its own object when it wakes, and here the animator is
    // added after the bar. Keeping the object inactive until everything is attached lets that
    // search succeed.
    o.SetActive(false);
    auto& bar = o.AddComponent<HealthBar_Numeric>();
    bar.healthTxt = &scene->CreateObject("Health", &o.transform()).AddComponent<bl::Text>();
    bar.comboTxt = &scene->CreateObject("Combo", &o.transform()).AddComponent<bl::Text>();
    auto& animator = o.AddComponent<bl::Animator>();
    auto graph = std::make_shared<bl::AnimatorController>();
    // The graph has triggers but no transitions, so nothing uses a trigger up. It stays set until
    // it is reset, which lets the tests read what the bar asked for.
    graph->AddState("Still", "Still", 1, true);
    graph->AddTrigger("Open");
    graph->AddTrigger("OpenCombo");
    animator.SetController(graph);
    o.SetActive(true);
    return bar;
  }

  // Seconds of frames.
  void Wait(float seconds) { Frames(static_cast<int>(seconds * 60 + 0.5f)); }

  // Members are initialised in the order of declaration, and the owner is created from the scene,
  // so the scene must stay first.
  bl::Scene* scene;
  bl::GameObject* owner;
};

TEST_F(HealthBarTest, NumericBarShowsOneDamageNumberThatGrowsWhileHitsKeepComing) {
  HealthBar_Numeric& bar = Numeric();
  ASSERT_NE(bar.animator.Get(), nullptr) << "found on its own object when created";
  bl::Text& health = *bar.healthTxt;
  bl::Text& combo = *bar.comboTxt;
  struct Step {
    float at;  // seconds since the first hit
    float value;
    const char* health;
    const char* combo;  // nullptr: hidden
  };
  const Step steps[] = {
      {0, 90, "90", "-10"},  // the first hit already shows its damage
      {1, 80, "80", "-20"},
      {2, 70, "70", "-30"},
      {8, 60, "60", "-10"},  // more than 5 s later: a new sum, from this hit
      {9, 50, "50", "-20"},
      {9.5f, 50, "50", "-20"},  // a change without damage leaves the number as it is
  };
  float now = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.at);
    Wait(s.at - now);
    now = s.at;
    bar.gameObject().SetActive(true);  // as the monster does before every change
    bar.animator->ResetTrigger("OpenCombo");
    bar.HealthValueChanged(s.value, 100);
    EXPECT_EQ(health.text, s.health);
    EXPECT_TRUE(bar.animator->IsTriggerSet("Open"));
    EXPECT_EQ(combo.gameObject().activeSelf(), s.combo != nullptr);
    if (s.combo) {
      EXPECT_EQ(combo.text, s.combo);
    }
    EXPECT_TRUE(bar.gameObject().activeSelf());
  }
  Wait(4);
  EXPECT_TRUE(bar.gameObject().activeSelf()) << "still inside the series";
  Wait(1.5f);
  EXPECT_FALSE(bar.gameObject().activeSelf()) << "hits stopped: the number leaves the screen";
}

TEST_F(HealthBarTest, WithoutTheHealthTheDamageNumberIsTheOnlyOne) {
  HealthBar_Numeric& bar = Numeric();
  bar.showHealth = false;
  bar.HealthValueChanged(70, 100);
  EXPECT_FALSE(bar.healthTxt->IsEnabled());
  EXPECT_TRUE(bar.comboTxt->gameObject().activeSelf());
  EXPECT_EQ(bar.comboTxt->text, "-30");
}

TEST_F(HealthBarTest, AChangeWithoutDamageNeverReadsMinusZero) {
  HealthBar_Numeric& bar = Numeric();
  bar.HealthValueChanged(100, 100);  // told its full health: nothing dealt
  EXPECT_FALSE(bar.comboTxt->gameObject().activeSelf());
  EXPECT_NE(bar.comboTxt->text, "-0");
}

TEST_F(HealthBarTest, AtMostTheCapOfNumericBarsShowTheLatestHitTakingThePlaceOfTheOldest) {
  const int cap = HealthBar_Numeric::maxShownAtOnce;
  std::vector<HealthBar_Numeric*> bars;
  for (int i = 0; i < cap + 3; ++i) bars.push_back(&Numeric());
  for (int round = 0; round < 2; ++round)
    for (HealthBar_Numeric* bar : bars) {
      bar->gameObject().SetActive(true);
      bar->HealthValueChanged(90.f - static_cast<float>(round), 100);
      EXPECT_LE(HealthBar_Numeric::ShownCount(), cap);
      EXPECT_TRUE(bar->gameObject().activeSelf()) << "the latest hit always shows";
      Frames(1);
    }
  EXPECT_EQ(HealthBar_Numeric::ShownCount(), cap);
  for (size_t i = 0; i < bars.size(); ++i)
    EXPECT_EQ(bars[i]->gameObject().activeSelf(), i >= bars.size() - static_cast<size_t>(cap)) << i;
  // A bar hidden by the cap starts its next sum afresh.
  HealthBar_Numeric& first = *bars.front();
  first.gameObject().SetActive(true);
  first.HealthValueChanged(80, 100);
  EXPECT_EQ(first.comboTxt->text, "-9");
  // A dead monster's place is free at once.
  first.HealthValueChanged(0, 100);
  EXPECT_EQ(HealthBar_Numeric::ShownCount(), cap - 1);
}

TEST_F(HealthBarTest, EveryKindHidesAtZeroOrBelowAndShowsAgainAbove) {
  HealthBar_Numeric& numeric = Numeric();
  bl::GameObject& sliderObject = BarObject("Slider");
  auto& slider = sliderObject.AddComponent<HealthBar_Slider>();
  slider.slider = &sliderObject.AddComponent<bl::Slider>();
  bl::GameObject& scrollObject = BarObject("Scroll");
  auto& scroll = scrollObject.AddComponent<HealthBar_ScrollBar>();
  scroll.slider = &scrollObject.AddComponent<bl::ScrollBar>();
  for (HealthBar_Base* bar : std::initializer_list<HealthBar_Base*>{&numeric, &slider, &scroll}) {
    SCOPED_TRACE(bar->gameObject().name());
    bar->HealthValueChanged(40, 100);
    EXPECT_TRUE(bar->gameObject().activeSelf());
    bar->HealthValueChanged(0, 100);
    EXPECT_FALSE(bar->gameObject().activeSelf());
    bar->HealthValueChanged(-5, 100);
    EXPECT_FALSE(bar->gameObject().activeSelf());
    // The bar's object is inactive at this point, so the call has to work on a hidden bar and
    // switch it on again.
    bar->HealthValueChanged(10, 100);
    EXPECT_TRUE(bar->gameObject().activeSelf());
    EXPECT_TRUE(owner->activeSelf()) << "only the bar's own object hides";
  }
}

TEST_F(HealthBarTest, SliderAndScrollBarShowTheShareAndHideAfterShowTime) {
  bl::GameObject& sliderObject = BarObject("Slider");
  auto& slider = sliderObject.AddComponent<HealthBar_Slider>();
  slider.slider = &sliderObject.AddComponent<bl::Slider>();
  bl::GameObject& scrollObject = BarObject("Scroll");
  auto& scroll = scrollObject.AddComponent<HealthBar_ScrollBar>();
  scroll.slider = &scrollObject.AddComponent<bl::ScrollBar>();

  // Each row holds value and maximum, then the expected share; the last 0 is unused. A maximum of
  // 0 or less must give 0, where plain division would give infinity for 30/0 and -3 for 30/-10.
  const std::pair<float, float> shares[][2] = {
      {{25, 100}, {0.25f, 0}}, {{100, 100}, {1, 0}}, {{30, 0}, {0, 0}}, {{30, -10}, {0, 0}}};
  for (const auto& c : shares) {
    const auto [value, maxVal] = c[0];
    slider.HealthValueChanged(value, maxVal);
    scroll.HealthValueChanged(value, maxVal);
    EXPECT_FLOAT_EQ(slider.slider->value(), c[1].first) << value << "/" << maxVal;
    EXPECT_FLOAT_EQ(scroll.slider->size(), c[1].first) << value << "/" << maxVal;
  }

  slider.HealthValueChanged(50, 100);
  Frames(1);  // the change happened before the first frame counted down
  // With the frame above this makes 119 frames, about 1.98 s and still inside the 2 s. Three more
  // make 122, about 2.03 s, and the bar is gone.
  Frames(118);
  EXPECT_TRUE(sliderObject.activeSelf()) << "visible while fewer than ShowTime seconds passed";
  Frames(3);
  EXPECT_FALSE(sliderObject.activeSelf());
  slider.HealthValueChanged(40, 100);
  EXPECT_TRUE(sliderObject.activeSelf()) << "the next change shows it again";
}

TEST_F(HealthBarTest, ABarOnARootObjectIsReported) {
  bl::LogCapture log;
  scene->CreateObject("Loose Bar").AddComponent<HealthBar_Slider>();
  EXPECT_TRUE(log.Contains("'Loose Bar' sits on a root object"));
  // Without clearing, the first bar's report would still be in the capture and the check on the
  // child bar would fail.
  log.Clear();
  BarObject("Child Bar").AddComponent<HealthBar_Slider>();
  EXPECT_FALSE(log.Contains("root object"));
}

// Covers the forms a default conversion could get wrong: no exponent for a million, no trailing
// zeros after 2.5, and no sign on negative zero.
TEST(HealthNumber, ShortestPlainDecimal) {
  const std::pair<float, const char*> cases[] = {{850, "850"}, {-150, "-150"}, {0, "0"},   {-0.f, "0"},
                                                 {2.5f, "2.5"}, {1e6f, "1000000"}, {-1, "-1"}};
  for (auto [value, text] : cases) EXPECT_EQ(HealthBar_Base::FormatNumber(value), text) << value;
}

TEST_F(HealthBarTest, EnemyHealthWritesTheNewHealth) {
  bl::GameObject& o = BarObject("Label");
  auto& label = o.AddComponent<EnemyHealth>();
  label.healthTxt = &o.AddComponent<bl::Text>();
  // The label shows the second argument; the first leaves no trace in the text.
  label.SetHealth(100, 75);
  EXPECT_EQ(label.healthTxt->text, "75");
}

}  // namespace
