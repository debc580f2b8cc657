#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/Engine.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/Spy.h"

namespace bl::test {
namespace {

class LifecycleTest : public EngineTest {
 protected:
  // Googletest builds a new fixture for each test, so each starts with an empty list. Spies share
  // ownership, so one that is destroyed late still has a list to write to.
  std::shared_ptr<Journal> journal = std::make_shared<Journal>();
  // The journal and label are set only after AddComponent returns, too late for an Awake that runs
  // inside that call. The tests that expect an Awake entry therefore add spies in a scene builder,
  // to a template or under an inactive object.
  Spy& AddSpy(GameObject& o, const std::string& label) {
    Spy& s = o.AddComponent<Spy>();
    s.journal = journal;
    s.label = label;
    return s;
  }
  size_t IndexOf(const std::string& entry) const {
    auto it = std::find(journal->begin(), journal->end(), entry);
    return it == journal->end() ? SIZE_MAX : static_cast<size_t>(it - journal->begin());
  }
};

// A behaviour that looks up its partner in Awake; the partner must already exist.
class FindsPartnerInAwake : public Behaviour {
  BL_COMPONENT(FindsPartnerInAwake)
 public:
  bool partnerFound = false;
  void Awake() override { partnerFound = FindObjectOfType<Spy>() != nullptr; }
};

TEST_F(LifecycleTest, SceneIsCreatedWholeBeforeAnyCreationStepAndStartsBeforeUpdates) {
  engine->RegisterScene("Level", [this](Scene& s) {
    GameObject& a = s.CreateObject("A");
    // Added before any Spy exists, so partnerFound can only become true if Awake is held back
    // until the builder has gone further.
    a.AddComponent<FindsPartnerInAwake>();
    AddSpy(a, "a");
    GameObject& b = s.CreateObject("B", &a.transform());
    AddSpy(b, "b");
  });
  auto op = engine->LoadSceneAsync("Level");
  Frames(1);
  ASSERT_TRUE(op->isDone());
  // The first object's Awake saw the later object already made.
  EXPECT_TRUE(engine->FindObjectOfType<FindsPartnerInAwake>()->partnerFound);
  // Awake and OnEnable come as a pair for each behaviour, parent before child, while Start, Update
  // and LateUpdate are separate passes over both. All ten entries come from the single frame that
  // also finished the load.
  const std::vector<std::string> expected{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "a.Start", "b.Start",
                                          "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"};
  EXPECT_EQ(*journal, expected);
}

TEST_F(LifecycleTest, CopiedTemplateGetsCreationStepsAtOnceAndStartAtTheNextUpdatePhase) {
  GameObject& tpl = engine->Templates().Create("Monster");
  AddSpy(tpl, "root");
  AddSpy(engine->Templates().CreateChild(tpl, "Head"), "head");
  Frames(1);
  // Templates never run.
  EXPECT_TRUE(journal->empty());

  GameObject* copy = Instantiate(tpl, Vec3(1, 2, 3), IdentityRotation());
  ASSERT_NE(copy, nullptr);
  auto& j = *copy->GetComponent<Spy>()->journal;  // journals are shared by copy, so one list
  // No frame has run since Instantiate, so these four entries were written before it returned.
  EXPECT_EQ(j, (Journal{"root.Awake", "root.OnEnable", "head.Awake", "head.OnEnable"}));
  Frames(1);
  // Skips the four creation entries and takes the next four. Both Starts precede both Updates, and
  // the LateUpdate entries that follow are left out.
  EXPECT_EQ(std::vector<std::string>(j.begin() + 4, j.begin() + 8),
            (Journal{"root.Start", "head.Start", "root.Update", "head.Update"}));
  EXPECT_EQ(copy->transform().position(), Vec3(1, 2, 3));
}

TEST_F(LifecycleTest, InactiveObjectsAreAwokenOnFirstActivation) {
  MakeScene();
  GameObject& parent = GameObject::Create("Parent");
  // Switched off before the child exists, so the spy is added to an object that is active itself
  // but not in its hierarchy, and Awake has to wait.
  parent.SetActive(false);
  GameObject& child = GameObject::Create("Child", &parent.transform());
  Spy& spy = AddSpy(child, "c");
  Frames(2);
  EXPECT_TRUE(journal->empty());
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_TRUE(child.activeSelf());

  parent.SetActive(true);
  EXPECT_EQ(*journal, (Journal{"c.Awake", "c.OnEnable"}));
  Frames(1);
  EXPECT_EQ(journal->at(2), "c.Start");
  parent.SetActive(false);
  EXPECT_EQ(journal->back(), "c.OnDisable");
  parent.SetActive(true);
  EXPECT_EQ(journal->back(), "c.OnEnable");
  // The second activation repeated OnEnable alone; Awake belongs to the first activation only.
  EXPECT_EQ(std::count(journal->begin(), journal->end(), "c.Awake"), 1);
  EXPECT_EQ(std::count(journal->begin(), journal->end(), "c.Start"), 1);
  // A disabled behaviour on an active object gets no per-frame steps.
  spy.SetEnabled(false);
  EXPECT_EQ(journal->back(), "c.OnDisable");
  const size_t before = journal->size();
  Frames(2);
  EXPECT_EQ(journal->size(), before);
}

TEST_F(LifecycleTest, DisabledBehaviourIsAwokenButNotStartedUntilEnabled) {
  MakeScene();
  GameObject& o = GameObject::Create("O");
  o.SetActive(false);
  Spy& spy = AddSpy(o, "s");
  // Disabled while the object is still inactive, so the first activation finds the object active
  // but the behaviour off. That separates Awake, which needs only the object, from OnEnable and
  // Start, which need both.
  spy.SetEnabled(false);
  o.SetActive(true);
  Frames(1);
  EXPECT_EQ(*journal, (Journal{"s.Awake"}));
  spy.SetEnabled(true);
  Frames(1);
  EXPECT_EQ(*journal, (Journal{"s.Awake", "s.OnEnable", "s.Start", "s.Update", "s.LateUpdate"}));
}

// Destroys its own object in Update and reports whether the Ref was still good afterwards.
class SelfDestroyer : public Behaviour {
  BL_COMPONENT(SelfDestroyer)
 public:
  bool refAliveAfterDestroyCall = false;
  void Update() override {
    Ref<GameObject> self(gameObject());
    // The request is carried out at the end of the frame, so the rest of Update can still use this
    // object.
    Destroy(gameObject());
    Destroy(gameObject());  // twice is harmless
    refAliveAfterDestroyCall = static_cast<bool>(self);
  }
};

TEST_F(LifecycleTest, DestroyTakesEffectAtTheEndOfTheFrameWithChildren) {
  MakeScene();
  GameObject& o = GameObject::Create("Doomed");
  SelfDestroyer& d = o.AddComponent<SelfDestroyer>();
  GameObject& child = GameObject::Create("Child", &o.transform());
  AddSpy(child, "child");
  // The plain references dangle once the frame has ended; a Ref can still be asked whether its
  // target exists.
  Ref<SelfDestroyer> refBehaviour(d);
  Ref<GameObject> refChild(child);
  Frames(1);
  EXPECT_FALSE(refBehaviour);
  EXPECT_FALSE(refChild);
  // Read through the journal: the child saw Update and LateUpdate this frame, then went away.
  EXPECT_EQ(journal->back(), "child.OnDestroy");
  EXPECT_EQ(*(journal->end() - 2), "child.OnDisable");
  EXPECT_EQ(*(journal->end() - 3), "child.LateUpdate");
  EXPECT_TRUE(engine->GetSceneAt(0)->roots().empty());
}

TEST_F(LifecycleTest, DestroyImmediateAndComponentDestroy) {
  MakeScene();
  GameObject& o = GameObject::Create("O");
  Spy& spy = AddSpy(o, "s");
  Ref<Spy> ref(spy);
  Frames(1);
  engine->Destroy(spy);
  // Destroying a component is deferred like destroying an object, so the Ref resolves until the
  // next frame ends. The owning object stays.
  EXPECT_TRUE(ref);
  Frames(1);
  EXPECT_FALSE(ref);
  EXPECT_EQ(o.GetComponent<Spy>(), nullptr);
  EXPECT_EQ(journal->back(), "s.OnDestroy");

  Ref<GameObject> obj(o);
  engine->DestroyImmediate(o);
  EXPECT_FALSE(obj);
  // Adding to an object that is already gone is refused and never runs.
  LogCapture log;
  // This uses `o` after its destruction, so it relies on the memory lasting beyond
  // DestroyImmediate. AddSpy still gets a reference it can write to, but a Ref made from it does
  // not resolve.
  Ref<Spy> late(&AddSpy(o, "late"));
  EXPECT_FALSE(late);
  EXPECT_TRUE(log.Contains("destroyed"));
  Frames(2);
  EXPECT_EQ(std::count(journal->begin(), journal->end(), "late.Awake"), 0);
}

TEST_F(LifecycleTest, LookupsIncludeDerivedTypesParentsChildrenAndLoadedScenes) {
  MakeScene();
  GameObject& root = GameObject::Create("Root");
  GameObject& mid = GameObject::Create("Mid", &root.transform());
  GameObject& leaf = GameObject::Create("Leaf", &mid.transform());
  Spy& rootSpy = root.AddComponent<Spy>();
  Spy& leafSpy = leaf.AddComponent<Spy>();
  mid.SetActive(false);

  EXPECT_EQ(leaf.GetComponent<Behaviour>(), &leafSpy);  // derived type found by base
  // The search starts at the object itself, so the leaf finds its own spy before the root's. Mid
  // has none and goes up to the root.
  EXPECT_EQ(leaf.GetComponentInParent<Spy>(), &leafSpy);
  EXPECT_EQ(mid.GetComponentInParent<Spy>(), &rootSpy);
  // Mid is inactive and takes the leaf with it: false counts only the root's spy, true counts
  // both. FindObjectsOfType also leaves out the inactive one.
  EXPECT_EQ(root.GetComponentsInChildren<Spy>(false).size(), 1u);
  EXPECT_EQ(root.GetComponentsInChildren<Spy>(true).size(), 2u);
  EXPECT_EQ(engine->FindObjectsOfType<Spy>().size(), 1u);
  mid.SetActive(true);
  EXPECT_EQ(engine->FindObjectsOfType<Spy>().size(), 2u);
  EXPECT_EQ(root.transform().Find("Mid/Leaf"), &leaf.transform());
  EXPECT_EQ(root.transform().Find("Nope"), nullptr);
}

TEST_F(LifecycleTest, TenThousandBehavioursRunEveryFrame) {
  MakeScene();
  struct Counter : Behaviour {
    BL_COMPONENT(Counter)
   public:
    // Update dereferences this without a check, so it must be set before the next frame runs.
    int* count = nullptr;
    void Update() override { ++*count; }
  };
  int count = 0;
  for (int i = 0; i < 10000; ++i) GameObject::Create("o").AddComponent<Counter>().count = &count;
  Frames(3);
  EXPECT_EQ(count, 30000);
}

// Behaviours that leave Update or LateUpdate to the base are dropped from that list after one
// call; the other step, and every behaviour that does work in it, keeps running in start order,
// through a switch off and on.
TEST_F(LifecycleTest, OnlyBehavioursThatOverrideAStepKeepGettingIt) {
  MakeScene();
  static std::vector<std::string> calls;
  calls.clear();
  struct UpdateOnly : Behaviour {
    BL_COMPONENT(UpdateOnly)
   public:
    void Update() override { calls.push_back("update"); }
  };
  struct LateOnly : Behaviour {
    BL_COMPONENT(LateOnly)
   public:
    void LateUpdate() override { calls.push_back("late"); }
  };
  struct Neither : Behaviour {
    BL_COMPONENT(Neither)
  };
  GameObject& o = GameObject::Create("o");
  o.AddComponent<LateOnly>();
  o.AddComponent<Neither>();
  auto& update = o.AddComponent<UpdateOnly>();
  Frames(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"update", "late", "update", "late"}));
  calls.clear();
  update.SetEnabled(false);
  Frames(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"late"}));
  calls.clear();
  update.SetEnabled(true);
  o.SetActive(false);
  o.SetActive(true);
  Frames(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"update", "late"}));
}

// A battle switches health bars and effects off and on, wakes parked objects and destroys spent
// ones every frame: once warm, none of that may allocate in the engine's own bookkeeping.
TEST_F(LifecycleTest, WarmFramesThatSwitchStartAndDestroyAllocateNothing) {
  MakeScene();
  // A local class cannot use its function's automatic variables, so the totals are static. They
  // are reset here because statics keep their values if the test runs again in one process.
  static int enables, starts;
  enables = starts = 0;
  struct Tally : Behaviour {
    BL_COMPONENT(Tally)
   public:
    void OnEnable() override { ++enables; }
    void Start() override { ++starts; }
  };
  const auto make = [](const char* name, Transform* parent) -> GameObject& {
    GameObject& o = GameObject::Create(name, parent);
    o.AddComponent<Tally>();
    return o;
  };
  GameObject& bar = make("Bar", nullptr);
  for (int i = 0; i < 3; ++i) make("Part", &bar.transform());
  // Freed object slots are kept in a list of their own; let it reach its size first.
  std::vector<GameObject*> spent, sleeping;
  for (int i = 0; i < 300; ++i) Destroy(make("Old", nullptr));
  Frames(1);
  for (int i = 0; i < 300; ++i) spent.push_back(&make("Spent", nullptr));
  for (int i = 0; i < 300; ++i) {
    GameObject& o = make("Sleeping", nullptr);
    // Put to sleep before a frame has run, so Start is still owed and comes on waking.
    o.SetActive(false);
    sleeping.push_back(&o);
  }
  Frames(1);
  // Carries on across frames, so each one takes four new objects from both lists. 65 frames use
  // 260 of the 300, which keeps the index in range.
  size_t next = 0;
  const auto frame = [&] {
    bar.SetActive(false);
    bar.SetActive(true);
    for (int i = 0; i < 4; ++i, ++next) {
      sleeping[next]->SetActive(true);
      Destroy(*spent[next]);
    }
    Frames(1);
  };
  for (int i = 0; i < 5; ++i) frame();
  const int enablesBefore = enables, startsBefore = starts;
  const long before = AllocationCount();
  for (int i = 0; i < 60; ++i) frame();
  EXPECT_EQ(AllocationCount() - before, 0);
  // Each frame enables the bar with its three parts, plus four sleepers. Only the sleepers still
  // owe a Start, hence 4 per frame below.
  EXPECT_EQ(enables - enablesBefore, 60 * (4 + 4));
  EXPECT_EQ(starts - startsBefore, 60 * 4);
  // The bar and its parts make 4. Of the rest, 260 sleepers are awake and 40 of the 300 spent
  // objects are left, which makes 300.
  EXPECT_EQ(engine->FindObjectsOfType<Tally>().size(), 4u + 300u);
}

}  // namespace
}  // namespace bl::test
