/*
 * Checks what Instantiate makes of an object and its children. References into the original must
 * lead to the matching part of the copy, references to anything else must stay, settings must
 * carry over and run-time state must start afresh. The small component classes stand for correct
 * and faulty ways of writing a component. The tests set up an original first, copy it, and then
 * compare fields directly or ask RefsIntoOriginal and SettingsLostInCopy, whose own ability to
 * find mistakes is tested here with the faulty classes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "tests/support/CopyCheck.h"
#include "tests/support/EngineFixture.h"

namespace bl::test {
namespace {

// A plain record, not a component. Its VisitRefs is what lets a visitor reach the refs inside
// Wiring's `route`.
struct Waypoint {
  Ref<Transform> point;
  float wait = 0;
  void VisitRefs(RefVisitor& v) { v(point); }
};

// Holds references in each form the tests need: single, in a list, inside records and in an event
// listener. A new Ref member must also be added to VisitRefs, or copies keep pointing at the
// original's target.
class Wiring : public Behaviour {
  BL_COMPONENT(Wiring)
 public:
  Ref<Transform> head;              // inside the hierarchy
  Ref<GameObject> outside;          // outside it
  std::vector<Ref<Wiring>> peers;   // a list, one inside and one outside
  std::vector<Waypoint> route;      // records holding refs
  Event<> onHit;
  int health = 10;
  int hits = 0;
  // The counter shows which object a listener called, the original or its copy.
  void Hit() { ++hits; }
  void VisitRefs(RefVisitor& v) override {
    Behaviour::VisitRefs(v);
    v(head);
    v(outside);
    v(peers);
    v(route);
    v(onHit);
  }
};

class CopyTest : public EngineTest {
 protected:
  void SetUp() override { MakeScene(); }
};

TEST_F(CopyTest, RefsIntoTheOriginalAreRedirectedAndOthersKept) {
  GameObject& world = GameObject::Create("World");
  Wiring& outsider = world.AddComponent<Wiring>();

  GameObject& tpl = engine->Templates().Create("Monster");
  Wiring& w = tpl.AddComponent<Wiring>();
  GameObject& head = engine->Templates().CreateChild(tpl, "Head");
  Wiring& headWiring = head.AddComponent<Wiring>();
  w.head = head.transform();
  w.outside = world;
  // One list mixes both kinds, so each element has to be judged by itself: the first is
  // redirected, the second kept.
  w.peers = {headWiring, outsider};
  w.route = {{head.transform(), 1.f}, {world.transform(), 2.f}};
  w.onHit.AddPersistentListener(headWiring, &Wiring::Hit);

  GameObject* copy = Instantiate(tpl);
  ASSERT_NE(copy, nullptr);
  Wiring& cw = *copy->GetComponent<Wiring>();
  // Looked up by name in the copy's own children, so this is the counterpart of `headWiring` and
  // not the same object.
  Wiring& cHead = *copy->transform().Find("Head")->gameObject().GetComponent<Wiring>();
  EXPECT_EQ(cw.head.Get(), &copy->transform().Find("Head")->gameObject().transform());
  EXPECT_EQ(cw.outside.Get(), &world);
  EXPECT_EQ(cw.peers[0].Get(), &cHead);
  EXPECT_EQ(cw.peers[1].Get(), &outsider);
  EXPECT_EQ(cw.route[0].point.Get(), &cHead.transform());
  EXPECT_EQ(cw.route[1].point.Get(), &world.transform());
  EXPECT_FLOAT_EQ(cw.route[1].wait, 2.f);
  // The checker must stay silent on a correct copy. The next test shows that it speaks up on a bad
  // one.
  EXPECT_TRUE(RefsIntoOriginal(tpl, *copy).empty());

  cw.onHit.Invoke();  // the persistent listener follows the copy
  EXPECT_EQ(cHead.hits, 1);
  EXPECT_EQ(headWiring.hits, 0);
}

// Holds a Ref it does not list: copies keep pointing into the template.
class Forgetful : public Behaviour {
  BL_COMPONENT(Forgetful)
 public:
  int before = 1;
  Ref<Transform> muzzle;
  float after = 2;
};

// Forgetful does not override VisitRefs, so `muzzle` in the copy still leads to the template's
// child. The report must hold that one entry, naming the object and the class.
TEST_F(CopyTest, CopyCheckFindsARefThatVisitRefsForgot) {
  GameObject& tpl = engine->Templates().Create("Gun");
  GameObject& muzzle = engine->Templates().CreateChild(tpl, "Muzzle");
  tpl.AddComponent<Forgetful>().muzzle = muzzle.transform();
  GameObject* copy = Instantiate(tpl);
  const std::vector<std::string> bad = RefsIntoOriginal(tpl, *copy);
  ASSERT_EQ(bad.size(), 1u);
  EXPECT_NE(bad[0].find("Gun/Forgetful"), std::string::npos) << bad[0];
}

// Its copy constructor lists the settings it had when it was written; `armour` and `drops` came
// later and were not added to it.
class HandCopied : public Behaviour {
  BL_COMPONENT(HandCopied)
 public:
  HandCopied() = default;
  // Members left out of the list take their default initializers, so a copy gets armour 0 and no
  // drops whatever the original held.
  HandCopied(const HandCopied& other) : Behaviour(other), health(other.health), title(other.title) {}
  int health = 10;
  float armour = 0.f;
  std::string title = "grunt";
  std::vector<int> drops;
};

// The same settings with a defaulted copy, and run-time state that a copy starts afresh.
class Copied : public Behaviour {
  BL_COMPONENT(Copied)
 public:
  int health = 10;
  std::string title = "grunt";
  float armour = 0.f;
  std::vector<int> drops;
  // The second template argument is the value a copy starts with, here -1. The members without one
  // start empty, false or zero.
  NotCopied<int32_t, -1> slot;
  NotCopied<std::vector<int>> cache;
  NotCopied<bool> reported;
  void Update() override { ++frames; }
  NotCopied<int> frames;
};

// Moves each setting away from its default, because a lost setting shows only when its value
// differs from the default. T must have these four fields and derive from a component that can be
// disabled.
template <class T>
T& Configured(GameObject& o) {
  T& c = o.AddComponent<T>();
  c.health = 250;
  // Text this long lives on the heap, so the original and the copy hold different pointers though
  // the strings are equal.
  c.title = "a title longer than any short-string buffer";
  c.armour = 1.5f;
  c.drops = {3, 4};
  c.SetEnabled(false);
  return c;
}

// Byte range [first, last] out of a "<type>: bytes first-last ..." line.
std::pair<size_t, size_t> Range(const std::string& line) {
  size_t first = 0, last = 0;
  const size_t at = line.find("bytes ");
  if (at != std::string::npos) std::sscanf(line.c_str() + at, "bytes %zu-%zu", &first, &last);
  return {first, last};
}

TEST_F(CopyTest, CopyCheckFindsSettingsAHandWrittenCopyConstructorLeavesOut) {
  GameObject& tpl = engine->Templates().Create("Knight");
  const HandCopied& h = Configured<HandCopied>(tpl);
  // The offsets are measured on the live object because offsetof is not guaranteed to work for a
  // class with virtual functions.
  const auto* start = reinterpret_cast<const char*>(&h);
  const size_t armourAt = static_cast<size_t>(reinterpret_cast<const char*>(&h.armour) - start);
  const size_t dropsAt = static_cast<size_t>(reinterpret_cast<const char*>(&h.drops) - start);

  const std::vector<std::string> lost = SettingsLostInCopy(h);
  ASSERT_EQ(lost.size(), 2u) << ::testing::PrintToString(lost);
  EXPECT_THAT(lost, ::testing::Each(::testing::HasSubstr("HandCopied: bytes")));
  const auto [a0, a1] = Range(lost[0]);
  // The reported range must lie inside the field. If armour began at byte 100, its four bytes
  // would be 100 to 103, so the last one reported must be below 104.
  EXPECT_GE(a0, armourAt);
  EXPECT_LT(a1, armourAt + sizeof(float));
  const auto [d0, d1] = Range(lost[1]);
  EXPECT_GE(d0, dropsAt);
  EXPECT_LT(d1, dropsAt + sizeof(std::vector<int>));

  // Left at the default, the forgotten setting cannot be seen.
  GameObject& plain = engine->Templates().Create("Plain");
  // Here armour is 0 and drops is empty in both original and copy, so nothing differs.
  EXPECT_TRUE(SettingsLostInCopy(plain.AddComponent<HandCopied>()).empty());
}

TEST_F(CopyTest, DefaultedCopiesKeepEverySettingAndStartTheirStateAfresh) {
  GameObject& tpl = engine->Templates().Create("Knight");
  Configured<Copied>(tpl);
  EXPECT_EQ(SettingsLostInCopy(tpl), std::vector<std::string>{});

  // A live original: on an active object, awake, listed for updates, with state of its own.
  GameObject* live = Instantiate(tpl);
  Copied& c = *live->GetComponent<Copied>();
  // Configured switched the component off and the copy took that over, so it has to be enabled
  // before Update can count frames.
  c.SetEnabled(true);
  c.slot = 7;
  c.cache = {1, 2, 3};
  c.reported = true;
  Frames(2);
  ASSERT_EQ(c.frames, 2);
  // The state set above differs from a fresh copy's, yet it must not be reported, as NotCopied
  // members are not settings.
  EXPECT_EQ(SettingsLostInCopy(*live), std::vector<std::string>{});

  GameObject* copy = Instantiate(*live);
  const Copied& k = *copy->GetComponent<Copied>();
  EXPECT_EQ(k.health, 250);
  EXPECT_EQ(k.title, c.title);
  EXPECT_EQ(k.armour, 1.5f);
  EXPECT_EQ(k.drops, (std::vector<int>{3, 4}));
  EXPECT_TRUE(k.IsEnabled());
  EXPECT_EQ(k.slot, -1);
  EXPECT_TRUE(k.cache.empty());
  EXPECT_FALSE(k.reported);
  Frames(1);
  EXPECT_EQ(k.frames, 1);  // updated on its own from its first frame
  // The original goes from 2 to 3 in the same frame, so the two counters are independent.
  EXPECT_EQ(c.frames, 3);
}

TEST_F(CopyTest, ChangingATemplateAffectsLaterCopiesOnly) {
  GameObject& tpl = engine->Templates().Create("Wall");
  Wiring& w = tpl.AddComponent<Wiring>();
  // Made while health is still 10. The copy holds its own value, so the change to 99 on the next
  // line does not reach it.
  GameObject* first = Instantiate(tpl);
  w.health = 99;
  GameObject* second = Instantiate(tpl);
  EXPECT_EQ(first->GetComponent<Wiring>()->health, 10);
  EXPECT_EQ(second->GetComponent<Wiring>()->health, 99);
}

TEST_F(CopyTest, CopyOfALiveObjectKeepsStateAndGoesWhereItsParentIs) {
  engine->RegisterScene("Level", [](Scene&) {});
  Scene* level = engine->LoadScene("Level");
  GameObject& anchor = level->CreateObject("Anchor");
  anchor.transform().SetPosition({10, 0, 0});

  GameObject& live = GameObject::Create("Live");
  live.SetLayer(9);
  live.SetTag("Enemy");
  live.AddComponent<Wiring>().health = 3;
  GameObject& inactiveChild = GameObject::Create("Off", &live.transform());
  inactiveChild.SetActive(false);

  GameObject* loose = Instantiate(live);
  // Loading "Level" has not made it the active scene, so a copy without a parent goes to the first
  // scene. The one below follows its parent into "Level" instead.
  EXPECT_EQ(loose->scene(), engine->GetSceneAt(0));  // the active scene
  GameObject* placed = Instantiate(live, Vec3(1, 0, 0), IdentityRotation(), &anchor.transform());
  EXPECT_EQ(placed->scene(), level);
  EXPECT_EQ(placed->transform().Find("Off")->gameObject().scene(), level);
  // The position asked for is the one read back, with nothing added for the anchor at x = 10.
  EXPECT_EQ(placed->transform().position(), Vec3(1, 0, 0));
  EXPECT_EQ(placed->layer(), 9);
  EXPECT_TRUE(placed->CompareTag("Enemy"));
  EXPECT_EQ(placed->GetComponent<Wiring>()->health, 3);
  EXPECT_FALSE(placed->transform().Find("Off")->gameObject().activeSelf());
}

TEST_F(CopyTest, ComponentFormReturnsTheMatchingComponent) {
  GameObject& tpl = engine->Templates().Create("Gun");
  tpl.AddComponent<Wiring>().health = 1;
  // Two components of one class on the same object: a copy looked up by type alone could return
  // the first, with health 1.
  Wiring& second = tpl.AddComponent<Wiring>();
  second.health = 2;
  Wiring* copy = Instantiate(second, Vec3(0), IdentityRotation());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->health, 2);
}

TEST_F(CopyTest, UnknownTemplateAndDestroyedOriginalGiveNone) {
  LogCapture log;
  EXPECT_EQ(engine->Templates().Find("NoSuchMonster"), nullptr);
  EXPECT_TRUE(log.Contains("NoSuchMonster"));

  engine->Templates().Register("Lazy", [](GameObject& root) { root.AddComponent<Wiring>().health = 7; });
  GameObject* lazy = engine->Templates().Find("Lazy");
  ASSERT_NE(lazy, nullptr);
  // A health of 7 shows that the registered function has run by the time Find returns the object.
  EXPECT_EQ(lazy->GetComponent<Wiring>()->health, 7);
  EXPECT_EQ(engine->Templates().Find("Lazy"), lazy);  // built once

  GameObject& gone = GameObject::Create("Gone");
  engine->DestroyImmediate(gone);
  // A destroyed original is recognised: the call logs it and returns null instead of making a
  // copy.
  EXPECT_EQ(Instantiate(gone), nullptr);
  EXPECT_TRUE(log.Contains("destroyed"));
}

}  // namespace
}  // namespace bl::test
