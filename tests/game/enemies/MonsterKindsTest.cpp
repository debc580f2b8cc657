// The game's own monster kinds in a small battle: the split chain of a brute, the hit flash and
// the player's "reduce flashes" choice, the death pop, and the life behaviours' frame cost.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/Content.h"
#include "game/cosmetic/Breathing.h"
#include "game/cosmetic/DeathPop.h"
#include "game/cosmetic/HitFlash.h"
#include "game/flow/ComfortSettings.h"
#include "platform/core/Time.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "tests/game/enemies/EnemyFixture.h"
#include "tests/support/AllocationCounter.h"

namespace gametest {
namespace {

// The order matters to the allocation test, which picks crowd[0], crowd[1] and crowd[2] as grunt,
// runner and splitter.
constexpr const char* kKinds[] = {"Monster_Grunt", "Monster_Runner", "Monster_Splitter", "Monster_Brute",
                                  "Monster_Golem"};

class MonsterKindsTest : public EnemyTest {
 protected:
  MonsterKindsTest() { content::RegisterTemplatesAndLevels(*engine); }

  // Returns the registered template itself, not a live monster: tests pass it to Spawn or compare
  // against it, and changing it would alter later copies.
  Enemy_Base& Kind(const std::string& name) {
    bl::GameObject* t = engine->Templates().Find(name);
    EXPECT_NE(t, nullptr) << name;
    return *t->GetComponent<Enemy_Base>();
  }

  // Live copies are told from other kinds by maxHealth alone, so this works only while the kinds
  // in a test differ in it. Dead bodies that still await removal are left out.
  std::vector<Enemy_Base*> AliveOf(const Enemy_Base& kind) {
    std::vector<Enemy_Base*> out;
    for (Enemy_Base* e : LiveMonsters())
      if (e->isAlive() && e->maxHealth == kind.maxHealth) out.push_back(e);
    return out;
  }

  static bl::GameObject& Model(Enemy_Base& e) { return e.animation->gameObject(); }
  static std::vector<bl::MeshRenderer*> Meshes(Enemy_Base& e) {
    return Model(e).GetComponentsInChildren<bl::MeshRenderer>(true);
  }
  // The effect on the child `name` of the monster's root; a failure and false when there is none.
  static bool Playing(Enemy_Base& e, const char* name) {
    for (bl::Transform* child : e.transform().children())
      if (child->gameObject().name() == name)
        if (auto* effect = child->gameObject().GetComponent<bl::ParticleEffect>()) return effect->isPlaying();
    ADD_FAILURE() << "no effect " << name << " on " << e.gameObject().name();
    return false;
  }
};

TEST_F(MonsterKindsTest, ABruteSplitsIntoTwoSplittersThenFourGruntsAndTheLevelIsWon) {
  Enemy_Base& brute = Kind("Monster_Brute");
  Enemy_Base& splitter = Kind("Monster_Splitter");
  Enemy_Base& grunt = Kind("Monster_Grunt");
  GameManager& battle = LoadBattle({&brute});
  // A splitter counts for itself and 2 grunts, so 3; the brute makes 1 + 2 x 3 = 7.
  ASSERT_EQ(battle.GetThisEnemyCount(brute), 7) << "a brute stands for itself, 2 splitters and 4 grunts";
  MakePlayer({0, 0, -40});
  bl::LogCapture log;

  Enemy_Base& first = Spawn(brute, {0, 0, 10});
  Frames(2);
  first.StartChasePlayer();
  first.Health(0);
  DeathPop* bruteLife = first.gameObject().GetComponent<DeathPop>();
  ASSERT_NE(bruteLife, nullptr);
  ASSERT_TRUE(FramesUntil([&] { return first.AlredyDuplicated(); }, 200));
  Frames(1);
  EXPECT_TRUE(bruteLife->Puffed()) << "a split leaves a puff";
  EXPECT_FALSE(bruteLife->Popped()) << "a splitting monster does not pop";
  EXPECT_TRUE(Playing(first, "Split Puff"));

  std::vector<Enemy_Base*> splitters = AliveOf(splitter);
  ASSERT_EQ(splitters.size(), 2u);
  for (Enemy_Base* e : splitters) {
    EXPECT_EQ(e->CurrentState(), Enemy_Base::EnemyState::Chase);
    EXPECT_TRUE(Playing(*e, "Entry Dust")) << "split-born monsters land in a kick of dust";
    const bl::ParticleEffect& dust = *e->transform().Find("Entry Dust")->gameObject().GetComponent<bl::ParticleEffect>();
    for (const bl::ParticleEffect::Particle& p : dust.particles())
      EXPECT_LT(glm::length(p.position - e->transform().position()), 1.5f) << "where it landed, not where it was made";
    e->Health(0);
  }
  ASSERT_TRUE(FramesUntil([&] { return AliveOf(grunt).size() == 4; }, 200)) << "each splitter gives 2 grunts";
  EXPECT_EQ(battle.EnemiesDieCount(), 3);

  std::vector<Enemy_Base*> grunts = AliveOf(grunt);
  for (Enemy_Base* e : grunts) e->Health(0);
  std::vector<DeathPop*> pops;
  // The pointers are taken before the frames run and used 30 frames later, so the bodies must
  // outlast that half second.
  for (Enemy_Base* e : grunts) pops.push_back(e->gameObject().GetComponent<DeathPop>());
  Frames(30);
  for (DeathPop* pop : pops) {
    ASSERT_NE(pop, nullptr);
    EXPECT_TRUE(pop->Popped()) << "a final death pops within half a second";
    for (const bl::Ref<bl::Renderer>& r : pop->renderers) EXPECT_FALSE(r->IsActiveAndEnabled()) << "and the model is gone";
  }
  // The battle ends itself after the last death; 300 frames only cap the wait. The log has been
  // recording since before the first monster, so a second win would show.
  FramesWhile([&] { return battle.GameStarted; }, 300);
  EXPECT_EQ(battle.EnemiesDieCount(), 7);
  EXPECT_EQ(log.Count("Win"), 1);
}

TEST_F(MonsterKindsTest, AHitFlashesEveryPartOfTheModelUnlessFlashesAreReduced) {
  LoadBattle();
  MakePlayer({0, 0, -40});
  for (bool reduce : {false, true})
    for (const char* name : kKinds) {
      SCOPED_TRACE(std::string(name) + (reduce ? " with flashes reduced" : ""));
      ComfortSettings::Get().reduceFlashes = reduce;
      Enemy_Base& e = Spawn(Kind(name), {0, 0, 10});
      Frames(2);
      e.Health(e.Health() - 1);
      int flashed = 0, total = 0;
      for (bl::MeshRenderer* r : Meshes(e)) {
        ++total;
        // No frame runs between the hit and this look, so the tint must be set within the Health
        // call.
        if (r->flashTint().a > 0) ++flashed;
      }
      // Without this, a model with no meshes would pass, as 0 of 0 parts flashed.
      ASSERT_GT(total, 5);
      EXPECT_EQ(flashed, reduce ? 0 : total);
      const auto* sparks = e.feedbackEffects->gameObject().GetComponentInChildren<bl::ParticleEffect>();
      ASSERT_NE(sparks, nullptr);
      EXPECT_GT(sparks->particleCount(), 0) << "sparks fly either way";
      // Monsters stand at y = 0 here, so the bar scales with their size: at a scale of 2 the
      // sparks must start above 1.2.
      EXPECT_GT(sparks->transform().position().y, e.transform().localScale().y * 0.6f)
          << "from the body, not from the feet where the hit is reported";
      Frames(12);
      for (bl::MeshRenderer* r : Meshes(e)) EXPECT_EQ(r->flashTint().a, 0) << "the flash is brief";
      // Removed at once, since the next kind is spawned on the same spot.
      engine->DestroyImmediate(e.gameObject());
    }
}

TEST_F(MonsterKindsTest, AFinalDeathSquashesThenShrinksTheModelAwayWithABurst) {
  LoadBattle();
  MakePlayer({0, 0, -40});
  Enemy_Base& e = Spawn(Kind("Monster_Grunt"), {0, 0, 10});
  Frames(2);
  DeathPop& pop = *e.gameObject().GetComponent<DeathPop>();
  bl::Transform& model = Model(e).transform();
  e.Health(0);
  // Both begin at 1, so a model that stays at that scale leaves them there and fails both limits
  // below.
  float minY = 1, maxXZ = 1;
  bool burst = false;
  // The condition samples the model as a side effect, once per check, because the squash has
  // passed by the time the loop ends. burst latches: once true, it stays so. The loop stops at the
  // pop or after 60 frames, about a second.
  FramesWhile(
      [&] {
        const bl::Vec3 s = model.localScale();
        minY = std::min(minY, s.y);
        maxXZ = std::max(maxXZ, s.x);
        burst = burst || Playing(e, "Death Burst");
        return !pop.Popped();
      },
      60);
  EXPECT_TRUE(pop.Popped());
  EXPECT_LT(minY, 0.7f) << "squashed";
  EXPECT_GT(maxXZ, 1.2f) << "bulging";
  EXPECT_TRUE(burst);
  for (bl::MeshRenderer* r : Meshes(e)) EXPECT_FALSE(r->IsEnabled());
  EXPECT_TRUE(e.gameObject().activeSelf()) << "the body stays for the monster's own removal";
}

// A breath stays within its amount above the rest size, copies in different places are at
// different points of it, and a paused battle holds it.
TEST_F(MonsterKindsTest, MonstersBreatheGentlyOutOfStepAndHoldTheirBreathWhenPaused) {
  LoadBattle();
  Enemy_Base& a = Spawn(Kind("Monster_Grunt"), {-3, 0, 10});
  Enemy_Base& b = Spawn(Kind("Monster_Grunt"), {3, 0, 14});
  const Breathing& breathA = *Model(a).GetComponent<Breathing>();
  const Breathing& breathB = *Model(b).GetComponent<Breathing>();
  // Taken before a frame runs here, so that the swell is measured from the size at rest.
  const bl::Vec3 rest = breathA.target->localScale();
  Frames(1);
  float lo = 1e9f, hi = -1e9f, apart = 0;
  for (int i = 0; i < 150; ++i) {
    Frames(1);
    // The share above rest: a scale of 1.05 on a rest size of 1 gives 0.05, directly comparable
    // with amount.
    const float y = breathA.target->localScale().y / rest.y - 1;
    lo = std::min(lo, y);
    hi = std::max(hi, y);
    // The widest gap over the whole run counts, since two waves out of step still cross at
    // moments.
    apart = std::max(apart, std::abs(breathA.Swell() - breathB.Swell()));
  }
  EXPECT_GE(lo, -1e-4f) << "never smaller than at rest";
  EXPECT_NEAR(hi, breathA.amount, breathA.amount * 0.1f) << "a full breath within 2.5 s";
  EXPECT_GT(apart, breathA.amount * 0.2f) << "not in step";

  bl::Time::SetTimeScale(0);
  const bl::Vec3 held = breathA.target->localScale();
  Frames(20);
  EXPECT_EQ(breathA.target->localScale(), held);
  // The time scale is global, so it is put back for what runs next.
  bl::Time::SetTimeScale(1);
}

// Many monsters standing and breathing, hit and flashed every frame, one popping and one
// splitting: once every effect has played once, frames allocate nothing.
TEST_F(MonsterKindsTest, LifeBehavioursAllocateNothingInWarmFrames) {
  LoadBattle();
  std::vector<Enemy_Base*> crowd;
  // Twenty monsters, 4 of each kind; z is the crowd's size so far, 0 to 19, so no two share a
  // place.
  for (int i = 0; i < 4; ++i)
    for (const char* name : kKinds) crowd.push_back(&Spawn(Kind(name), {i * 4.f - 8, 0, static_cast<float>(crowd.size())}));
  Frames(3);
  std::vector<HitFlash*> flashes;
  for (Enemy_Base* e : crowd) flashes.push_back(e->feedbackEffects->gameObject().GetComponent<HitFlash>());
  auto hitAll = [&] {
    for (HitFlash* f : flashes) f->Flash();
  };
  // The flashes play once here so their one-time allocations fall before the count. Pop and Puff
  // get no such rehearsal: their first run is inside the counted frames and must be free of
  // allocations too.
  hitAll();
  Frames(3);
  DeathPop& pop = *crowd[0]->gameObject().GetComponent<DeathPop>();
  DeathPop& puff = *crowd[2]->gameObject().GetComponent<DeathPop>();
  const Breathing& breath = *Model(*crowd[1]).GetComponent<Breathing>();
  const float before = breath.Swell();

  const long start = bl::test::AllocationCount();
  for (int frame = 0; frame < 40; ++frame) {
    hitAll();
    if (frame == 2) pop.Pop();
    if (frame == 3) puff.Puff();
    Frames(1);
  }
  EXPECT_EQ(bl::test::AllocationCount() - start, 0);
  EXPECT_TRUE(pop.Popped());
  EXPECT_TRUE(puff.Puffed());
  // Shows that the behaviours really ran, so that zero allocations do not come from idle ones.
  EXPECT_NE(breath.Swell(), before) << "still breathing";
}

}  // namespace
}  // namespace gametest
