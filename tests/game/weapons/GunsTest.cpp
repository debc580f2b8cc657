// Guns: the cooldown, aiming, the holder's animation set and reloads, the shotgun's pellets, the
// wall allies' rolls behind their visibility gate, and missing parts.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "game/defenders/NormalWallDummy.h"
#include "game/weapons/FakeGun.h"
#include "game/weapons/NormalGun.h"
#include "game/weapons/ShotGun.h"
#include "platform/core/Random.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "tests/game/weapons/WeaponFixture.h"

namespace gametest {
namespace {

constexpr float kDt = 1.f / 16;  // exact in binary, so a cooldown can reach exactly 0

// Extends the weapon fixture with holders that have an animator, so a test can watch which graph
// and which state a gun gives its holder.
class GunsTest : public WeaponTest {
 protected:
  // An animated holder at `at` (model with animator and wrapper on the holder itself) holding a
  // copy of `kind`.
  template <class Kind>
  Kind& HoldAnimated(const Kind& kind, bl::Animator*& animator, const bl::Vec3& at = {0, 0, 0}) {
    // The animator gets its graph and the wrapper is added before the gun is held, so both are in
    // place when the gun runs its first frame. The animator goes back to the caller through the
    // reference parameter.
    bl::GameObject& holder = level->CreateObject("Holder");
    holder.transform().SetPosition(at);
    animator = &holder.AddComponent<bl::Animator>();
    animator->SetController(holderGraph);
    holder.AddComponent<CharacterAnimatorController>();
    return Hold(kind, at, &holder.transform());
  }

  // Kept as a member because tests compare the animator's controller with this very pointer to see
  // whether a gun replaced it.
  bl::AnimatorControllerPtr holderGraph = bl::MakeCharacterGraph();
};

TEST_F(GunsTest, TheCooldownEndsOnlyStrictlyBelowZeroAndOneFrameFiresOnce) {
  LoadBattle();
  NormalGun& gun = Hold(MakeGun<NormalGun>("Rifle", &MakeBullet("Shot"), 0.25f, 7));
  bl::GameObject& target = Target({0, 1, 10});
  Frames(1, kDt);
  ASSERT_TRUE(gun.readyToFire);
  EXPECT_TRUE(gun.Shoot(&target, false, true));
  EXPECT_FALSE(gun.Shoot(&target, false, true)) << "a second call in the same frame";
  EXPECT_EQ(Bullets().size(), 1u);
  EXPECT_EQ(Sounds(), 1);
  // Four steps of 1/16 s use up the 0.25 s: 0.1875, 0.125, 0.0625, 0. The gun refuses at each of
  // them, including 0, and the fifth step at -0.0625 makes it ready.
  for (int i = 0; i < 4; ++i) {
    Frames(1, kDt);
    EXPECT_FALSE(gun.Shoot(&target, false, true)) << "cooldown left " << gun.CurrentFireRateTime();
  }
  EXPECT_EQ(gun.CurrentFireRateTime(), 0.f) << "exactly zero is not yet ready";
  Frames(1, kDt);
  EXPECT_TRUE(gun.Shoot(&target, false, true));
  EXPECT_EQ(Sounds(), 2);
}

TEST_F(GunsTest, ABulletStartsAtTheMuzzleFacingItsAimWithTheGunsDamageInTheLevel) {
  LoadBattle();
  NormalGun& gun = Hold(MakeGun<NormalGun>("Rifle", &MakeBullet("Shot"), 0.25f, 7));
  // 13 differs from the 7 the gun was made with, so the bullet's figure shows that the damage is
  // read from this field when the shot is fired.
  gun.damage = 13;  // the player rewrites it every frame
  bl::GameObject& target = Target({3, 5, 10});
  Frames(1);
  // One flag drives both arguments: the first round is an ally's shot at the target's true height,
  // the second a player's shot held level.
  for (bool ignoreYpos : {false, true}) {
    SCOPED_TRACE(ignoreYpos);
    ASSERT_TRUE(gun.Shoot(&target, ignoreYpos, ignoreYpos));
    ASSERT_EQ(Bullets().size(), 1u);
    Bullet_Base& b = *Bullets().front();
    const bl::Vec3 muzzle{0, 1, 0.5f};
    // With the height ignored, the aim keeps the target's x and z but takes the muzzle's height:
    // (3, 5, 10) becomes (3, 1, 10).
    const bl::Vec3 aim = ignoreYpos ? bl::Vec3(3, 1, 10) : bl::Vec3(3, 5, 10);
    EXPECT_NEAR(glm::distance(b.transform().position(), muzzle), 0, 1e-4f);
    // The dot product of two unit vectors is 1 only when they point the same way, so this checks
    // the direction whatever the distance.
    EXPECT_NEAR(glm::dot(b.transform().forward(), glm::normalize(aim - muzzle)), 1, 1e-5f);
    EXPECT_EQ(b.Damage(), 13);
    EXPECT_EQ(b.ShootingFromPlayer(), ignoreYpos);
    EXPECT_EQ(b.destinationObj.Get(), &target);
    EXPECT_EQ(b.gameObject().scene(), level);
    // The old bullet has to go before the next round, which expects to find exactly one, and the
    // gun must cool down before it accepts another shot.
    bl::Destroy(b.gameObject());
    FramesWhile([&] { return !gun.readyToFire; });
  }
}

TEST_F(GunsTest, BeforeTheBattleEveryTimerStandsStill) {
  LoadBattle();
  game->GameStarted = false;
  NormalGun& gun = Hold(MakeGun<NormalGun>("Rifle", &MakeBullet("Shot"), 0.25f));
  gun.useRemainingTime = 5;
  bl::GameObject& target = Target({0, 1, 10});
  Frames(1);
  ASSERT_TRUE(gun.Shoot(&target, false, false));
  // The interval is random, so it is remembered here and compared with itself later. The 60 frames
  // below would use up the 0.25 s cooldown several times over if time counted.
  const float reload = gun.currentReloadTime;
  Frames(60);
  EXPECT_EQ(gun.CurrentFireRateTime(), 0.25f);
  EXPECT_EQ(gun.useRemainingTime, 5.f);
  EXPECT_EQ(gun.currentReloadTime, reload);
  game->GameStarted = true;
  // One step of 1/16 s takes each timer down by the same amount: the cooldown from 0.25 to 0.1875,
  // the remaining use from 5 to 4.9375. The values can be compared exactly because the step is
  // exact.
  Frames(1, kDt);
  EXPECT_EQ(gun.CurrentFireRateTime(), 0.25f - kDt);
  EXPECT_EQ(gun.useRemainingTime, 5 - kDt);
  EXPECT_EQ(gun.currentReloadTime, reload - kDt);
}

TEST_F(GunsTest, OnItsFirstFrameTheGunHandsItsHolderItsAnimationSetAndRunsOnlyDuringTheBattle) {
  const auto gunGraph = bl::MakeCharacterGraph({"Gun set"});
  struct Case {
    bool battle;
    bool withSet;
  };
  // The first case shows that the set is handed over before the battle too, while the run waits
  // for it. The last shows that the run does not depend on the gun having a set.
  for (const Case c : {Case{false, true}, Case{true, true}, Case{true, false}}) {
    SCOPED_TRACE(testing::Message() << "battle " << c.battle << " set " << c.withSet);
    if (!level) LoadBattle();
    game->GameStarted = c.battle;
    // All rounds share one engine, so each template gets its own name: "Rifle 01", "Rifle 11" and
    // "Rifle 10".
    NormalGun& kind = MakeGun<NormalGun>("Rifle " + std::to_string(c.battle) + std::to_string(c.withSet), nullptr);
    if (c.withSet) kind.animatorController = gunGraph;
    bl::Animator* animator = nullptr;
    HoldAnimated(kind, animator);
    Frames(1);
    // Without a set of its own the holder keeps its graph rather than losing every animation.
    EXPECT_EQ(animator->controller(), c.withSet ? gunGraph : holderGraph);
    EXPECT_EQ(animator->currentStateName(), c.battle ? "Run" : "Idle");
  }
}

TEST_F(GunsTest, TheReloadAnimationComesAtRandomIntervalsAndNeverBlocksFiring) {
  LoadBattle();
  NormalGun& kind = MakeGun<NormalGun>("Rifle", &MakeBullet("Shot"), 0.25f);
  bl::Animator* animator = nullptr;
  NormalGun& gun = HoldAnimated(kind, animator);
  // A normal gun has its first interval as soon as it is created, before any frame has run.
  EXPECT_GE(gun.currentReloadTime, 4.f);
  EXPECT_LE(gun.currentReloadTime, 10.f);
  Frames(1);
  // 0.01 s is less than one frame, so the next frame runs the timer out, starts the animation and
  // draws a new interval between 4 and 10 s.
  gun.currentReloadTime = 0.01f;
  Frames(1);
  EXPECT_EQ(animator->currentStateName(), "Reload");
  EXPECT_GE(gun.currentReloadTime, 4.f);
  EXPECT_LE(gun.currentReloadTime, 10.f);
  // The holder is still in its reload state here, and the shot goes off all the same.
  EXPECT_TRUE(gun.Shoot(&Target({0, 1, 10}), false, false));
}

TEST_F(GunsTest, TheShotgunScattersItsPelletsXThenYThenZAtTheTargetsOwnHeight) {
  LoadBattle();
  ShotGun& gun = Hold(MakeGun<ShotGun>("Shotgun", &MakeBullet("Pellet"), 0.25f, 9));
  bl::GameObject& target = Target({2, 1.5f, 12});
  // This frame has to run before the generator is copied. A draw made between the copy and the
  // shot would shift the sequence, and the predicted aims would no longer match.
  Frames(1);
  // The same draws the gun will make, taken from a copy of the generator.
  const std::mt19937 saved = engine->Rng();
  std::vector<bl::Vec3> aims;
  for (int i = 0; i < 5; ++i) {
    // Each number is drawn in its own statement because C++ does not fix the order in which
    // constructor arguments are evaluated. Drawn inside the Vec3 call, x, y and z could come out
    // swapped.
    const float x = bl::Random::Range(-5.f, 5.f);
    const float y = bl::Random::Range(0.f, 5.f);
    const float z = bl::Random::Range(-5.f, 5.f);
    aims.push_back(target.transform().position() + bl::Vec3(x, y, z));
  }
  // Putting the copy back rewinds the generator, so the gun now draws the same fifteen numbers,
  // three for each of its five pellets.
  engine->Rng() = saved;
  ASSERT_TRUE(gun.Shoot(&target, true, false)) << "ignoreYpos has no effect on it";
  const std::vector<Bullet_Base*> pellets = Bullets();
  ASSERT_EQ(pellets.size(), 5u);
  const bl::Vec3 muzzle{0, 1, 0.5f};
  for (size_t i = 0; i < pellets.size(); ++i) {
    // The aim keeps the target's height of 1.5 plus the drawn 0 to 5, although the call asked for
    // the height to be ignored.
    EXPECT_NEAR(glm::dot(pellets[i]->transform().forward(), glm::normalize(aims[i] - muzzle)), 1, 1e-5f) << i;
    EXPECT_EQ(pellets[i]->Damage(), 9) << "every pellet carries the full damage";
  }

  FramesWhile([&] { return !gun.readyToFire; });
  for (Bullet_Base* b : Bullets()) bl::Destroy(b->gameObject());
  Frames(1);
  // With no pellets the shot still counts as fired: it returns true, restarts the cooldown and
  // plays the second of the two sounds counted below.
  gun.countOfBullets = 0;
  EXPECT_TRUE(gun.Shoot(&target, false, false));
  EXPECT_FALSE(gun.readyToFire) << "the cooldown restarts without a pellet";
  EXPECT_TRUE(Bullets().empty());
  EXPECT_EQ(Sounds(), 2);
}

// Sets up the gun's visibility gate: the body mesh stands in the camera's view, so by default a
// shot gets through to the rolls, and a test closes the gate by turning the camera away.
class FakeGunTest : public GunsTest {
 protected:
  // A wall ally at the origin with a body mesh, holding a fake gun; a camera looks at it.
  void SetUp() override {
    LoadBattle();
    bl::GameObject& ally = level->CreateObject("Ally");
    // The ally stays inactive until its meshes and gun are in place, so that nothing wakes on a
    // half-built object.
    ally.SetActive(false);
    ally.AddComponent<NormalWallDummy>();
    bodyMesh = &level->CreateObject("Body", &ally.transform()).AddComponent<bl::MeshRenderer>();
    bl::GameObject& hidden = level->CreateObject("Hidden Part", &ally.transform());
    hidden.AddComponent<bl::MeshRenderer>();
    // This part stays inactive even after the ally is switched on, so a single gathered renderer
    // proves that inactive meshes are left out.
    hidden.SetActive(false);
    FakeGun& kind = MakeGun<FakeGun>("Dummy Rifle", &MakeBullet("Dummy Shot"), 0.5f, 4);
    gun = &Hold(kind, {0, 2, 0}, &ally.transform());
    ally.SetActive(true);
    // Read before any frame runs. It is still 0 here, and the frames below then draw the real
    // interval.
    reloadAtCreation = gun->currentReloadTime;
    camera = &level->CreateObject("Camera").AddComponent<bl::Camera>();
    camera->transform().SetPosition({0, 2, -10});
    target = &Target({0, 1, 15});
    Frames(2);
  }

  bl::MeshRenderer* bodyMesh = nullptr;
  FakeGun* gun = nullptr;
  bl::Camera* camera = nullptr;
  bl::GameObject* target = nullptr;
  float reloadAtCreation = -1;
};

TEST_F(FakeGunTest, ItGathersTheActiveMeshesOfItsAllyOnceAndDrawsNoReloadInterval) {
  ASSERT_EQ(gun->Renderers().size(), 1u);
  EXPECT_EQ(gun->Renderers().front().Get(), bodyMesh);
  EXPECT_EQ(gun->DefaultFireRate(), 0.5f);
  EXPECT_EQ(reloadAtCreation, 0.f) << "its template's value";
  EXPECT_GE(gun->currentReloadTime, 4.f) << "drawn on the battle's first frame";
}

TEST_F(FakeGunTest, EachReadyShotRollsNothingAFlashOrAScatteredBullet) {
  std::set<int> seen;
  // The loop ends once all four outcomes have appeared. The limit of 60 calls makes the test fail
  // rather than hang if one never comes.
  for (int call = 0; call < 60 && seen.size() < 4; ++call) {
    FramesWhile([&] { return !gun->readyToFire; });
    const std::mt19937 saved = engine->Rng();
    // The gun draws in this order: the change of the cooldown, the roll from 0 to 3, then for a
    // bullet the muzzle's x and z and the aim's x, y and z. The test draws all of them each time,
    // and the rewind makes the surplus harmless.
    const float delta = bl::Random::Range(-1.f, 1.f);
    const int roll = bl::Random::Range(0, 4);
    float u[5] = {};
    for (float& v : u) v = bl::Random::Range(-1.f, 1.f);
    engine->Rng() = saved;

    const size_t bulletsBefore = Bullets().size();
    const int soundsBefore = Sounds();
    const float cooldownBefore = gun->CurrentFireRateTime();
    ASSERT_TRUE(gun->Shoot(target, true, false));
    seen.insert(roll);
    SCOPED_TRACE(roll);
    EXPECT_EQ(Sounds(), soundsBefore + 1);
    // The change is added to the default of 0.5 and not to the last value, so shots do not drift:
    // -0.3 gives 0.2 whatever came before. It applies on a roll of 0 as well.
    EXPECT_EQ(gun->fireRate, 0.5f + delta);
    if (roll == 0) {
      EXPECT_TRUE(gun->readyToFire) << "not restarted: the next call tries again";
      EXPECT_EQ(gun->CurrentFireRateTime(), cooldownBefore);
    } else {
      EXPECT_FALSE(gun->readyToFire);
      EXPECT_EQ(gun->CurrentFireRateTime(), gun->fireRate);
    }
    const std::vector<Bullet_Base*> bullets = Bullets();
    // Rolls 2 and 3 fire a bullet, 1 gives only the flash and 0 nothing, though each of them has
    // played the sound.
    ASSERT_EQ(bullets.size(), bulletsBefore + (roll >= 2 ? 1 : 0));
    if (roll >= 2) {
      Bullet_Base* b = nullptr;
      // Earlier bullets may still be in flight, so the new one is found by its start position: the
      // muzzle at (0, 2, 0.5) plus the two drawn offsets.
      for (Bullet_Base* x : bullets)
        if (glm::length(x->transform().position() - bl::Vec3(u[0], 2, 0.5f + u[1])) < 1e-4f)
          b = x;
      ASSERT_NE(b, nullptr) << "at the muzzle moved by U in x and z";
      // The aim is levelled first and scattered afterwards: a draw of 0.5 in y aims at 2.5, not at
      // the target's 1 plus 0.5.
      const bl::Vec3 aim{u[2], 2 + u[3], 15 + u[4]};  // level: the muzzle's height
      EXPECT_NEAR(glm::dot(b->transform().forward(), glm::normalize(aim - b->transform().position())), 1, 1e-5f);
    }
  }
  EXPECT_EQ(seen.size(), 4u);
}

TEST_F(FakeGunTest, OffScreenItPlaysTheSoundOnEveryReadyCallAndNothingElse) {
  camera->transform().SetEulerAngles({0, 180, 0});
  Frames(1);
  ASSERT_FALSE(bodyMesh->isVisible());
  for (int i = 0; i < 3; ++i) {
    // Comparing the whole generator state reveals even a single draw. No frame runs between the
    // three calls, so each one also shows that the cooldown was not started.
    const std::mt19937 before = engine->Rng();
    EXPECT_TRUE(gun->Shoot(target, true, false));
    EXPECT_TRUE(engine->Rng() == before) << "no roll behind the gate";
  }
  EXPECT_EQ(Sounds(), 3);
  EXPECT_TRUE(gun->readyToFire);
  EXPECT_TRUE(Bullets().empty());
  EXPECT_EQ(gun->fireRate, 0.5f);
}

TEST_F(GunsTest, WithoutAnAllyAFakeGunWatchesItsOwnMeshes) {
  LoadBattle();
  FakeGun& kind = MakeGun<FakeGun>("Loose Rifle", &MakeBullet("Shot"));
  engine->Templates().CreateChild(kind.gameObject(), "Barrel").AddComponent<bl::MeshRenderer>();
  bl::GameObject& bystander = level->CreateObject("Bystander");
  bystander.AddComponent<bl::MeshRenderer>();
  // The holder is no wall ally, so its own mesh is not gathered; the gun falls back to the barrel
  // it carries itself.
  FakeGun& gun = Hold(kind, {0, 1, 0}, &bystander.transform());
  ASSERT_EQ(gun.Renderers().size(), 1u);
  EXPECT_EQ(gun.Renderers().front()->gameObject().name(), "Barrel");
}

TEST_F(GunsTest, AMissingMuzzleShootsFromTheGunAndAMissingBulletShootsNothingEachLoggedOnce) {
  LoadBattle();
  // A cooldown of 0.0001 s is far shorter than a frame, so both guns are ready again in the second
  // round and each has a second chance to log.
  NormalGun& noMuzzleKind = MakeGun<NormalGun>("No Muzzle", &MakeBullet("Shot"), 0.0001f);
  noMuzzleKind.muzzle = nullptr;
  NormalGun& noBulletKind = MakeGun<NormalGun>("No Bullet", nullptr, 0.0001f);
  NormalGun& noMuzzle = Hold(noMuzzleKind, {4, 1, 0});
  NormalGun& noBullet = Hold(noBulletKind, {-4, 1, 0});
  bl::GameObject& target = Target({0, 1, 10});
  bl::LogCapture log;
  for (int i = 0; i < 2; ++i) {
    Frames(1);
    EXPECT_TRUE(noMuzzle.Shoot(&target, false, false));
    EXPECT_TRUE(noBullet.Shoot(&target, false, false));
  }
  const std::vector<Bullet_Base*> bullets = Bullets();
  ASSERT_EQ(bullets.size(), 2u);
  // The first round's bullet has already flown for a frame, so the check allows 0.6 around the gun
  // and does not ask for an exact position.
  for (const Bullet_Base* b : bullets) EXPECT_LT(glm::distance(b->transform().position(), bl::Vec3(4, 1, 0)), 0.6f);
  EXPECT_EQ(log.Count("no muzzle"), 1);
  EXPECT_EQ(log.Count("no bullet template"), 1);
  // Two guns with two shots each make four sounds, so the gun without a bullet is heard as well.
  EXPECT_EQ(Sounds(), 4);
}

}  // namespace
}  // namespace gametest
