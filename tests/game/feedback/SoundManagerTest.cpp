#include <gtest/gtest.h>

#include "content/SoundClips.h"
#include "content/Sounds.h"
#include "game/feedback/AnimationAgent.h"
#include "game/feedback/SoundManager.h"
#include "game/feedback/destroyMe.h"
#include "game/flow/ComfortSettings.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/ui/Button.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/EngineFixture.h"

namespace {

class SoundManagerTest : public bl::test::EngineTest {
 protected:
  SoundManagerTest() : scene(&MakeScene()) {
    content::RegisterSoundClips();
    service = &scene->CreateObject("Sound").AddComponent<SoundManager>();
    bl::AudioClipData data{"half", 1000, std::vector<float>(500, 0.f)};  // 0.5 s
    clip = bl::AudioClip::Make(std::move(data));
  }

  // Counts the sources on the object itself, finished or not. A source stays countable until it is
  // removed, so this shows removals, which isPlaying would not.
  static int Sources(const bl::GameObject& o) {
    std::vector<bl::AudioSource*> out;
    o.GetComponents(out);
    return static_cast<int>(out.size());
  }

  bl::Scene* scene;
  SoundManager* service;
  bl::AudioClipPtr clip;
};

// The source must outlive the sound but not by much: after 25 frames (about 0.42 s) it is still
// there, after 35 (about 0.58 s) it is gone.
TEST_F(SoundManagerTest, APositionedSoundPlaysOnItsObjectAndGoesAfterItsLength) {
  ASSERT_EQ(SoundManager::instance.Get(), service);
  bl::GameObject& monster = scene->CreateObject("Monster");
  SoundManager::PlaySound(clip, &monster, 0.7f, bl::AudioRolloffMode::Linear, 0.85f, 60);
  bl::AudioSource* source = monster.GetComponent<bl::AudioSource>();
  ASSERT_NE(source, nullptr);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(source->clip, clip);
  EXPECT_FLOAT_EQ(source->volume, 0.7f);
  EXPECT_FLOAT_EQ(source->spatialBlend, 0.85f);
  EXPECT_FLOAT_EQ(source->maxDistance, 60);
  EXPECT_EQ(source->rolloffMode, bl::AudioRolloffMode::Linear);
  Frames(25);
  EXPECT_EQ(Sources(monster), 1);
  Frames(10);
  EXPECT_EQ(Sources(monster), 0);
}

// The second play starts 15 frames after the first and must get a source of its own instead of
// restarting the first one. At frame 35 the first has passed its 30 frames while the second has
// had 20; at frame 55 the second has had 40 and is gone too.
TEST_F(SoundManagerTest, FlatSoundsCollectOnTheServiceAndOverlap) {
  SoundManager::PlaySound2D(clip);
  Frames(15);
  SoundManager::PlaySound2D(clip);
  EXPECT_EQ(Sources(service->gameObject()), 2);
  const bl::AudioSource* first = service->gameObject().GetComponent<bl::AudioSource>();
  EXPECT_FLOAT_EQ(first->spatialBlend, 0) << "flat: the source's defaults";
  EXPECT_FLOAT_EQ(first->volume, 1);
  Frames(20);
  EXPECT_EQ(Sources(service->gameObject()), 1);
  Frames(20);
  EXPECT_EQ(Sources(service->gameObject()), 0);
}

// Removal is timed in scaled seconds. With the scale at 0, 120 frames, four times the clip's
// length, remove nothing; after that, 40 frames at normal speed are enough.
TEST_F(SoundManagerTest, APausedGameKeepsAFinishedSourceUntilTimeRunsAgain) {
  SoundManager::PlaySound2D(clip);
  bl::Time::SetTimeScale(0);
  Frames(120);
  EXPECT_EQ(Sources(service->gameObject()), 1);
  bl::Time::SetTimeScale(1);
  Frames(40);
  EXPECT_EQ(Sources(service->gameObject()), 0);
}

// Each part takes away one thing a play needs: sound being on, then the clip, then the object,
// then the service. The calls are static, so they can be made without a service and must then do
// nothing.
TEST_F(SoundManagerTest, NothingPlaysWhenMutedOrWhenClipObjectOrServiceIsMissing) {
  bl::GameObject& target = scene->CreateObject("Target");
  // The return value is the new mute state, so true means the sound is now off.
  EXPECT_TRUE(SoundManager::ChangeActiveState());
  SoundManager::PlaySound(clip, &target, 1, bl::AudioRolloffMode::Custom, 1, 60);
  SoundManager::PlaySound2D(clip);
  EXPECT_EQ(Sources(target) + Sources(service->gameObject()), 0);
  EXPECT_FALSE(SoundManager::ChangeActiveState());

  SoundManager::PlaySound(nullptr, &target, 1, bl::AudioRolloffMode::Custom, 1, 60);
  SoundManager::PlaySound(clip, nullptr, 1, bl::AudioRolloffMode::Custom, 1, 60);
  SoundManager::PlaySound2D(nullptr);
  EXPECT_EQ(Sources(target) + Sources(service->gameObject()), 0);

  SoundManager::SetLoadSetting(true);
  EXPECT_TRUE(service->mute);
  // Unmuted again before the service goes, so that the silence checked below comes from the
  // missing service and not from the mute.
  SoundManager::SetLoadSetting(false);
  bl::Destroy(service->gameObject());
  // Destroy is not relied on to act at once; a frame passes before the service counts as gone.
  Frames(1);
  SoundManager::PlaySound(clip, &target, 1, bl::AudioRolloffMode::Custom, 1, 60);
  SoundManager::PlaySound2D(clip);
  EXPECT_EQ(Sources(target), 0);
  // With no service there is no state to flip, and the answer is false, the same as for sound that
  // is on.
  EXPECT_FALSE(SoundManager::ChangeActiveState());
}

// The removal would fall due at frame 30, on a source that went with its object. Running 60 frames
// takes the test well past that moment.
TEST_F(SoundManagerTest, AnObjectDestroyedWhileItsSoundPlaysLeavesTheRemovalNothingToDo) {
  bl::GameObject& monster = scene->CreateObject("Monster");
  SoundManager::PlaySound(clip, &monster, 1, bl::AudioRolloffMode::Custom, 1, 60);
  bl::Destroy(monster);
  Frames(60);
  EXPECT_TRUE(service->gameObject().IsAlive());
}

TEST_F(SoundManagerTest, ComfortVolumesAndTheMuteSwitchSetTheBuses) {
  bl::AudioSystem& audio = bl::AudioSystem::Get();
  ComfortSettings& comfort = ComfortSettings::Get();
  EXPECT_FLOAT_EQ(audio.busVolume(bl::AudioBus::Effects), comfort.effectsVolume) << "applied on creation";
  EXPECT_FLOAT_EQ(audio.busVolume(bl::AudioBus::Music), comfort.musicVolume);
  EXPECT_FALSE(audio.mono());
  comfort.effectsVolume = 0.5f;
  comfort.musicVolume = 0.3f;
  comfort.mono = true;
  comfort.changed.Invoke();
  EXPECT_FLOAT_EQ(audio.busVolume(bl::AudioBus::Effects), 0.5f);
  EXPECT_FLOAT_EQ(audio.busVolume(bl::AudioBus::Music), 0.3f);
  EXPECT_TRUE(audio.mono()) << "the mono switch centres every sound";

  EXPECT_TRUE(SoundManager::ChangeActiveState());
  EXPECT_FLOAT_EQ(audio.busVolume(bl::AudioBus::Music), 0.f) << "muted: the loops go quiet too";
  EXPECT_FLOAT_EQ(audio.busVolume(bl::AudioBus::Effects), 0.5f) << "sounds already playing finish";
  comfort.changed.Invoke();
  EXPECT_FLOAT_EQ(audio.busVolume(bl::AudioBus::Music), 0.f) << "a volume change does not unmute";
  EXPECT_FALSE(SoundManager::ChangeActiveState());
  EXPECT_FLOAT_EQ(audio.busVolume(bl::AudioBus::Music), 0.3f);
  SoundManager::SetLoadSetting(true);
  EXPECT_FLOAT_EQ(audio.busVolume(bl::AudioBus::Music), 0.f);

  bl::Destroy(service->gameObject());
  Frames(1);
  comfort.musicVolume = 0.9f;
  comfort.changed.Invoke();  // nobody listens any more
  EXPECT_FLOAT_EQ(audio.busVolume(bl::AudioBus::Music), 0.f);
}

// A known name plays flat on the service, an unknown one is logged and adds no source. The count
// of 2 is therefore the coin and the click.
TEST_F(SoundManagerTest, ClipsPlayByNameFromTheLibrary) {
  bl::LogCapture log;
  SoundManager::PlayByName("coin");
  const bl::AudioSource* source = service->gameObject().GetComponent<bl::AudioSource>();
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->clip, bl::ClipLibrary::Get().Find("coin"));
  SoundManager::PlayByName("no such sound");
  service->PlayClick();
  EXPECT_EQ(Sources(service->gameObject()), 2);
  EXPECT_EQ(log.Count("no such sound"), 1);
  SoundManager::SetLoadSetting(true);
  SoundManager::PlayByName("coin");
  EXPECT_EQ(Sources(service->gameObject()), 2) << "muted";
}

// A battle plays several sounds a frame (shots, hits, deaths), many overlapping: once warm, the
// plays and the removals after each clip allocate nothing.
TEST_F(SoundManagerTest, WarmSoundsAllocateNothing) {
  bl::GameObject& monster = scene->CreateObject("Monster");
  // Each frame starts three flat sounds and one positioned one, so the service's object should
  // hold three times as many sources as the monster.
  const auto burst = [&](int frames) {
    for (int frame = 0; frame < frames; ++frame) {
      for (int i = 0; i < 3; ++i) SoundManager::PlaySound2D(clip);
      SoundManager::PlaySound(clip, &monster, 0.7f, bl::AudioRolloffMode::Linear, 0.85f, 60);
      Frames(1);
    }
  };
  burst(60);  // the clip is 30 frames long: plays and removals are both under way
  // Counting starts after the warm-up, so whatever the first plays set aside for reuse is left
  // out. The 120 frames that follow make 480 plays, and for each source added an old one is due
  // for removal.
  const long before = bl::test::AllocationCount();
  burst(120);
  const long allocations = bl::test::AllocationCount() - before;
  EXPECT_EQ(allocations, 0);
  const int sounding = Sources(monster);
  // With one play a frame and 30 frames a clip, about 30 sources are alive at once; the bound of
  // 28 leaves room for the exact frame of removal.
  EXPECT_GE(sounding, 28) << "the sounds of the clip's last half second overlap";
  EXPECT_EQ(Sources(service->gameObject()), 3 * sounding);
  Frames(40);
  EXPECT_EQ(Sources(service->gameObject()) + Sources(monster), 0) << "and all are removed after it";
}

// The game's scene helpers for ambient loops and button clicks.
class SceneSoundsTest : public SoundManagerTest {};

// The first holder of each pair is recognised by its name, the second by its camera or light
// component, under a name that would not match.
TEST_F(SceneSoundsTest, EachAmbientLoopSoundsWhileItsHolderIsOn) {
  struct Case {
    void (*add)(bl::Scene&);
    const char* holder;
    void (*equip)(bl::GameObject&);  // what makes an unnamed holder one
    const char* clip;
  };
  const auto camera = [](bl::GameObject& o) { o.AddComponent<bl::Camera>(); };
  const auto light = [](bl::GameObject& o) { o.AddComponent<bl::Light>(); };
  const Case cases[] = {{&content::AddBattleAmbience, "Main Camera", nullptr, "ambient_battle"},
                        {&content::AddBattleAmbience, "Overview", camera, "ambient_battle"},
                        {&content::AddMenuAmbience, "Menu Light", nullptr, "ambient_menu"},
                        {&content::AddMenuAmbience, "Lamp", light, "ambient_menu"}};
  for (const Case& c : cases) {
    bl::Scene& level = MakeScene(c.holder);
    level.CreateObject("Ground");
    bl::GameObject& holder = level.CreateObject(c.holder);
    if (c.equip) c.equip(holder);
    c.add(level);
    // The search takes in children, so the loop may sit on the holder or below it.
    bl::AudioSource* loop = holder.GetComponentInChildren<bl::AudioSource>(true);
    ASSERT_NE(loop, nullptr) << c.holder;
    EXPECT_EQ(loop->clip, bl::ClipLibrary::Get().Find(c.clip));
    EXPECT_TRUE(loop->loop);
    EXPECT_TRUE(loop->isPlaying()) << c.clip;
    holder.SetActive(false);
    EXPECT_FALSE(loop->isPlaying()) << c.clip << " rests while its holder is off";
    holder.SetActive(true);
    EXPECT_TRUE(loop->isPlaying()) << c.clip;
    // The count is for the whole audio system, so it is compared before and after the unload
    // instead of against a fixed number.
    const int before = bl::AudioSystem::Get().playingCount();
    engine->UnloadScene(level);
    EXPECT_EQ(bl::AudioSystem::Get().playingCount(), before - 1) << c.clip << " ends with its scene";
  }
  bl::LogCapture log;
  bl::Scene& bare = MakeScene("Bare");
  content::AddBattleAmbience(bare);
  EXPECT_EQ(log.Count("Main Camera"), 1);
  // The loops of the four levels ended with their scenes, so the one still playing belongs to the
  // bare scene.
  EXPECT_EQ(bl::AudioSystem::Get().playingCount(), 1) << "without a camera it plays as long as the scene";
}

// Pages clear and refill their buttons' listeners, so the click has to survive RemoveAllListeners.
// It must also reach buttons on inactive pages and those in registered templates.
TEST_F(SceneSoundsTest, ButtonsClickEvenAfterTheirPagesRebindThem) {
  bl::GameObject& page = scene->CreateObject("Page");
  bl::GameObject& start = scene->CreateObject("Start", &page.transform());
  auto& button = start.AddComponent<bl::Button>();
  page.SetActive(false);  // closed pages' buttons click too once opened
  // The template has to be registered before AddButtonClicks, which looks the given names up and
  // logs the one it cannot find.
  engine->Templates().Register("Item", [](bl::GameObject& root) { root.AddComponent<bl::Button>(); });
  bl::LogCapture log;
  content::AddButtonClicks(*scene, {"Item", "Missing"});
  EXPECT_EQ(log.Count("'Missing'"), 1);
  button.onClick.RemoveAllListeners();
  int pressed = 0;
  button.onClick.AddListener([&pressed] { ++pressed; });
  button.onClick.Invoke();
  EXPECT_EQ(pressed, 1);
  const bl::AudioSource* click = service->gameObject().GetComponent<bl::AudioSource>();
  ASSERT_NE(click, nullptr);
  EXPECT_EQ(click->clip, bl::ClipLibrary::Get().Find("click"));

  // A template's copies click too.
  bl::GameObject* copy = bl::Instantiate(*engine->Templates().Find("Item"));
  copy->GetComponent<bl::Button>()->onClick.Invoke();
  // One click from the Start button and one from the copy. No frame has run between them, so both
  // sources are still there.
  EXPECT_EQ(Sources(service->gameObject()), 2);

  // This scene has a button but no SoundManager of its own, and that is reported once. The same
  // log also covers the first call, so the scene with the service raised no such line.
  bl::Scene& other = MakeScene("Other");
  other.CreateObject("Lonely").AddComponent<bl::Button>();
  content::AddButtonClicks(other);
  EXPECT_EQ(log.Count("no sound service"), 1);
}

class AnimationAgentTest : public SoundManagerTest {
 protected:
  // An agent on an object whose animator raises `event` once, right away.
  AnimationAgent& AgentRaising(bl::AnimationEvent event) {
    bl::GameObject& o = scene->CreateObject("Agent");
    // Kept inactive while it is put together, so the animator does not start before its graph, its
    // event and the agent that receives the event are in place.
    o.SetActive(false);
    auto graph = std::make_shared<bl::AnimatorController>();
    graph->AddState("Play", "Play", 10, false);
    // Replaces the time the caller gave. At 0.01 s the event falls inside the first frame of about
    // 0.017 s, and the tests allow two frames for it.
    event.time = 0.01f;
    graph->AddEvent("Play", event);
    o.AddComponent<bl::Animator>().SetController(graph);
    auto& agent = o.AddComponent<AnimationAgent>();
    o.SetActive(true);
    return agent;
  }
};

TEST_F(AnimationAgentTest, ASoundEventNamesItsClipInTheLibrary) {
  // An animation event carries a string and not a clip, so the clip must be in the library under
  // its own name, "half", before the event is raised.
  bl::ClipLibrary::Get().Add(clip);
  AnimationAgent& agent = AgentRaising({0, "PlayAudioClipOnSelf", "half"});
  Frames(2);
  const bl::AudioSource* source = agent.gameObject().GetComponent<bl::AudioSource>();
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->clip, clip);
  EXPECT_FLOAT_EQ(source->spatialBlend, 0.85f);
  EXPECT_FLOAT_EQ(source->maxDistance, 60);
  EXPECT_FLOAT_EQ(source->volume, 1);
  EXPECT_EQ(source->rolloffMode, bl::AudioRolloffMode::Custom);

  // A second agent on its own object; its flat sound lands on the service and not on the agent.
  AgentRaising({0, "PlayAudioClip2D", "half"});
  Frames(2);
  EXPECT_EQ(Sources(service->gameObject()), 1);
}

// The list has one entry, so 0 is the one valid index; 1, -1 and 5 must be ignored without
// touching it.
TEST_F(AnimationAgentTest, AnUnknownClipNameOrParticleIndexIsSkipped) {
  bl::LogCapture log;
  AnimationAgent& agent = AgentRaising({0, "PlayAudioClipOnSelf", "no such clip"});
  bl::GameObject& fx = scene->CreateObject("Effect");
  agent.particles.emplace_back(&fx.AddComponent<bl::ParticleEffect>());
  Frames(2);
  EXPECT_EQ(Sources(agent.gameObject()), 0);
  agent.PlayParticleSystem(1);
  agent.PlayParticleSystem(-1);
  agent.StopParticleSystem(5);
  agent.PlayParticleSystem(0);
  EXPECT_TRUE(agent.particles[0]->isPlaying());
  agent.StopParticleSystem(0);
  EXPECT_FALSE(agent.particles[0]->isPlaying());
}

// Two seconds are 120 frames. The 200 paused frames do not count, at 115 the object is still
// alive, and at 123 it is gone. Had the count begun at creation, the 10 frames run before the call
// would have ended it by the first check.
TEST_F(AnimationAgentTest, DestroyAfterATimeCountsScaledSecondsFromTheCall) {
  AnimationAgent& agent = AgentRaising({0, "Nothing"});
  Frames(10);
  // The reference turns false once the object is destroyed, so it can be tested afterwards where a
  // plain pointer could not.
  bl::Ref<bl::GameObject> object = &agent.gameObject();
  agent.DestroyAfterATime(2);
  bl::Time::SetTimeScale(0);
  Frames(200);
  EXPECT_TRUE(object);
  bl::Time::SetTimeScale(1);
  Frames(115);
  EXPECT_TRUE(object);
  Frames(8);
  EXPECT_FALSE(object);
}

TEST_F(AnimationAgentTest, TheEventListsRunOnCreationAndOnEveryActivation) {
  bl::GameObject& o = scene->CreateObject("Agent");
  // The calls must be added while the object is inactive, because switching it on is what runs
  // both lists. The two lists play in different places, flat and on the object, so the counts tell
  // them apart.
  o.SetActive(false);
  auto& agent = o.AddComponent<AnimationAgent>();
  bl::ClipLibrary::Get().Add(clip);
  agent.OnAwakeEvent.AddPersistentCall(agent, &AnimationAgent::PlayAudioClip2D, clip);
  agent.OnEnableEvent.AddPersistentCall(agent, &AnimationAgent::PlayAudioClipOnSelf, clip);
  o.SetActive(true);
  EXPECT_EQ(Sources(service->gameObject()), 1);
  EXPECT_EQ(Sources(o), 1);
  o.SetActive(false);
  o.SetActive(true);
  EXPECT_EQ(Sources(service->gameObject()), 1) << "creation happens once";
  // No frame passes between the two activations, so the first sound has not been removed and the
  // second adds to it.
  EXPECT_EQ(Sources(o), 2);
}

}  // namespace
