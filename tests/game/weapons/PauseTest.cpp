// Under the pause dialog's time scale 0 the shooters' clocks stand still, and they go on exactly
// where they stopped once the scale is back to 1.
#include <gtest/gtest.h>

#include "game/defenders/PlayerFireRangeObject.h"
#include "platform/core/Time.h"
#include "tests/game/defenders/GunnerFixture.h"

namespace gametest {
namespace {

// Brings a gun, its bullet, an active item, the gunner's invincibility and the blast into motion
// together, then compares three snapshots of their clocks: before the pause, after 120 paused
// frames and one frame after it. All of them must be running before the first snapshot, or an
// unchanged value would prove nothing.
class PauseTest : public GunnerTest {};

TEST_F(PauseTest, GunsBulletsPowerUpsAndTheBlastFreezeAndResume) {
  SetUpBattle();
  GunnerParts g = MakeGunner({0, 0, -30}, 0.05f);
  NormalGun& gun = Hold(MakeGun<NormalGun>("Ally Rifle", &MakeBullet("Shot", 10), 2));
  gun.useRemainingTime = 50;
  auto& item = level->CreateObject("Item").AddComponent<CountingItem>();
  item.type = Item_Base::ItemTypes::FireRate;
  item.value = 0.5f;
  item.usageTime = 10;
  // Marked as used so that the lying timer leaves it alone and only usageTime counts.
  item.used = true;
  Frames(5);
  g.player->activatedItems = {&item};
  // The shot starts the cooldown and provides the bullet; the later steps need both, so a refusal
  // ends the test.
  ASSERT_TRUE(gun.Shoot(&Target({0, 1, 50}), false, false));
  // Set before the health drops, because that drop is what starts the invincibility.
  g.player->maxInvinsibleTime = 3;
  g.player->Health(75);  // invincible, showing the red rim, for a second
  g.blast->DamageDealt(10);
  // Brings the clocks part-way, clear of both their start and their end.
  Frames(10);
  Bullet_Base& bullet = *Bullets().front();

  struct Clocks {
    float cooldown, use, reload, bulletLife, bulletZ, itemLeft, invincible, blastScale;
  };
  // Reads the live objects at each call, so the same lambda serves all three snapshots.
  auto read = [&] {
    return Clocks{gun.CurrentFireRateTime(), gun.useRemainingTime, gun.currentReloadTime, bullet.lifeTime,
                  bullet.transform().position().z, item.usageTime, g.player->InvinsibleTime(),
                  g.blast->transform().localScale().x};
  };
  const Clocks before = read();
  bl::Time::SetTimeScale(0);
  Frames(120);
  const Clocks paused = read();
  // Compared exactly, without tolerance: a paused frame must not take off even a rounding error.
  EXPECT_EQ(paused.cooldown, before.cooldown);
  EXPECT_EQ(paused.use, before.use);
  EXPECT_EQ(paused.reload, before.reload);
  EXPECT_EQ(paused.bulletLife, before.bulletLife);
  EXPECT_EQ(paused.bulletZ, before.bulletZ);
  EXPECT_EQ(paused.itemLeft, before.itemLeft);
  EXPECT_EQ(paused.invincible, before.invincible);
  EXPECT_EQ(paused.blastScale, before.blastScale);
  EXPECT_EQ(g.meshes[0]->material(), g.player->InvinsibleMaterialShown()) << "the red second holds";

  bl::Time::SetTimeScale(1);
  Frames(1);
  const float dt = bl::Time::DeltaTime();
  const Clocks resumed = read();
  // One frame's time is gone from each countdown, so the pause was neither caught up on nor partly
  // lost.
  EXPECT_FLOAT_EQ(resumed.cooldown, before.cooldown - dt);
  EXPECT_FLOAT_EQ(resumed.use, before.use - dt);
  EXPECT_FLOAT_EQ(resumed.reload, before.reload - dt);
  EXPECT_FLOAT_EQ(resumed.bulletLife, before.bulletLife - dt);
  EXPECT_FLOAT_EQ(resumed.itemLeft, before.itemLeft - dt);
  EXPECT_GT(resumed.blastScale, before.blastScale);
  Frames(5);  // 0.1 s since the pause: five physics steps, whatever was left over before it
  // At speed 10, a tenth of a second of flight is 1 unit.
  EXPECT_NEAR(bullet.transform().position().z, before.bulletZ + 1, 1e-3f);
  Seconds(1);
  EXPECT_FLOAT_EQ(g.blast->transform().localScale().x, 2.5f) << "the growth ends where it was headed";
}

}  // namespace
}  // namespace gametest
