// The level's bullet pool: a spent bullet (on a monster, on a wall, or out of time) waits parked
// and flies again as a later shot with that shot's figures; hit effects come back the same way;
// the pool goes with its level; and once warm, a battle of the game's own guns firing at
// monsters and walls allocates nothing.
#include <gtest/gtest.h>

#include <set>

#include "content/Content.h"
#include "game/weapons/BulletPool.h"
#include "game/weapons/NormalGun.h"
#include "game/weapons/PooledEffect.h"
#include "game/weapons/ShotGun.h"
#include "tests/game/weapons/WeaponFixture.h"
#include "tests/support/AllocationCounter.h"

namespace gametest {
namespace {

class BulletPoolTest : public WeaponTest {
 protected:
  // A speed factor of 0 keeps the monster in place while it chases, and the long chase time
  // outlasts the frames run here. Tests give it far more health than the shots can take.
  MonsterSpec Standing(int health) {
    MonsterSpec spec;
    spec.maxHealth = health;
    spec.chaseSpeedFactor = 0;
    spec.chaseTime = 1000;
    spec.rageTime = 0;
    spec.model = false;
    spec.anchor = false;
    return spec;
  }
  // Starting the chase switches on the capsule that bullets hit; a monster that was only spawned
  // would not do as a target.
  Enemy_Base& StandingMonster(const Enemy_Base& kind, const bl::Vec3& at) {
    Enemy_Base& e = Spawn(kind, at);
    e.StartChasePlayer();
    return e;
  }
  // Includes parked bullets, which Bullets() leaves out, so tests can follow the same objects from
  // one volley to the next.
  static std::set<const Bullet_Base*> All() {
    std::set<const Bullet_Base*> all;
    for (const Bullet_Base* b : bl::FindObjectsOfType<Bullet_Base>()) all.insert(b);
    return all;
  }
};

TEST_F(BulletPoolTest, ASpentBulletIsParkedAndFliesAgainAsTheNextShotWithThatShotsFigures) {
  LoadBattle();
  MakePlayer({0, 0, -60});
  const Enemy_Base& monsterKind = MakeMonster("Target", Standing(100000));
  Bullet_Base& kind = MakeBullet("Shot");
  // About 30 frames at 60 a second, so even the shot that meets nothing is parked well within the
  // 120-frame limit below.
  kind.lifeTime = 0.5f;
  NormalGun& gun = Hold(MakeGun<NormalGun>("Rifle", &kind, 0.01f, 7));
  Frames(1);

  struct Case {
    const char* how;
    bl::Vec3 target;  // the gun stands at the origin
    int damage;       // to the monster
  };
  Enemy_Base& monster = StandingMonster(monsterKind, {0, 0, 5});
  MakeWall({6, 1, 6}, {1, 4, 1});
  // The first row makes the bullet and the other two must reuse it. Only the first costs health:
  // 100000 becomes 99993 and stays there.
  const Case cases[] = {{"on a monster", {0, 1, 5}, 7}, {"on a wall", {6, 1, 6}, 0}, {"out of time", {-30, 1, 0}, 0}};
  const Bullet_Base* first = nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    bl::GameObject& aim = Target(c.target);
    const int healthBefore = monster.Health();
    ASSERT_TRUE(gun.Shoot(&aim, false, false));
    ASSERT_EQ(Bullets().size(), 1u);
    Bullet_Base& shot = *Bullets().front();
    if (!first) first = &shot;
    EXPECT_EQ(&shot, first) << "every shot after the first flies the one parked bullet";
    // The figures are checked on every pass because a reused bullet arrives with the state of its
    // last flight, and anything not reset would carry over.
    EXPECT_FALSE(shot.Spent());
    EXPECT_EQ(shot.Damage(), 7);
    EXPECT_NEAR(shot.lifeTime, 0.5f, 1e-6f) << "its time starts over";
    EXPECT_EQ(shot.destinationObj.Get(), &aim);
    EXPECT_LT(glm::distance(shot.transform().position(), bl::Vec3(0, 1, 0.5f)), 1e-4f) << "from the muzzle";
    // A Ref turns false once its object is destroyed, which is how the check below tells parking
    // from destruction.
    const bl::Ref<Bullet_Base> ref = &shot;
    ASSERT_LT(FramesWhile([&] { return !shot.Parked(); }, 120), 120);
    Frames(1);  // past the end of the frame: a destroyed bullet would be gone now
    ASSERT_TRUE(ref) << "parked, not destroyed";
    EXPECT_EQ(monster.Health(), healthBefore - c.damage);
    EXPECT_FALSE(shot.IsActiveAndEnabled()) << "no per-frame step while parked";
    const bl::Vec3 parkedAt = shot.transform().position();
    EXPECT_LT(parkedAt.y, -100) << "far below the field";
    Frames(10);
    EXPECT_EQ(shot.transform().position(), parkedAt) << "a parked bullet stands still";
    EXPECT_TRUE(Bullets().empty());
    // The next pass aims at a new object, so its destination check shows that the old target was
    // replaced.
    bl::Destroy(aim);
  }
  EXPECT_EQ(BulletPool::instance->MadeBullets(), 1);
}

TEST_F(BulletPoolTest, AVolleyTakesEveryParkedBulletBeforeMakingMoreAndParkedOnesNeverOverlap) {
  LoadBattle();
  Bullet_Base& kind = MakeBullet("Pellet", 30, 0.3f);
  kind.lifeTime = 0.2f;
  ShotGun& shotgun = Hold(MakeGun<ShotGun>("Shotgun", &kind, 0.01f));
  shotgun.countOfBullets = 6;
  Frames(1);
  bl::GameObject& aim = Target({0, 1, 30});
  ASSERT_TRUE(shotgun.Shoot(&aim, false, false));
  // A pellet lives 0.2 seconds, about 12 frames, and at speed 30 covers some 6 units, far short of
  // the aim at 30. All six run out of time and are parked.
  Frames(30);
  BulletPool& pool = *BulletPool::instance;
  EXPECT_EQ(pool.ParkedBullets(), 6);
  const std::set<const Bullet_Base*> before = All();
  for (const Bullet_Base* a : before)
    for (const Bullet_Base* b : before)
      if (a != b) {
        EXPECT_GT(glm::distance(a->transform().position(), b->transform().position()), 0.7f);
      }
  shotgun.countOfBullets = 8;
  Frames(1);
  ASSERT_TRUE(shotgun.Shoot(&aim, false, false));
  EXPECT_EQ(Bullets().size(), 8u);
  EXPECT_EQ(pool.ParkedBullets(), 0);
  EXPECT_EQ(pool.MadeBullets(), 8) << "six taken back, two new";
  // The six earlier bullets are still among the eight, so they were flown again and not replaced
  // by others.
  for (const Bullet_Base* b : before) EXPECT_EQ(All().count(b), 1u);
}

TEST_F(BulletPoolTest, AHitEffectRidesOnTheMonsterThenComesBackForTheNextHit) {
  LoadBattle();
  MakePlayer({0, 0, -60});
  bl::GameObject& impact = engine->Templates().Create("Impact");
  impact.AddComponent<bl::ParticleEffect>().playOnEnable = true;
  // About 18 frames, so the effect leaves the monster well inside the 60-frame wait below.
  impact.AddComponent<PooledEffect>().lifeTime = 0.3f;
  Bullet_Base& kind = MakeBullet("Shot");
  kind.enemyShotImpact = &impact;
  NormalGun& gun = Hold(MakeGun<NormalGun>("Rifle", &kind, 0.01f));
  Enemy_Base& monster = StandingMonster(MakeMonster("Target", Standing(100000)), {0, 0, 5});
  Frames(1);
  bl::GameObject& aim = Target({0, 1, 5});
  // Looks only below the given transform, so an effect counts while it rides on the monster and
  // drops out once it is parked under the pool.
  auto effectsOn = [](const bl::Transform& t) {
    std::vector<PooledEffect*> found;
    t.gameObject().GetComponentsInChildren(found, false);
    return found;
  };
  const PooledEffect* firstEffect = nullptr;
  for (int shot = 0; shot < 2; ++shot) {
    SCOPED_TRACE(shot);
    ASSERT_TRUE(gun.Shoot(&aim, false, false));
    ASSERT_LT(FramesWhile([&] { return effectsOn(monster.transform()).empty(); }, 60), 60);
    PooledEffect* effect = effectsOn(monster.transform()).front();
    if (!firstEffect) firstEffect = effect;
    EXPECT_EQ(effect, firstEffect) << "the same effect, back from the pool";
    EXPECT_TRUE(effect->gameObject().GetComponent<bl::ParticleEffect>()->isPlaying());
    // The bullet comes from the muzzle at z 0.5 towards a monster centred at z 5, so it touches
    // the near side, around 4.5.
    EXPECT_LT(glm::distance(effect->transform().position(), bl::Vec3(0, 1, 4.5f)), 0.7f);
    ASSERT_LT(FramesWhile([&] { return !effectsOn(monster.transform()).empty(); }, 60), 60);
    EXPECT_EQ(effect->transform().parent(), &BulletPool::instance->transform()) << "parked under the pool";
    EXPECT_FALSE(effect->gameObject().GetComponent<bl::ParticleEffect>()->isPlaying());
    Frames(1);
  }
}

TEST_F(BulletPoolTest, ThePoolGoesWithItsLevelAndTheNextLevelMakesItsOwn) {
  LoadBattle();
  Bullet_Base& kind = MakeBullet("Shot");
  const NormalGun& gunKind = MakeGun<NormalGun>("Rifle", &kind, 0.01f);
  Hold(gunKind).Shoot(&Target({0, 1, 10}), false, false);
  // Held as a Ref so that it can be tested after the unload, when the pool it names is gone.
  const bl::Ref<BulletPool> first = BulletPool::instance;
  ASSERT_TRUE(first);
  EXPECT_EQ(first->gameObject().scene(), level);
  const bl::Ref<Bullet_Base> bullet = Bullets().front();
  EXPECT_EQ(bullet->gameObject().scene(), level);
  engine->UnloadScene(*level);
  Frames(1);
  EXPECT_FALSE(first);
  EXPECT_FALSE(bullet);
  LoadBattle();
  Hold(gunKind).Shoot(&Target({0, 1, 10}), false, false);
  ASSERT_TRUE(BulletPool::instance);
  EXPECT_EQ(BulletPool::instance->gameObject().scene(), level);
  // The count starts again with the new pool; the bullet made in the first level is not included.
  EXPECT_EQ(BulletPool::instance->MadeBullets(), 1);
}

// Shoots every frame its gun is ready, as a holder does.
class Trigger final : public bl::Behaviour {
  BL_COMPONENT(Trigger)

 public:
  bl::Ref<Guns_Base> gun;
  bl::Ref<bl::GameObject> aim;
  void Update() override {
    if (gun && aim) gun->Shoot(aim.Get(), false, false);
  }
  // Passes both references to the visitor after the base class's own. A new Ref field needs a line
  // here too.
  void VisitRefs(bl::RefVisitor& v) override {
    Behaviour::VisitRefs(v);
    v(gun);
    v(aim);
  }
};

TEST_F(BulletPoolTest, AWarmBattleOfTheGamesGunsAllocatesNothing) {
  content::RegisterTemplatesAndLevels(*engine);
  LoadBattle();
  sound->mute = true;  // each sound is an audio source of its own: the sound service's business
  MakePlayer({0, 0, -60});
  // Over a billion health, so no monster dies and the guns keep their targets through warm-up and
  // measurement.
  const Enemy_Base& monsterKind = MakeMonster("Target", Standing(1 << 30));
  std::vector<bl::GameObject*> aims;
  // Places the monsters at x -4.5, -1.5, 1.5 and 4.5, each with an aim point one unit up. With the
  // wall and the open field that makes six aims.
  for (int i = 0; i < 4; ++i) {
    StandingMonster(monsterKind, {static_cast<float>(i) * 3 - 4.5f, 0, 8});
    aims.push_back(&Target({static_cast<float>(i) * 3 - 4.5f, 1, 8}));
  }
  MakeWall({-12, 1, 8}, {2, 4, 2});
  aims.push_back(&Target({-12, 1, 8}));
  aims.push_back(&Target({12, 1, 8}));  // open field: these bullets run out of time
  const char* guns[] = {"NormalCharacterRifle", "NormalCharacterMiniGun", "NormalCharacterShotgun"};
  int n = 0;
  for (const char* name : guns)
    for (bl::GameObject* aim : aims) {
      // Three gun kinds times six aims gives 18 guns. `n` % 6 - 2.5 spreads them from x -2.5 to
      // 2.5, and each kind uses the same six places.
      auto* gun = bl::Instantiate(*engine->Templates().Find(name)->GetComponent<Guns_Base>(),
                                  bl::Vec3(static_cast<float>(n++ % 6) - 2.5f, 1, -2), bl::IdentityRotation());
      engine->MoveObjectToScene(gun->gameObject(), *level);
      auto& trigger = gun->gameObject().AddComponent<Trigger>();
      trigger.gun = gun;
      trigger.aim = aim;
    }
  // Past every bullet's time and every hit effect's, twice over.
  Frames(420);
  ASSERT_TRUE(BulletPool::instance);
  const int made = BulletPool::instance->MadeBullets();
  int healthBefore = 0;
  // Adds up the health lost, not the health left: four values near 1 << 30 would overflow an int,
  // while the losses stay small.
  for (Enemy_Base* e : bl::FindObjectsOfType<Enemy_Base>()) healthBefore += (1 << 30) - e->Health();
  // Read directly before the frames and again directly after them, so the containers built by the
  // FindObjectsOfType calls are not counted.
  const long before = bl::test::AllocationCount();
  Frames(120);
  const long allocations = bl::test::AllocationCount() - before;
  int healthAfter = 0;
  for (Enemy_Base* e : bl::FindObjectsOfType<Enemy_Base>()) healthAfter += (1 << 30) - e->Health();
  EXPECT_EQ(allocations, 0);
  EXPECT_GT(healthAfter, healthBefore) << "the monsters were hit meanwhile";
  EXPECT_EQ(BulletPool::instance->MadeBullets(), made) << "every shot flew a parked bullet";
  // Guards against an empty result: zero allocations mean little unless many bullets were really
  // in use.
  EXPECT_GT(made, 50);
}

}  // namespace
}  // namespace gametest
