// The area blast: growth and its cap, the release on the listed living monsters, the shrink, and
// when the list changes.
#include <gtest/gtest.h>

#include "game/defenders/PlayerFireRangeObject.h"
#include "game/weapons/ShockRing.h"
#include "platform/render/MeshRenderer.h"
#include "tests/game/defenders/GunnerFixture.h"

namespace gametest {
namespace {

// Stages a gunner, its blast and a template for monsters that stand still. The tests drive the
// blast by calling DamageDealt and ReleaseTheDamage themselves, so the charge holds exactly what
// each test puts in.
class DamageInRangeTest : public GunnerTest {
 protected:
  void SetUp() override {
    SetUpBattle();
    defaultGun->bullet = nullptr;  // the gunner's shots would charge the blast too
    gunner = MakeGunner({0, 0, -20});
    blast = gunner.blast;
    MonsterSpec still;
    // A release takes 1000 health, so 5000 lets a monster survive both releases of the second test
    // (5000, 4000, 3000) and stay a living target.
    still.maxHealth = 5000;
    still.chaseSpeedFactor = 0;
    still.chaseTime = 1000;
    still.rageTime = 0;
    kind = &MakeMonster("Walker", still);
    Frames(1);
  }

  // Places the monster relative to the gunner's current position and starts its chase. The blast's
  // list is read only after frames have run, so callers step some before checking it.
  Enemy_Base& InArea(const bl::Vec3& offset) {
    Enemy_Base& e = Spawn(*kind, gunner.player->transform().position() + offset);
    e.StartChasePlayer();
    return e;
  }

  GunnerParts gunner;
  DamageInRange* blast = nullptr;
  const Enemy_Base* kind = nullptr;
};

TEST_F(DamageInRangeTest, EachPointOfDamageGrowsTheAreaUpToItsCapOnTheXAxis) {
  struct Case {
    bl::Vec3 from;
    float damage;
    bl::Vec3 to;
  };
  const Case cases[] = {
      {bl::Vec3(1), 15, bl::Vec3(4)},            // 1 + 0.2 x 15 = 4: not above the cap
      {bl::Vec3(1), 16, bl::Vec3(4)},            // 4.2: clamped on every axis
      {bl::Vec3(0.5f), 10, bl::Vec3(2.5f)},
      {{1, 5, 1}, 1, {1.2f, 5.2f, 1.2f}},        // only x is compared
      {{3.9f, 1, 1}, 1, bl::Vec3(4)},
  };
  for (const Case& c : cases) {
    // Writing the scale directly makes each case independent of what the previous one left behind.
    blast->calculatedScale = c.from;
    blast->DamageDealt(c.damage);
    EXPECT_LT(glm::distance(blast->calculatedScale, c.to), 1e-5f) << c.from.x << "+" << c.damage;
  }
  // 0.5 + 5 x 0.2 gives a target of 1.5. After 0.4 s of the 0.75 s growth the transform lies
  // between the two; after 0.8 s it has arrived and must equal the target.
  blast->calculatedScale = bl::Vec3(0.5f);
  blast->DamageDealt(5);
  Seconds(0.4f);
  EXPECT_GT(blast->transform().localScale().x, 0.5f);
  EXPECT_LT(blast->transform().localScale().x, 1.5f) << "growing over 0.75 s";
  Seconds(0.4f);
  EXPECT_FLOAT_EQ(blast->transform().localScale().x, 1.5f);
}

TEST_F(DamageInRangeTest, AReleaseHitsEveryListedLivingMonsterAgainEachTimeAndShrinksTheArea) {
  Enemy_Base& a = InArea({1, 0, 0});
  Enemy_Base& b = InArea({-1, 0, 0});
  Enemy_Base& dead = InArea({0, 0, 1});
  Frames(2);
  ASSERT_EQ(blast->EnemiesInRange().size(), 3u);
  // Killing the monster does not take it off the list: three entries are still counted after the
  // first release. The release itself therefore has to pass over the dead.
  dead.Health(0);
  // 10 points add 10 x 0.2 = 2 to the resting 0.5, which is the 2.5 expected of the effect. The
  // full second that follows outlasts the 0.75 s growth.
  blast->DamageDealt(10);
  Seconds(1);
  blast->ReleaseTheDamage();
  EXPECT_EQ(blast->effect->transform().localScale(), bl::Vec3(2.5f)) << "the effect at the charged size";
  EXPECT_TRUE(blast->effect->isPlaying());
  // The charge is back at 0.5 as soon as the release returns, while the visible transform needs
  // 1.5 s to follow; the checks below read the transform for that reason.
  EXPECT_EQ(blast->calculatedScale, bl::Vec3(0.5f));
  EXPECT_EQ(a.CurrentState(), Enemy_Base::EnemyState::PushBack);
  EXPECT_FLOAT_EQ(a.PushBackForce(), 5);
  EXPECT_EQ(dead.CurrentState(), Enemy_Base::EnemyState::Dead) << "the dead are skipped";
  Seconds(1);
  EXPECT_EQ(a.Health(), 4000);
  EXPECT_EQ(b.Health(), 4000);
  EXPECT_GT(blast->transform().localScale().x, 0.5f) << "shrinking over 1.5 s";
  // Together with the second above this makes 1.55 s, just past the end of the 1.5 s shrink.
  Seconds(0.55f);
  EXPECT_FLOAT_EQ(blast->transform().localScale().x, 0.5f);

  // No charge needed, and the list stays: the same monsters are hit again in full.
  a.transform().SetPosition(gunner.player->transform().position() + bl::Vec3(1, 0, 0));
  // The push-back acts on both monsters, so both are put back beside the gunner before the second
  // release.
  b.transform().SetPosition(gunner.player->transform().position() + bl::Vec3(-1, 0, 0));
  Frames(1);
  ASSERT_EQ(blast->EnemiesInRange().size(), 3u);
  // The scale is only 0.5 now instead of 2.5, yet the loss is again 1000 (4000 to 3000): the
  // damage does not depend on the charge.
  blast->ReleaseTheDamage();
  Seconds(1);
  EXPECT_EQ(a.Health(), 3000);
  EXPECT_EQ(b.Health(), 3000);
}

TEST_F(DamageInRangeTest, AReleaseThrowsDebrisSendsTheRingToTheRimAndSoundsOnceEachPartOptional) {
  const float radius = blast->gameObject().GetComponent<bl::SphereCollider>()->radius();
  bl::GameObject& burst = level->CreateObject("Debris", &gunner.player->transform());
  blast->debris = &burst.AddComponent<bl::ParticleEffect>();
  bl::GameObject& wave = level->CreateObject("Wave", &gunner.player->transform());
  bl::GameObject& look = level->CreateObject("Look", &wave.transform());
  auto& lookMesh = look.AddComponent<bl::MeshRenderer>();
  lookMesh.SetMaterial(bl::Material::Create("Wave", {1, 1, 1, 1}));
  auto& ring = wave.AddComponent<ShockRing>();
  ring.ring = &lookMesh;
  ring.seconds = 0.5f;
  ring.Awake();  // the ring was wired after its object woke
  blast->shockRing = &ring;
  blast->blastSoundClip = clip;
  EXPECT_FALSE(look.activeSelf()) << "hidden until a blast";

  blast->calculatedScale = bl::Vec3(3);
  const int soundsBefore = Sounds();
  blast->ReleaseTheDamage();
  EXPECT_TRUE(blast->debris->isPlaying());
  EXPECT_LT(glm::distance(blast->debris->transform().lossyScale(), bl::Vec3(3)), 1e-5f) << "sized with the burst";
  EXPECT_NEAR(blast->debris->sizeScale(), 3, 1e-4f);
  EXPECT_EQ(Sounds(), soundsBefore + 1);
  EXPECT_TRUE(look.activeSelf());
  EXPECT_TRUE(ring.Playing());
  float lastSize = 0, lastAlpha = 2;
  for (int frame = 0; frame < 29; ++frame) {
    Frames(1);
    const float size = look.transform().localScale().x;
    const float alpha = lookMesh.material()->color.a;
    EXPECT_GT(size, lastSize) << frame;
    EXPECT_LT(alpha, lastAlpha) << frame;
    lastSize = size;
    lastAlpha = alpha;
  }
  EXPECT_NEAR(lastSize, 2 * radius * 3, 0.1f) << "across the charged area: its radius times the scale, twice";
  Frames(2);
  EXPECT_FALSE(ring.Playing());
  EXPECT_FALSE(look.activeSelf());

  // The game hangs the debris under the burst: it still flies at the charged size, not its square.
  bl::GameObject& nested = level->CreateObject("Nested Debris", &blast->effect->transform());
  blast->debris = &nested.AddComponent<bl::ParticleEffect>();
  for (const float charge : {4.f, 0.5f, 2.f}) {
    blast->calculatedScale = bl::Vec3(charge);
    blast->ReleaseTheDamage();
    EXPECT_NEAR(blast->effect->sizeScale(), charge, 1e-4f);
    EXPECT_NEAR(blast->debris->sizeScale(), charge, 1e-4f) << "nested debris at charge " << charge;
  }

  // Without them the blast still goes off.
  blast->debris = nullptr;
  blast->shockRing = nullptr;
  blast->blastSoundClip = nullptr;
  blast->ReleaseTheDamage();
  EXPECT_TRUE(blast->effect->isPlaying());
}

TEST_F(DamageInRangeTest, TheListChangesOnlyWhileTheGunnerLivesAndTheBattleRuns) {
  game->GameStarted = false;
  Enemy_Base& early = InArea({1, 0, 0});
  Frames(2);
  EXPECT_TRUE(blast->EnemiesInRange().empty());
  game->GameStarted = true;
  Enemy_Base& late = InArea({-1, 0, 0});
  Frames(2);
  // The early monster has stood in the area all along but came in before the battle. Starting the
  // battle does not add it afterwards, so only the late one is listed.
  ASSERT_EQ(blast->EnemiesInRange().size(), 1u);
  EXPECT_EQ(blast->EnemiesInRange().front().Get(), &late);
  late.transform().SetPosition({40, 0, 40});
  Frames(2);
  EXPECT_TRUE(blast->EnemiesInRange().empty()) << "it left";
  // This monster leaves without ever having been listed; its exit must leave the empty list as it
  // is.
  early.transform().SetPosition({40, 0, 40});
  Frames(2);
  EXPECT_TRUE(blast->EnemiesInRange().empty());
}

}  // namespace
}  // namespace gametest
