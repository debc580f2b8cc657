// Behaviours that misbehave while the engine delivers their lifecycle calls: they change their
// own tree, start routines or destroy others from inside OnDisable / OnDestroy / Awake. Each
// case used to leave freed memory listed somewhere; run these under AddressSanitizer too.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "platform/core/Engine.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/Spy.h"

namespace bl::test {
namespace {

// Matches whole entries, so "m1.OnDestroy" is never counted for another label. The cast lets
// results be compared with int literals without a sign mismatch.
int Count(const Journal& j, const std::string& entry) {
  return static_cast<int>(std::count(j.begin(), j.end(), entry));
}

// A missing entry gives the journal's size, which ranks it after every entry present. An order
// check alone can therefore pass when the later entry is absent, so callers also check counts.
size_t IndexOf(const Journal& j, const std::string& entry) {
  return static_cast<size_t>(std::find(j.begin(), j.end(), entry) - j.begin());
}

// A behaviour that should never get to run: any entry it writes is a fault.
class Late : public Behaviour {
  BL_COMPONENT(Late)
 public:
  // Takes the journal through the constructor so that it is already set if Awake runs inside
  // AddComponent. Setting it afterwards could miss the very call these tests look for.
  explicit Late(std::shared_ptr<Journal> j) : journal(std::move(j)) {}
  std::shared_ptr<Journal> journal;
  void Awake() override { journal->push_back("late.Awake"); }
  void OnEnable() override { journal->push_back("late.OnEnable"); }
  void Update() override { journal->push_back("late.Update"); }
};

class ReentrancyTest : public EngineTest {
 protected:
  // Two empty scenes are loaded side by side, so a test can tear down objects in one and check
  // that those in the other are left alone.
  void SetUp() override {
    engine->RegisterScene("Menu", [](Scene&) {});
    engine->RegisterScene("Level", [](Scene&) {});
    menu = engine->LoadScene("Menu");
    level = engine->LoadScene("Level");
  }
  Spy& AddSpy(GameObject& o, const std::string& label) {
    Spy& s = o.AddComponent<Spy>();
    s.journal = journal;
    s.label = label;
    return s;
  }
  // The spy goes on first, so behaviours that a test adds later come after it on the object.
  GameObject& SpiedObject(Scene& scene, const std::string& name, const std::string& label,
                          Transform* parent = nullptr) {
    GameObject& o = scene.CreateObject(name, parent);
    AddSpy(o, label);
    return o;
  }
  // Every hook of `label` ran once, OnDisable before OnDestroy.
  void ExpectDisabledThenDestroyedOnce(const std::string& label) {
    // The counts matter for the order check below: without them a missing OnDestroy would look
    // like one that came last.
    EXPECT_EQ(Count(*journal, label + ".OnDisable"), 1) << label;
    EXPECT_EQ(Count(*journal, label + ".OnDestroy"), 1) << label;
    EXPECT_LT(IndexOf(*journal, label + ".OnDisable"), IndexOf(*journal, label + ".OnDestroy")) << label;
  }

  std::shared_ptr<Journal> journal = std::make_shared<Journal>();
  // Plain pointers to scenes held by the engine. They must not be used once a test has unloaded or
  // replaced the scene.
  Scene* menu = nullptr;
  Scene* level = nullptr;
};

// --- a dying behaviour tries to change its tree --------------------------------------------

enum class Act {
  // Every act but the last is a change that a dying object is refused, with one log line.
  // DestroySibling is let through silently, because the sibling is going in the same destruction
  // anyway.
  Reactivate,
  Reenable,
  MoveSelf,
  AdoptOther,
  AddComponent,
  CreateChild,
  CopyUnder,
  MoveToPersistent,
  StartRoutine,
  DestroySibling,
};
enum class Hook { OnDisable, OnDestroy };
// DyingCaseName uses these values as array indexes, so a new or moved entry needs the same change
// there.
enum class Way { EndOfFrame, ParentDestroyed, SceneUnload };

// There is no default case, so compilers that warn about unhandled enumerators point out an Act
// that was added without a name.
const char* ActName(Act a) {
  switch (a) {
    case Act::Reactivate: return "Reactivate";
    case Act::Reenable: return "Reenable";
    case Act::MoveSelf: return "MoveSelf";
    case Act::AdoptOther: return "AdoptOther";
    case Act::AddComponent: return "AddComponent";
    case Act::CreateChild: return "CreateChild";
    case Act::CopyUnder: return "CopyUnder";
    case Act::MoveToPersistent: return "MoveToPersistent";
    case Act::StartRoutine: return "StartRoutine";
    case Act::DestroySibling: return "DestroySibling";
  }
  return "?";
}

// Performs one chosen act from one chosen hook while its object is being taken down. The test
// fills in the fields after adding it, and anything it creates is reported through `made`, which
// belongs to the test and so outlives this behaviour.
class Misbehaver : public Behaviour {
  BL_COMPONENT(Misbehaver)
 public:
  Act act = Act::Reactivate;
  Hook hook = Hook::OnDisable;
  std::shared_ptr<Journal> journal;
  Transform* elsewhere = nullptr;     // a live object outside the dying tree
  const GameObject* shard = nullptr;  // a template
  Behaviour* sibling = nullptr;       // another behaviour on the same object
  Ref<GameObject>* made = nullptr;    // whatever it managed to create

  // Gives the journal a trace of this behaviour, so an update after its destruction shows up as an
  // entry that is not allowed.
  void Update() override { journal->push_back("misbehaver.Update"); }
  void OnDisable() override {
    if (hook == Hook::OnDisable) Misbehave();
  }
  void OnDestroy() override {
    if (hook == Hook::OnDestroy) Misbehave();
  }
  // Writes before its first wait, so a routine that is merely started, and never resumed, already
  // leaves an entry.
  Routine Tick() {
    for (;;) {
      journal->push_back("misbehaver.routine");
      co_await NextFrame();
    }
  }

 private:
  void Misbehave() {
    if (done_) return;
    // Set before the act, not after it: switching the object or behaviour off can call OnDisable
    // again, which would come straight back here and recurse.
    done_ = true;
    Engine& engine = Engine::Current();
    switch (act) {
      case Act::Reactivate:
        // Off and then on, so that the second call is a real request to become active, whatever
        // state the object is in by now.
        gameObject().SetActive(false);
        gameObject().SetActive(true);
        break;
      case Act::Reenable:
        SetEnabled(false);
        SetEnabled(true);
        break;
      case Act::MoveSelf: transform().SetParent(elsewhere, true); break;
      // The reverse of MoveSelf: a live object is pulled under the dying one, and would be
      // destroyed with it if this were allowed.
      case Act::AdoptOther: elsewhere->SetParent(&transform(), true); break;
      case Act::AddComponent: gameObject().AddComponent<Late>(journal); break;
      case Act::CreateChild: {
        // Create hands back a reference even when the parent is dying, so the code can go on to
        // add a component. The refusal shows later, when `made` does not resolve and Late has not
        // run.
        GameObject& child = GameObject::Create("Child", &transform());
        *made = child;
        child.AddComponent<Late>(journal);
        break;
      }
      case Act::CopyUnder: *made = engine.Instantiate(*shard, &transform()); break;
      case Act::MoveToPersistent: engine.DontDestroyOnLoad(gameObject()); break;
      case Act::StartRoutine: StartRoutine(Tick()); break;
      // The sibling sits on the same object, so this asks for a removal from the component list
      // whose hooks are being called.
      case Act::DestroySibling: engine.DestroyImmediate(*sibling); break;
    }
  }
  bool done_ = false;
};

// ReentrancyTest is already a googletest fixture, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class DyingBehaviour : public ReentrancyTest, public ::testing::WithParamInterface<std::tuple<Act, Hook, Way>> {};

TEST_P(DyingBehaviour, ChangesToItsTreeAreRefusedAndNothingOfItRunsAgain) {
  const auto [act, hook, way] = GetParam();
  GameObject& elsewhere = SpiedObject(*menu, "Elsewhere", "elsewhere");
  GameObject& shard = engine->Templates().Create("Shard");
  shard.AddComponent<Late>(journal);
  GameObject& root = SpiedObject(*level, "Root", "root");
  // Only ParentDestroyed hangs the doomed object under Root. Otherwise both are roots of Level, so
  // Root survives EndOfFrame but goes with the scene in SceneUnload.
  GameObject& doomed =
      SpiedObject(*level, "Doomed", "sibling", way == Way::ParentDestroyed ? &root.transform() : nullptr);
  Misbehaver& m = doomed.AddComponent<Misbehaver>();
  m.act = act;
  m.hook = hook;
  m.journal = journal;
  m.elsewhere = &elsewhere.transform();
  m.shard = &shard;
  // Looked up before the tail spy is added, while the object has just one Spy.
  m.sibling = doomed.GetComponent<Spy>();
  Ref<GameObject> made;
  m.made = &made;
  // Listed after the misbehaver, so a sibling removed from the list under it cannot hide it.
  AddSpy(doomed, "tail");
  // Objects made after the dying ones, so the engine's object list is reordered by the removal.
  GameObject& bystander = SpiedObject(*level, "Bystander", "bystander");
  // Lets everything start and update once, so the destruction meets running behaviours and not
  // half-created ones.
  Frames(1);

  Ref<GameObject> doomedRef(doomed);
  Ref<Misbehaver> misbehaverRef(m);
  // Opened after the setup, so the count at the end covers only lines logged from the destruction
  // onwards.
  LogCapture log;
  switch (way) {
    case Way::EndOfFrame:
      // Destroy is deferred, so this way alone needs a frame. The other two are complete when
      // their call returns.
      engine->Destroy(doomed);
      Frames(1);
      break;
    case Way::ParentDestroyed: engine->DestroyImmediate(root); break;
    case Way::SceneUnload: engine->UnloadScene(*level); break;
  }
  // Everything up to here belongs to the setup or the destruction. From this mark on, only
  // survivors may write.
  const size_t mark = journal->size();
  const int elsewhereUpdates = Count(*journal, "elsewhere.Update");
  const int bystanderUpdates = Count(*journal, "bystander.Update");
  Frames(3);

  EXPECT_FALSE(doomedRef);
  EXPECT_FALSE(misbehaverRef);
  // Stays empty for acts that create nothing; for CreateChild and CopyUnder it shows that the new
  // object did not survive.
  EXPECT_FALSE(made);
  for (size_t i = mark; i < journal->size(); ++i) {
    const std::string& e = (*journal)[i];
    // rfind with position 0 tests for a prefix. Root may still write only after EndOfFrame, since
    // it is destroyed in the other two ways.
    const bool live = e.rfind("elsewhere.", 0) == 0 || e.rfind("bystander.", 0) == 0 ||
                      (way == Way::EndOfFrame && e.rfind("root.", 0) == 0);
    EXPECT_TRUE(live) << e;
  }
  EXPECT_EQ(Count(*journal, "late.Awake"), 0);
  // The journal shows that the body never ran, even up to its first wait, and the scheduler's
  // count that nothing was left waiting.
  EXPECT_EQ(Count(*journal, "misbehaver.routine"), 0);
  EXPECT_EQ(engine->Routines().Count(), 0u);
  ExpectDisabledThenDestroyedOnce("sibling");
  ExpectDisabledThenDestroyedOnce("tail");
  // The live object outside stays where it was and keeps running.
  EXPECT_EQ(elsewhere.transform().parent(), nullptr);
  // Fails if MoveSelf got through and left the dying object under the live one.
  EXPECT_EQ(elsewhere.transform().childCount(), 0);
  EXPECT_EQ(elsewhere.scene(), menu);
  // Three frames ran since the count was taken. Exactly three more updates means the live object
  // was neither skipped nor updated twice, which a badly reordered object list could cause.
  EXPECT_EQ(Count(*journal, "elsewhere.Update"), elsewhereUpdates + 3);
  EXPECT_TRUE(engine->FindObjectsOfType<Late>().empty());
  // Fails if MoveToPersistent rescued the object from its destruction.
  EXPECT_EQ(engine->PersistentScene().roots().size(), 0u);
  if (way != Way::SceneUnload) {
    EXPECT_TRUE(Ref<GameObject>(bystander));
    EXPECT_EQ(Count(*journal, "bystander.Update"), bystanderUpdates + 3);
  }
  // One line for the refused change, naming it; destroying a sibling in the same tree is no change.
  EXPECT_EQ(log.Count("being destroyed"), act == Act::DestroySibling ? 0 : 1);
}

// Builds names such as "MoveSelf_InOnDestroy_SceneUnload". Googletest requires them to be unique
// and allows only letters, digits and underscores.
std::string DyingCaseName(const ::testing::TestParamInfo<std::tuple<Act, Hook, Way>>& info) {
  const char* ways[] = {"EndOfFrame", "ParentDestroyed", "SceneUnload"};
  return std::string(ActName(std::get<0>(info.param))) +
         (std::get<1>(info.param) == Hook::OnDisable ? "_InOnDisable_" : "_InOnDestroy_") +
         ways[static_cast<int>(std::get<2>(info.param))];
}

// Ten acts, two hooks and three ways give 60 cases. The acts are listed by hand, so a new Act is
// not tested until it is added here.
INSTANTIATE_TEST_SUITE_P(
    Cases, DyingBehaviour,
    ::testing::Combine(::testing::Values(Act::Reactivate, Act::Reenable, Act::MoveSelf, Act::AdoptOther,
                                         Act::AddComponent, Act::CreateChild, Act::CopyUnder,
                                         Act::MoveToPersistent, Act::StartRoutine, Act::DestroySibling),
                       ::testing::Values(Hook::OnDisable, Hook::OnDestroy),
                       ::testing::Values(Way::EndOfFrame, Way::ParentDestroyed, Way::SceneUnload)),
    DyingCaseName);

// --- routines ---------------------------------------------------------------------------------

class Ticker : public Behaviour {
  BL_COMPONENT(Ticker)
 public:
  int ticks = 0;
  // Counts before waiting, so `ticks` is the number of times the body has been entered or resumed.
  Routine Tick() {
    for (;;) {
      ++ticks;
      co_await NextFrame();
    }
  }
};

TEST_F(ReentrancyTest, SchedulerEndsARoutineWhoseOwnerNoLongerResolves) {
  Ticker& t = level->CreateObject("T").AddComponent<Ticker>();
  RoutineHandle h = t.StartRoutine(t.Tick());
  // StartRoutine runs the body up to its first wait before returning, so one tick is there without
  // any frame.
  ASSERT_EQ(t.ticks, 1);
  // The owner's identity is gone while its routine still waits (the memory is still there, so
  // only the count shows whether it resumed).
  engine->Registry().Release(t);
  Frames(2);
  EXPECT_EQ(t.ticks, 1);
  // The scheduler must drop the routine, not just skip it: the handle reports it as ended and the
  // count falls to zero.
  EXPECT_FALSE(h.IsRunning());
  EXPECT_EQ(engine->Routines().Count(), 0u);
}

// --- a child destroys its parent -------------------------------------------------------------

class ParentKiller : public Behaviour {
  BL_COMPONENT(ParentKiller)
 public:
  Hook hook = Hook::OnDestroy;
  void OnDisable() override {
    if (hook == Hook::OnDisable) Kill();
  }
  void OnDestroy() override {
    if (hook == Hook::OnDestroy) Kill();
  }

 private:
  // Expects to be under a parent and does not check for one. The call arrives while this object's
  // own destruction is still in progress, so the engine has to finish that before it takes the
  // parent.
  void Kill() { Engine::Current().DestroyImmediate(transform().parent()->gameObject()); }
};

class ChildDestroysParent : public ReentrancyTest, public ::testing::WithParamInterface<std::tuple<Hook, bool>> {};

TEST_P(ChildDestroysParent, ParentGoesRightAfterTheChildAndLiveObjectsStay) {
  const auto [hook, immediate] = GetParam();
  std::vector<Ref<GameObject>> bystanders;
  // Bystanders are made both before and after the family, so the removal happens in the middle of
  // the engine's lists and damage on either side would show.
  for (int i = 0; i < 3; ++i) bystanders.emplace_back(SpiedObject(*level, "Before", "by"));
  GameObject& parent = SpiedObject(*level, "Parent", "parent");
  GameObject& older = SpiedObject(*level, "Older", "older", &parent.transform());
  GameObject& killer = SpiedObject(*level, "Killer", "killer", &parent.transform());
  killer.AddComponent<ParentKiller>().hook = hook;
  GameObject& younger = SpiedObject(*level, "Younger", "younger", &parent.transform());
  for (int i = 0; i < 3; ++i) bystanders.emplace_back(SpiedObject(*level, "After", "by"));
  // Per-frame entries are switched off so that the journal can be compared exactly with the
  // teardown sequence.
  for (Spy* s : engine->FindObjectsOfType<Spy>()) s->recordUpdates = false;
  Frames(1);
  // Collected while the objects exist; the references themselves may not be used after the
  // destruction.
  const std::vector<Ref<GameObject>> doomed{Ref<GameObject>(parent), Ref<GameObject>(older),
                                            Ref<GameObject>(killer), Ref<GameObject>(younger)};
  // Drops the creation entries, so the comparison below starts with the first OnDisable.
  journal->clear();

  if (immediate) {
    engine->DestroyImmediate(killer);
  } else {
    engine->Destroy(killer);
    Frames(1);
  }
  for (const Ref<GameObject>& r : doomed) EXPECT_FALSE(r);
  // The child's whole destruction first, then the parent's tree.
  EXPECT_EQ(*journal, (Journal{"killer.OnDisable", "killer.OnDestroy", "parent.OnDisable", "older.OnDisable",
                               "younger.OnDisable", "parent.OnDestroy", "older.OnDestroy", "younger.OnDestroy"}));
  // Only the six bystanders still have spies. Recording their updates over two frames gives the 12
  // entries expected below.
  for (Spy* s : engine->FindObjectsOfType<Spy>()) s->recordUpdates = true;
  journal->clear();
  Frames(2);
  for (const Ref<GameObject>& r : bystanders) EXPECT_TRUE(r);
  EXPECT_EQ(Count(*journal, "by.Update"), 12);
  // The six bystanders are the only roots left: the parent is gone, and none of its children was
  // moved up to take its place.
  EXPECT_EQ(level->roots().size(), 6u);
}

std::string KillerCaseName(const ::testing::TestParamInfo<std::tuple<Hook, bool>>& info) {
  return std::string(std::get<0>(info.param) == Hook::OnDisable ? "InOnDisable" : "InOnDestroy") +
         (std::get<1>(info.param) ? "_Immediate" : "_EndOfFrame");
}

// Two hooks, each with an immediate and an end-of-frame destruction, give four cases.
INSTANTIATE_TEST_SUITE_P(Cases, ChildDestroysParent,
                         ::testing::Combine(::testing::Values(Hook::OnDisable, Hook::OnDestroy), ::testing::Bool()),
                         KillerCaseName);

// --- a handler destroys every object of a list it iterates ------------------------------------

enum class ListKind { OwnList, SceneRoots, ChildrenOfAnother };

// Each loop walks a live list, not a copy, while asking for the destruction of what is in it. That
// works only because DestroyImmediate, called during a destruction, waits until the current one is
// done; removing at once would invalidate the iteration.
class Squad : public Behaviour {
  BL_COMPONENT(Squad)
 public:
  ListKind kind = ListKind::OwnList;
  // Belongs to the test, because members still erase themselves from it after the squad has been
  // destroyed.
  std::vector<GameObject*>* members = nullptr;
  Transform* formation = nullptr;
  void OnDestroy() override {
    Engine& e = Engine::Current();
    switch (kind) {
      case ListKind::OwnList:
        for (GameObject* m : *members) e.DestroyImmediate(*m);
        break;
      case ListKind::SceneRoots:
        for (GameObject* r : gameObject().scene()->roots()) e.DestroyImmediate(*r);
        break;
      case ListKind::ChildrenOfAnother:
        for (Transform* c : formation->children()) e.DestroyImmediate(c->gameObject());
        break;
    }
  }
};

// Leaves its squad's list when it goes.
class Member : public Behaviour {
  BL_COMPONENT(Member)
 public:
  Squad* squad = nullptr;
  // Runs after the squad's own OnDestroy, since that is what asked for it. It still reads through
  // `squad`, so the squad's memory has to last until the waiting members have gone.
  void OnDestroy() override { std::erase(*squad->members, &gameObject()); }
};

class ListDestroyer : public ReentrancyTest, public ::testing::WithParamInterface<ListKind> {};

TEST_P(ListDestroyer, EveryObjectOfTheIteratedListGoesOnce) {
  GameObject& squadObject = SpiedObject(*level, "Squad", "squad");
  Squad& squad = squadObject.AddComponent<Squad>();
  squad.kind = GetParam();
  std::vector<GameObject*> members;  // outlives the squad's memory
  squad.members = &members;
  GameObject& formation = menu->CreateObject("Formation");
  squad.formation = &formation.transform();
  std::vector<Ref<GameObject>> refs;
  for (int i = 0; i < 5; ++i) {
    const std::string label = "m" + std::to_string(i);
    // For ChildrenOfAnother the members hang under an object in Menu, outside the squad's own
    // scene and tree. For the other two kinds they are roots of Level.
    Transform* parent = GetParam() == ListKind::ChildrenOfAnother ? &formation.transform() : nullptr;
    GameObject& m = SpiedObject(*level, label, label, parent);
    m.AddComponent<Member>().squad = &squad;
    members.push_back(&m);
    refs.emplace_back(m);
  }
  GameObject& keeper = SpiedObject(*menu, "Keeper", "keeper");
  Frames(1);

  engine->Destroy(squadObject);
  Frames(1);
  for (int i = 0; i < 5; ++i) {
    EXPECT_FALSE(refs[static_cast<size_t>(i)]) << i;
    // Once is the point here: a member must not be taken down again because it was asked for while
    // a list was being walked.
    ExpectDisabledThenDestroyedOnce("m" + std::to_string(i));
  }
  EXPECT_TRUE(members.empty());
  EXPECT_EQ(formation.transform().childCount(), 0);
  // Holds for all three kinds: the squad and any members that were roots are gone, and members
  // under Formation were never roots here.
  EXPECT_EQ(level->roots().size(), 0u);
  Frames(2);
  EXPECT_TRUE(Ref<GameObject>(keeper));
  // One frame before the destruction, one for it and two after make four updates.
  EXPECT_EQ(Count(*journal, "keeper.Update"), 4);
}

// Indexed by the enum's value, so the names must stay in the order of ListKind.
std::string ListCaseName(const ::testing::TestParamInfo<ListKind>& info) {
  const char* names[] = {"OwnList", "SceneRoots", "ChildrenOfAnother"};
  return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Cases, ListDestroyer,
                         ::testing::Values(ListKind::OwnList, ListKind::SceneRoots, ListKind::ChildrenOfAnother),
                         ListCaseName);

// --- scene unload while a behaviour destroys others -------------------------------------------

class Wrecker : public Behaviour {
  BL_COMPONENT(Wrecker)
 public:
  std::shared_ptr<Journal> journal;
  GameObject* earlier = nullptr;
  GameObject* later = nullptr;
  GameObject* laterChild = nullptr;
  GameObject* inOtherScene = nullptr;
  Ref<GameObject>* latecomer = nullptr;
  // Runs while the scene is unloading, when `later` is already due to go. The request must neither
  // destroy it a second time nor bring its OnDestroy forward.
  void OnDisable() override { Engine::Current().DestroyImmediate(*later); }
  void OnDestroy() override {
    Engine& e = Engine::Current();
    // Four kinds of target follow: objects of the same dying scene, one in a scene that stays, a
    // doomed object asked to become persistent, and a new object in the dying scene. Only the one
    // in the other scene adds anything to the destruction.
    e.DestroyImmediate(*earlier);
    e.DestroyImmediate(*laterChild);
    e.DestroyImmediate(*inOtherScene);
    e.DontDestroyOnLoad(*later);
    GameObject& o = gameObject().scene()->CreateObject("Latecomer");
    *latecomer = o;
    o.AddComponent<Late>(journal);
  }
};

TEST_F(ReentrancyTest, SceneUnloadWhileABehaviourDestroysOthersDestroysTheSceneAsOneTree) {
  GameObject& earlier = SpiedObject(*level, "Earlier", "earlier");
  GameObject& wreckerObject = SpiedObject(*level, "Wrecker", "wrecker");
  GameObject& later = SpiedObject(*level, "Later", "later");
  GameObject& laterChild = SpiedObject(*level, "LaterChild", "laterChild", &later.transform());
  GameObject& inMenu = SpiedObject(*menu, "InMenu", "inMenu");
  GameObject& keeper = SpiedObject(*menu, "Keeper", "keeper");
  Wrecker& w = wreckerObject.AddComponent<Wrecker>();
  w.journal = journal;
  w.earlier = &earlier;
  w.later = &later;
  w.laterChild = &laterChild;
  w.inOtherScene = &inMenu;
  Ref<GameObject> latecomer;
  w.latecomer = &latecomer;
  for (Spy* s : engine->FindObjectsOfType<Spy>()) s->recordUpdates = false;
  Frames(1);
  // The object from Menu is included: it is not part of the unload, but it has to be gone by the
  // time UnloadScene returns.
  const std::vector<Ref<GameObject>> gone{Ref<GameObject>(earlier), Ref<GameObject>(wreckerObject),
                                          Ref<GameObject>(later), Ref<GameObject>(laterChild),
                                          Ref<GameObject>(inMenu)};
  journal->clear();

  engine->UnloadScene(*level);
  for (const Ref<GameObject>& r : gone) EXPECT_FALSE(r);
  EXPECT_FALSE(latecomer);
  const std::vector<std::string> levelLabels{"earlier", "wrecker", "later", "laterChild"};
  // The two starting values are the extremes, so the first label replaces both and the loop ends
  // with the latest OnDisable and the earliest OnDestroy.
  size_t lastDisable = 0;
  size_t firstDestroy = SIZE_MAX;
  for (const std::string& label : levelLabels) {
    ExpectDisabledThenDestroyedOnce(label);
    lastDisable = std::max(lastDisable, IndexOf(*journal, label + ".OnDisable"));
    firstDestroy = std::min(firstDestroy, IndexOf(*journal, label + ".OnDestroy"));
  }
  // The whole scene is disabled before anything in it is destroyed. Taking the roots one by one
  // would put earlier.OnDestroy ahead of later.OnDisable and fail here.
  EXPECT_LT(lastDisable, firstDestroy);
  // The object in the other scene went after the unload finished.
  ExpectDisabledThenDestroyedOnce("inMenu");
  EXPECT_GT(IndexOf(*journal, "inMenu.OnDisable"), IndexOf(*journal, "laterChild.OnDestroy"));

  Frames(3);
  EXPECT_EQ(Count(*journal, "late.Awake"), 0);
  EXPECT_TRUE(engine->PersistentScene().roots().empty());
  // Keeper alone is left, since InMenu was destroyed. The scene count below is one because Level
  // is gone and the persistent scene is not counted.
  EXPECT_EQ(menu->roots().size(), 1u);
  EXPECT_TRUE(Ref<GameObject>(keeper));
  EXPECT_EQ(engine->SceneCount(), 1);
}

// --- an object destroyed while it is being woken ----------------------------------------------

class DiesInAwake : public Behaviour {
  BL_COMPONENT(DiesInAwake)
 public:
  void Awake() override { Engine::Current().DestroyImmediate(gameObject()); }
};

TEST_F(ReentrancyTest, ObjectDestroyedInAwakeKeepsEveryBehavioursCallsPaired) {
  engine->RegisterScene("Arena", [this](Scene& s) {
    GameObject& o = s.CreateObject("Short-lived");
    // Added before the spies, so its Awake asks for the destruction while the neighbour and the
    // child have yet to be woken.
    o.AddComponent<DiesInAwake>();
    AddSpy(o, "neighbour");
    AddSpy(s.CreateObject("Child", &o.transform()), "child");
  });
  engine->LoadScene("Arena");
  Frames(2);
  // Its neighbours finish waking, then the whole tree is taken down; nothing starts.
  EXPECT_EQ(*journal, (Journal{"neighbour.Awake", "neighbour.OnEnable", "child.Awake", "child.OnEnable",
                               "neighbour.OnDisable", "child.OnDisable", "neighbour.OnDestroy", "child.OnDestroy"}));
  // The scene stays loaded and can still be found by name; only its objects are gone.
  EXPECT_TRUE(engine->GetSceneByName("Arena")->roots().empty());
}


// --- a scene switch asked for from inside a lifecycle call ------------------------------------

class SwitchesScene : public Behaviour {
  BL_COMPONENT(SwitchesScene)
 public:
  // The load is not additive, so it replaces the loaded scenes, including the one that holds this
  // behaviour. The engine must keep this object alive until Start returns.
  void Start() override { Engine::Current().LoadScene("Arena", /*additive=*/false); }
};

TEST_F(ReentrancyTest, NonAdditiveLoadFromStartReplacesTheScenesOnceStartReturns) {
  // The spy is added inside the builder, so its label is set before its creation steps run and
  // "arena.OnEnable" can be found below.
  engine->RegisterScene("Arena", [this](Scene& s) { AddSpy(s.CreateObject("Arena"), "arena"); });
  GameObject& switcher = SpiedObject(*level, "Switcher", "switcher");
  switcher.AddComponent<SwitchesScene>();
  SpiedObject(*menu, "MenuThing", "menu");
  // Silences the spies that exist now. Arena's spy is made later and is not affected, so the test
  // looks for single entries and does not compare the whole journal.
  for (Spy* s : engine->FindObjectsOfType<Spy>()) s->recordUpdates = false;
  journal->clear();
  Frames(1);
  // An assertion that stops the test, since the next line is meaningful only if exactly one scene
  // is left.
  ASSERT_EQ(engine->SceneCount(), 1);
  EXPECT_EQ(engine->GetSceneAt(0)->name(), "Arena");
  // The new scene is built at once; the old ones go when the Start that asked has returned.
  EXPECT_LT(IndexOf(*journal, "arena.OnEnable"), IndexOf(*journal, "switcher.OnDisable"));
  ExpectDisabledThenDestroyedOnce("switcher");
  ExpectDisabledThenDestroyedOnce("menu");
  // The replacement must spare the new scene, although it was already loaded when the old ones
  // were taken down.
  EXPECT_EQ(Count(*journal, "arena.OnDisable"), 0);
}

}  // namespace
}  // namespace bl::test
