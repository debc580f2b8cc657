// The animator: triggers and transitions, clip events, graph swaps and bad names.
#include <gtest/gtest.h>

#include <map>

#include "platform/anim/Animator.h"
#include "platform/anim/CharacterGraph.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "tests/support/EngineFixture.h"

namespace bl {
namespace {

// Counts the named events it receives; can turn its own object off from a handler.
class EventLog : public Behaviour {
  BL_COMPONENT(EventLog)

 public:
  std::map<std::string, int> calls;
  std::string handles = "*";  // "*" handles every name
  std::string deactivateOn;
  bool OnAnimationEvent(std::string_view name) override {
    if (handles != "*" && name != handles) return false;
    ++calls[std::string(name)];
    // Runs after the count, so the event that turns the object off is itself included.
    if (name == deactivateOn) gameObject().SetActive(false);
    return true;
  }
};

// Takes the event's parameters.
class ParamReceiver : public Behaviour, public AnimationEventReceiver {
  BL_COMPONENT(ParamReceiver)

 public:
  std::vector<AnimationEvent> received;
  bool HandleAnimationEvent(const AnimationEvent& e) override {
    // Returning false leaves other names unhandled, which is what makes the animator log them.
    if (e.function != "PlayParticleSystem") return false;
    received.push_back(e);
    return true;
  }
};

// Gives each test its own scene and a model whose animator runs the graph under test. Setting a
// trigger only marks it; the transition happens when the next frame runs, so the tests set, run
// frames and then read the state. Frames last a sixtieth of a second unless a length is given, and
// the frame counts are chosen against clip lengths on that basis.
class AnimatorTest : public test::EngineTest {
 protected:
  AnimatorTest() : scene(&MakeScene()) {}
  Animator& MakeAnimator(AnimatorControllerPtr graph) {
    GameObject& o = scene->CreateObject("Model");
    Animator& a = o.AddComponent<Animator>();
    a.SetController(std::move(graph));
    return a;
  }
  // A one-state looping graph with events.
  static std::shared_ptr<AnimatorController> Looping(float length, std::initializer_list<float> eventTimes,
                                                     const std::string& name = "Tick") {
    auto g = std::make_shared<AnimatorController>("Loop");
    g->AddState("Loop", "Idle", length, true);
    // Events are attached to a state by name, so the state has to be added first; an unknown name
    // is refused.
    for (float t : eventTimes) g->AddEvent("Loop", AnimationEvent{t, name});
    return g;
  }
  Scene* scene;
};

TEST_F(AnimatorTest, EveryGameTriggerReachesItsStateFromAnyState) {
  Animator& a = MakeAnimator(MakeCharacterGraph());
  Frames(1);
  EXPECT_EQ(a.currentStateName(), "Idle");
  const char* triggers[] = {"Walk", "Run", "Rage", "PushBack", "Jump", "Stun", "Shoot",
                            "Dance", "Reload", "Superpower", "Idle", "Duplicate"};
  for (const char* t : triggers) {
    // Play jumps without a trigger and gives each trigger the same starting state.
    a.Play("Walk");
    a.SetTrigger(t);
    Frames(1);
    EXPECT_EQ(a.currentStateName(), t) << t;
  }
  a.Play("Run");
  // Tested last and apart from the loop, since the death state does not give way to later
  // triggers.
  a.SetTrigger("Die");
  Frames(1);
  EXPECT_EQ(a.currentStateName(), "Die");
}

TEST_F(AnimatorTest, TriggerNamesAreCaseSensitiveAndUnknownOnesLogOnce) {
  Animator& a = MakeAnimator(MakeCharacterGraph());
  Frames(1);
  LogCapture log;
  for (int frame = 0; frame < 10; ++frame) {  // set every frame, as a per-frame caller would
    a.SetTrigger("Pushback");
    a.SetTrigger("SuperPower");
    Frames(1);
  }
  EXPECT_EQ(a.currentStateName(), "Idle") << "neither wrong spelling moves the animator";
  EXPECT_EQ(log.Count("'Pushback'"), 1);
  EXPECT_EQ(log.Count("'SuperPower'"), 1);
  a.SetTrigger("PushBack");
  Frames(1);
  EXPECT_EQ(a.currentStateName(), "PushBack");
  a.SetTrigger("Superpower");
  Frames(1);
  EXPECT_EQ(a.currentStateName(), "Superpower");
  // One line for each wrong name over ten frames, and none for the correct triggers.
  EXPECT_EQ(log.Lines().size(), 2u) << "the right spellings log nothing";
}

TEST_F(AnimatorTest, OneShotsReturnToTheMovementTheyInterrupted) {
  Animator& a = MakeAnimator(MakeCharacterGraph());
  a.SetTrigger("Run");
  Frames(1);
  a.SetTrigger("Shoot");
  Frames(1);
  ASSERT_EQ(a.currentStateName(), "Shoot");
  // 10 frames are about 0.17 s, so the first shot's 0.25 s clip is still playing.
  Frames(10);  // a shot after a shot, before the first ended
  a.SetTrigger("Shoot");
  Frames(1);
  EXPECT_EQ(a.currentStateName(), "Shoot");
  EXPECT_LT(a.stateTime(), 0.05f) << "shooting again restarts the clip";
  // About 0.33 s after the restart the clip is over. It returns to Run, not to the first Shoot, so
  // a repeated shot does not overwrite the movement to go back to.
  Frames(20);  // past the clip's 0.25 s
  EXPECT_EQ(a.currentStateName(), "Run");
  a.SetTrigger("Reload");
  Frames(60);
  EXPECT_EQ(a.currentStateName(), "Run");
}

TEST_F(AnimatorTest, AMovementTriggerEveryFrameNeitherRestartsNorLingers) {
  Animator& a = MakeAnimator(MakeCharacterGraph());
  a.SetTrigger("Run");
  Frames(1);
  for (int i = 0; i < 20; ++i) {  // as a field ally does while it runs
    a.SetTrigger("Run");
    Frames(1);
  }
  EXPECT_EQ(a.currentStateName(), "Run");
  // 20 frames are a third of a second of running; a clip restarted at each trigger would still be
  // near 0.
  EXPECT_GT(a.normalizedTime(), 0.5f) << "the run clip was not restarted every frame";
  // A trigger for the state already playing is used up instead of staying set.
  EXPECT_FALSE(a.IsTriggerSet("Run"));
  a.SetTrigger("Idle");
  Frames(3);
  EXPECT_EQ(a.currentStateName(), "Idle") << "no left-over Run trigger pulls it back";
}

TEST_F(AnimatorTest, DeathPosesHoldAgainstLaterTriggers) {
  Animator& a = MakeAnimator(MakeCharacterGraph());
  a.SetTrigger("Die");
  Frames(1);
  a.SetTrigger("Shoot");
  a.SetTrigger("Run");
  Frames(120);
  EXPECT_EQ(a.currentStateName(), "Die");
  // A clip that plays once stops at 1, whereas the normalized time of a looping clip goes on
  // counting its passes.
  EXPECT_FLOAT_EQ(a.normalizedTime(), 1.f) << "a finished one-pass clip holds its end";
}

TEST_F(AnimatorTest, TriggersWaitForATransitionAndCanBeReset) {
  auto g = std::make_shared<AnimatorController>("Gate");
  g->AddState("A", "Idle", 1, true);
  g->AddState("B", "Walk", 1, true);
  g->AddState("C", "Run", 1, true);
  // The order in which the transitions are added does not matter here: Go applies only in B, so it
  // has to wait for Next.
  g->AddTransition("B", "C", "Go");
  g->AddTransition("A", "B", "Next");
  Animator& a = MakeAnimator(g);
  a.SetTrigger("Go");  // no transition from A uses it: it waits
  Frames(3);
  EXPECT_EQ(a.currentStateName(), "A");
  EXPECT_TRUE(a.IsTriggerSet("Go"));
  a.SetTrigger("Next");
  // One frame takes one transition. Next leads from A to B now, and the waiting Go leads from B to
  // C in the following frame.
  Frames(1);
  EXPECT_EQ(a.currentStateName(), "B");
  EXPECT_FALSE(a.IsTriggerSet("Next")) << "used up by its transition";
  Frames(1);
  EXPECT_EQ(a.currentStateName(), "C") << "the waiting trigger fires from B";

  a.Play("B");
  a.SetTrigger("Go");
  // Withdrawn before a frame could use it, so B is kept although a transition for Go exists.
  a.ResetTrigger("Go");
  Frames(2);
  EXPECT_EQ(a.currentStateName(), "B");
}

TEST_F(AnimatorTest, AClipEventFiresOncePerPass) {
  Animator& a = MakeAnimator(Looping(0.5f, {0.f, 0.25f}));
  EventLog& log = a.gameObject().AddComponent<EventLog>();
  Frames(1);
  EXPECT_EQ(log.calls["Tick"], 1) << "the event at 0 fires as the pass begins";
  // 20 frames in all, about 0.33 s, still in the first pass of 0.5 s.
  Frames(19);  // a third of a second: past 0.25
  EXPECT_EQ(log.calls["Tick"], 2);
  // 80 frames are about 1.33 s, and the events fall at 0, 0.25, 0.5, 0.75, 1 and 1.25 s: six in
  // total.
  Frames(60);  // two more passes, two events each
  EXPECT_EQ(log.calls["Tick"], 6);
  a.speed = 0;  // a frozen animator raises nothing
  Frames(30);
  EXPECT_EQ(log.calls["Tick"], 6);
}

TEST_F(AnimatorTest, ALongFrameRaisesEachPassedEventOnce) {
  Animator& a = MakeAnimator(Looping(1.f, {0.5f}));
  EventLog& log = a.gameObject().AddComponent<EventLog>();
  // The limit on a frame's length would otherwise shorten the 2.6 s frame below.
  engine->Time().maximumDeltaTime = 10;
  // The event lies at 0.5, 1.5 and 2.5 s of this one frame, so it is raised three times.
  Frames(1, 2.6f);  // two and a half passes in one frame
  EXPECT_EQ(log.calls["Tick"], 3);
  EXPECT_NEAR(a.normalizedTime(), 2.6f, 1e-4f);
}

TEST_F(AnimatorTest, NoEventsWhileOrAfterTheObjectIsInactive) {
  Animator& a = MakeAnimator(Looping(0.5f, {0.1f, 0.3f}));
  EventLog& log = a.gameObject().AddComponent<EventLog>();
  log.deactivateOn = "Tick";
  // Half a second would be one full pass with both events, but the object goes off at 0.1 s,
  // before the one at 0.3 s.
  Frames(30);
  EXPECT_EQ(log.calls["Tick"], 1) << "the handler turned the object off: the later event of the pass is not raised";
  EXPECT_FALSE(a.gameObject().activeInHierarchy());
  Frames(60);
  EXPECT_EQ(log.calls["Tick"], 1);

  // From here on the handler only counts, so a pass can run to its end.
  log.deactivateOn.clear();
  a.gameObject().SetActive(true);  // starts over from the default state
  EXPECT_EQ(a.stateTime(), 0.f);
  // Another half second from the start of the clip raises both events, which makes 1 + 2 = 3.
  Frames(30);
  EXPECT_EQ(log.calls["Tick"], 3);
}

TEST_F(AnimatorTest, EventsReachTheOwnObjectsBehavioursOnly) {
  Animator& a = MakeAnimator(Looping(1.f, {0.f}, "EnemyStartGameAnimEvent"));
  EventLog& own = a.gameObject().AddComponent<EventLog>();
  // A second log on the same object shows that it is the enabled flag that decides, not the
  // object.
  EventLog& off = a.gameObject().AddComponent<EventLog>();
  off.SetEnabled(false);
  GameObject& child = scene->CreateObject("Child", &a.transform());
  EventLog& childLog = child.AddComponent<EventLog>();
  Frames(1);
  EXPECT_EQ(own.calls["EnemyStartGameAnimEvent"], 1);
  EXPECT_EQ(off.calls.size(), 0u) << "a behaviour that is off gets nothing";
  EXPECT_EQ(childLog.calls.size(), 0u) << "nor does a child object";
}

TEST_F(AnimatorTest, ParametersReachReceiversAndUnhandledEventsLogOncePerName) {
  auto g = std::make_shared<AnimatorController>("Agent");
  g->AddState("Loop", "Idle", 0.5f, true);
  AnimationEvent burst{0.1f, "PlayParticleSystem"};
  // The parameter is set before AddEvent takes the event, and the receiver must get it unchanged.
  burst.intParameter = 2;
  g->AddEvent("Loop", burst);
  g->AddEvent("Loop", AnimationEvent{0.2f, "StartShackAnimation"});
  Animator& a = MakeAnimator(g);
  ParamReceiver& r = a.gameObject().AddComponent<ParamReceiver>();
  LogCapture log;
  Frames(90);  // three passes
  ASSERT_EQ(r.received.size(), 3u);
  EXPECT_EQ(r.received[0].intParameter, 2);
  EXPECT_EQ(log.Count("StartShackAnimation"), 1) << "no handler: one line, not one per pass";
  EXPECT_EQ(log.Count("PlayParticleSystem"), 0);
}

TEST_F(AnimatorTest, SwappingTheGraphKeepsTriggersWorking) {
  Animator& a = MakeAnimator(MakeCharacterGraph());
  a.SetTrigger("Run");
  Frames(1);
  auto gun = std::make_shared<AnimatorController>("Gun Set");
  gun->AddState("Aim", "Idle", 1, true);
  gun->AddState("Run", "Run", 0.5f, true);
  gun->AddState("Fire", "Shoot", 0.2f, false);
  gun->AddAnyStateTransition("Run", "Run");
  gun->AddAnyStateTransition("Shoot", "Fire");
  // kPreviousState returns to whatever state was interrupted, so Fire can lead back to Aim or Run
  // with a single exit transition.
  gun->AddExitTransition("Fire", AnimatorController::kPreviousState);
  // No frame runs between this and the swap, so the trigger is still pending when the graph
  // changes.
  a.SetTrigger("Dance");  // pending in the old graph: dropped by the swap
  a.SetController(gun);
  EXPECT_EQ(a.currentStateName(), "Aim") << "a new graph starts at its default state";
  EXPECT_EQ(a.controller(), gun);
  Frames(1);
  EXPECT_EQ(a.currentStateName(), "Aim");
  a.SetTrigger("Run");
  Frames(1);
  EXPECT_EQ(a.currentStateName(), "Run");
  a.SetTrigger("Shoot");
  Frames(1);
  EXPECT_EQ(a.currentStateName(), "Fire");
  // About 0.33 s, longer than the 0.2 s Fire clip, so its exit to the interrupted Run has been
  // taken.
  Frames(20);
  EXPECT_EQ(a.currentStateName(), "Run");

  // Were this treated as a new graph, the animator would fall back to Aim.
  a.SetController(gun);  // the same graph again changes nothing
  EXPECT_EQ(a.currentStateName(), "Run");
  a.SetController(MakeCharacterGraph());  // and back: the stock triggers work again
  a.SetTrigger("Dance");
  Frames(1);
  EXPECT_EQ(a.currentStateName(), "Dance");
}

TEST_F(AnimatorTest, ScaledTimeDrivesItUnlessUnscaledAndOffAnimatorsWait) {
  // The 10 s clip stays in its first pass throughout, so stateTime can be compared directly.
  Animator& a = MakeAnimator(Looping(10.f, {}));
  Frames(1);
  const float t0 = a.stateTime();
  Time::SetTimeScale(0);
  Frames(10);
  EXPECT_EQ(a.stateTime(), t0);
  a.useUnscaledTime = true;  // UI animations run through a pause
  Frames(10);
  // With the scale at 0, only the unscaled frame time can have moved it, ten frames' worth.
  EXPECT_NEAR(a.stateTime(), t0 + 10 * test::kFrameDelta, 1e-4f);
  Time::SetTimeScale(1);
  // useUnscaledTime is still on here, and being switched off stops the animator all the same.
  a.SetEnabled(false);
  const float held = a.stateTime();
  Frames(10);
  EXPECT_EQ(a.stateTime(), held);
}

TEST_F(AnimatorTest, AnEntranceRaisesItsEventAtTheEndAndThenWalks) {
  CharacterGraphOptions options;
  // The entrance takes 30 frames, with its event at the very end.
  options.entryLength = 0.5f;
  options.entryEvent = "EnemyStartGameAnimEvent";
  Animator& a = MakeAnimator(MakeCharacterGraph(options));
  EventLog& log = a.gameObject().AddComponent<EventLog>();
  Frames(1);
  EXPECT_EQ(a.currentStateName(), "Spawn");
  // 29 frames are about 0.483 s, just before the end.
  Frames(28);
  EXPECT_EQ(log.calls["EnemyStartGameAnimEvent"], 0);
  // 31 frames are about 0.517 s, just after it; the next two frames allow for the change to Walk.
  Frames(2);
  EXPECT_EQ(log.calls["EnemyStartGameAnimEvent"], 1);
  Frames(2);
  EXPECT_EQ(a.currentStateName(), "Walk");
  // Two seconds of walking raise nothing more, so the event belongs to the entrance alone.
  Frames(120);
  EXPECT_EQ(log.calls["EnemyStartGameAnimEvent"], 1);
}

TEST_F(AnimatorTest, BadInputIsIgnoredWithOneLineEach) {
  GameObject& o = scene->CreateObject("Bare");
  Animator& bare = o.AddComponent<Animator>();
  LogCapture log;
  // Repeated calls with the same mistake are reported once, as such a call may come in each frame.
  for (int i = 0; i < 5; ++i) bare.SetTrigger("Run");  // no graph at all
  Frames(2);
  EXPECT_EQ(log.Count("no graph"), 1);
  EXPECT_EQ(bare.currentStateName(), "");

  Animator& a = MakeAnimator(MakeCharacterGraph());
  for (int i = 0; i < 3; ++i) a.Play("Flying");
  EXPECT_EQ(log.Count("'Flying'"), 1);
  EXPECT_EQ(a.currentStateName(), "Idle");

  auto g = std::make_shared<AnimatorController>("Broken");
  // The graph reports bad names through its return value when it is built, before an animator runs
  // it.
  EXPECT_FALSE(g->AddTransition("Nowhere", "Idle", "Go"));
  EXPECT_FALSE(g->AddEvent("Nowhere", AnimationEvent{0, "X"}));
  EXPECT_FALSE(g->AddAnyStateTransition("", "Idle"));
  g->AddState("Zero", "Idle", 0.f, true);  // a zero length is replaced, not looped forever
  EXPECT_GT(g->states()[0].length, 0.f);
}

TEST_F(AnimatorTest, CopiesShareTheGraphAndStartFresh) {
  Animator& a = MakeAnimator(MakeCharacterGraph());
  // The original is moved out of its default state first, so a copied state would show up in the
  // copy.
  a.SetTrigger("Dance");
  Frames(1);
  GameObject* copy = Instantiate(a.gameObject());
  ASSERT_NE(copy, nullptr);
  Animator* b = copy->GetComponent<Animator>();
  ASSERT_NE(b, nullptr);
  // The graph is shared rather than duplicated; only the state, time and triggers are separate.
  EXPECT_EQ(b->controller(), a.controller());
  EXPECT_EQ(b->currentStateName(), "Idle");
  b->SetTrigger("Run");
  Frames(1);
  EXPECT_EQ(b->currentStateName(), "Run");
  // The copy's Run trigger reached the copy alone.
  EXPECT_EQ(a.currentStateName(), "Dance");
}

}  // namespace
}  // namespace bl
