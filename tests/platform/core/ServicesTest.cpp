#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "tests/support/EngineFixture.h"

namespace bl::test {
namespace {

class Page : public Behaviour {
  BL_COMPONENT(Page)
 public:
  int opened = 0;
  void Open() { ++opened; }
};

class ServicesTest : public EngineTest {
 protected:
  void SetUp() override { MakeScene(); }
};

TEST_F(ServicesTest, SceneDataListenersSurviveRemoveAllListenersAndCodeListenersDoNot) {
  Page& page = GameObject::Create("Page").AddComponent<Page>();
  Event<> onClick;
  onClick.AddPersistentListener(page, &Page::Open);
  int codeCalls = 0;
  onClick.AddListener([&] { ++codeCalls; });
  // Rebinding as pages do on opening: remove every code listener, add exactly one.
  onClick.RemoveAllListeners();
  onClick.AddListener([&] { ++codeCalls; });
  onClick.Invoke();
  EXPECT_EQ(page.opened, 1);
  EXPECT_EQ(codeCalls, 1);
  EXPECT_EQ(onClick.PersistentListenerCount(), 1u);

  // A handler that rebinds the event while it runs takes effect from the next invocation.
  Event<int> onValue;
  int seen = 0;
  onValue.AddListener([&](int v) {
    seen += v;
    onValue.RemoveAllListeners();
    onValue.AddListener([&](int w) { seen += 100 * w; });
  });
  onValue.Invoke(1);
  onValue.Invoke(2);
  EXPECT_EQ(seen, 201);

  // A destroyed target is skipped.
  engine->DestroyImmediate(page.gameObject());
  onClick.Invoke();
  EXPECT_EQ(codeCalls, 2);
}

TEST_F(ServicesTest, TweenReachesItsTargetCompletesOnceAndDiesWithItsObject) {
  GameObject& coin = GameObject::Create("Coin");
  int completed = 0;
  engine->Tweens().MoveTo(coin.transform(), {0, 10, 0}, 0.5f).OnComplete([&] { ++completed; });
  Frames(15);
  const float halfway = coin.transform().position().y;
  EXPECT_GT(halfway, 5.f);  // ease-out: past the middle at half time
  EXPECT_LT(halfway, 10.f);
  Frames(16);
  EXPECT_FLOAT_EQ(coin.transform().position().y, 10.f);
  EXPECT_EQ(completed, 1);

  // Overlapping tweens on one target and channel settle on the last request.
  engine->Tweens().ScaleTo(coin.transform(), Vec3(3), 1.f);
  engine->Tweens().ScaleTo(coin.transform(), Vec3(2), 0.1f);
  Frames(90);
  EXPECT_FLOAT_EQ(coin.transform().localScale().x, 2.f);

  // Scaled time: frozen at time scale 0.
  engine->Tweens().MoveTo(coin.transform(), {0, 0, 0}, 0.2f);
  Time::SetTimeScale(0);
  Frames(30);
  EXPECT_FLOAT_EQ(coin.transform().position().y, 10.f);
  Time::SetTimeScale(1);

  bool calledAfterDestroy = false;
  engine->Tweens().ScaleTo(coin.transform(), Vec3(5), 0.2f).OnComplete([&] { calledAfterDestroy = true; });
  engine->Destroy(coin);
  Frames(30);
  EXPECT_FALSE(calledAfterDestroy);
  EXPECT_EQ(engine->Tweens().Count(), 0u);
}

TEST_F(ServicesTest, TransformPlacementReparentingAndSiblings) {
  GameObject& a = GameObject::Create("A");
  GameObject& b = GameObject::Create("B");
  a.transform().SetPosition({10, 0, 0});
  a.transform().SetEulerAngles({0, 90, 0});
  b.transform().SetPosition({10, 0, 5});

  b.transform().SetParent(&a.transform(), true);  // keep the world placement
  EXPECT_NEAR(glm::distance(b.transform().position(), Vec3(10, 0, 5)), 0.f, 1e-4f);
  EXPECT_NEAR(b.transform().localPosition().x, -5.f, 1e-4f);  // a's forward is +X, so +Z is behind-left
  b.transform().SetParent(nullptr, false);  // keep the local placement
  EXPECT_NEAR(b.transform().position().x, -5.f, 1e-4f);

  // Yaw 90 turns forward from +Z to +X; Euler angles round-trip.
  EXPECT_NEAR(glm::distance(a.transform().forward(), Vec3(1, 0, 0)), 0.f, 1e-5f);
  for (Vec3 e : {Vec3(10, 20, 30), Vec3(0, 270, 0), Vec3(45, 0, 350)}) {
    a.transform().SetEulerAngles(e);
    const Vec3 back = a.transform().eulerAngles();
    EXPECT_NEAR(glm::distance(EulerToQuat(back) * kForward, EulerToQuat(e) * kForward), 0.f, 1e-4f);
    EXPECT_NEAR(back.y, e.y, 1e-3f);
  }
  a.transform().SetPosition({0, 0, 0});
  a.transform().LookAt(Vec3(0, 0, -5));
  EXPECT_NEAR(glm::distance(a.transform().forward(), Vec3(0, 0, -1)), 0.f, 1e-5f);

  GameObject& c1 = GameObject::Create("C1", &a.transform());
  GameObject& c2 = GameObject::Create("C2", &a.transform());
  c2.transform().SetAsFirstSibling();
  EXPECT_EQ(a.transform().GetChild(0), &c2.transform());
  EXPECT_EQ(c1.transform().GetSiblingIndex(), 1);
  LogCapture log;
  EXPECT_EQ(a.transform().GetChild(5), nullptr);
  a.transform().SetParent(&c1.transform());  // its own child: refused
  EXPECT_EQ(a.transform().parent(), nullptr);
  EXPECT_EQ(log.Lines().size(), 2u);
}

TEST_F(ServicesTest, RandomRangesAndSeeding) {
  Random::Seed(7);
  std::vector<float> first;
  bool sawLow = false, sawTop = false;
  for (int i = 0; i < 2000; ++i) {
    const int v = Random::Range(0, 3);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3);  // the upper bound is excluded
    sawLow |= v == 0;
    sawTop |= v == 2;
    const float f = Random::Range(1.f, 2.f);
    ASSERT_GE(f, 1.f);
    ASSERT_LE(f, 2.f);
    if (i < 5) first.push_back(f);
  }
  EXPECT_TRUE(sawLow && sawTop);
  EXPECT_EQ(Random::Range(5, 5), 5);
  EXPECT_EQ(Random::Range(1.f, 1.f), 1.f);
  Random::Seed(7);
  for (float f : first) {
    Random::Range(0, 3);
    EXPECT_EQ(Random::Range(1.f, 2.f), f);
  }
}

TEST_F(ServicesTest, ClockScalesAndClampsDelta) {
  Frames(1, 0.5f);  // a hitch is clamped for scaled time only
  EXPECT_FLOAT_EQ(Time::DeltaTime(), engine->Time().maximumDeltaTime);
  EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.5f);
  Time::SetTimeScale(0.5f);
  Frames(1, 0.02f);
  EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.01f);
  Time::SetTimeScale(-3.f);
  EXPECT_EQ(Time::TimeScale(), 0.f);
  Frames(1, std::nanf(""));
  EXPECT_EQ(Time::UnscaledDeltaTime(), 0.f);
}

}  // namespace
}  // namespace bl::test
