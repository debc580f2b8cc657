// The gunner: invincibility and its blink, death, the statistics from the gun and the power-ups,
// running on the joystick and the blast on stopping, aiming, the range list and gun changes.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "game/defenders/PlayerFireRangeObject.h"
#include "game/feedback/Mox_Vibration.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/services/NativeBridge.h"
#include "tests/game/defenders/GunnerFixture.h"

namespace gametest {
namespace {

// Puts a hand-built gunner into a running battle and drives it through health writes, the steer
// axis, its item list and its range list, then checks what the following frames make of them.
// SetUp prepares the battle, joystick and default gun that MakeGunner hands to the gunner, so it
// must come before any gunner. Many results are recomputed once a frame, which is why tests step a
// frame between a change and its check. Gunners start out invincible, so tests about hits give
// them a very short first window and wait it out.
class PlayerControlTest : public GunnerTest {
 protected:
  void SetUp() override { SetUpBattle(); }

  Item_Base& LiveItem(Item_Base::ItemTypes type, float value, float usageTime = 100) {
    auto& item = level->CreateObject("Item").AddComponent<CountingItem>();
    item.type = type;
    item.value = value;
    item.usageTime = usageTime;
    // Without this the item's own timer for lying on the ground would also run during the test.
    item.used = true;  // picked up: its lying timer leaves it alone
    return item;
  }
};

TEST_F(PlayerControlTest, ItStartsInvincibleWithoutTheLayerOrTheBlink) {
  GunnerParts g = MakeGunner({0, 0, 0}, 1);
  g.player->Health(75);
  Frames(1);
  EXPECT_EQ(g.player->Health(), 100);
  EXPECT_EQ(g.player->gameObject().layer(), content::layers::Player);
  EXPECT_EQ(g.meshes[0]->material(), g.skin);
  // With the frame above this is 61 frames, just past the starting window of 1 s.
  Seconds(1);
  g.player->Health(75);
  EXPECT_EQ(g.player->Health(), 75);
}

TEST_F(PlayerControlTest, AHitOpensAnInvincibleWindowOnLayerThirteenThatIgnoresFurtherHits) {
  // The starting window of 0.05 s is over within the five frames below. The length is raised to 3
  // s only afterwards, so it applies to the window the hit opens.
  GunnerParts g = MakeGunner({0, 0, 0}, 0.05f);
  Frames(5);
  g.player->maxInvinsibleTime = 3;
  g.player->Health(75);
  EXPECT_EQ(g.player->gameObject().layer(), content::layers::PlayerInvinsible);
  EXPECT_EQ(g.range->gameObject().layer(), content::layers::Player) << "the range still meets monsters";
  Seconds(1);
  g.player->Health(10);
  EXPECT_EQ(g.player->Health(), 75) << "ignored a second after";
  // The bar is told of accepted hits only; the refused write of 10 leaves no entry.
  EXPECT_EQ(g.bar->values, std::vector<float>{75});
  // This brings the time since the hit to 2.9 s, still inside the window of 3 s; the next 0.15 s
  // passes its end.
  Seconds(1.9f);
  EXPECT_EQ(g.player->gameObject().layer(), content::layers::PlayerInvinsible);
  Seconds(0.15f);
  EXPECT_EQ(g.player->gameObject().layer(), content::layers::Player);
  g.player->Health(50);
  EXPECT_EQ(g.player->Health(), 50);
}

// The blink shows a private copy of the invincibility material and tints only it, so neither the
// skin (shared with the body's other meshes) nor the template material ever changes, also when the
// window is shorter than the red second.
TEST_F(PlayerControlTest, TheBlinkShowsAPrivateCopyAndLeavesTheSkinAsItWas) {
  for (float window : {3.f, 0.5f}) {
    SCOPED_TRACE(window);
    GunnerParts g = MakeGunner({window * 10, 0, 0}, 0.05f);
    Frames(5);
    g.player->maxInvinsibleTime = window;
    // Held separately so the template can be compared with the shown copy now and checked for its
    // white colour at the end.
    const std::shared_ptr<bl::Material> templateMaterial = g.player->invinsibleMaterial;
    g.player->Health(75);
    const std::shared_ptr<bl::Material>& shown = g.player->InvinsibleMaterialShown();
    ASSERT_TRUE(shown);
    EXPECT_NE(shown, templateMaterial);
    for (bl::MeshRenderer* m : g.meshes) EXPECT_EQ(m->material(), shown);
    EXPECT_EQ(shown->GetColor(bl::Material::kFresnelColor), bl::Colors::Red);
    EXPECT_EQ(g.hiddenMesh->material(), g.skin) << "inactive meshes are left alone";

    bool sawSkin = false, sawCopy = false;
    // 240 frames are 4 s, a full second beyond the longer window, so the return to the skin is
    // covered too.
    for (int frame = 0; frame < 240; ++frame) {
      Frames(1);
      EXPECT_EQ(g.skin->GetColor(bl::Material::kFresnelColor), bl::Colors::Clear) << "frame " << frame;
      const float t = static_cast<float>(frame + 1) / 60;
      // The margins of 0.02 s, a little over one frame, keep the exact switching frames out. For
      // the window of 0.5 s the condition can never hold, so both flags stay false.
      if (t > 1.02f && t < window - 0.02f) {
        sawSkin = sawSkin || g.meshes[0]->material() == g.skin;
        sawCopy = sawCopy || g.meshes[0]->material() == shown;
      }
      if (t > 1.02f && g.meshes[0]->material() == shown) {
        EXPECT_EQ(shown->GetColor(bl::Material::kFresnelColor), bl::Colors::White) << "white after the red second";
      }
    }
    // The window of 3 s must show both materials after the red second and the window of 0.5 s
    // neither, which is what the comparison with 1.2 separates.
    EXPECT_EQ(sawSkin && sawCopy, window > 1.2f) << "it blinks between the two while the window lasts";
    for (bl::MeshRenderer* m : g.meshes) EXPECT_EQ(m->material(), g.skin);
    EXPECT_EQ(templateMaterial->GetColor(bl::Material::kFresnelColor), bl::Colors::White);
    // Switched off so that this gunner does not act during the next pass.
    g.player->gameObject().SetActive(false);
  }
}

TEST_F(PlayerControlTest, TheFourthHitKillsEndsTheBattleOnceAndFreezesTheBody) {
  GunnerParts g = MakeGunner({0, 0, 0}, 0.05f);
  bl::LogCapture log;
  Frames(5);
  for (int i = 0; i < 4; ++i) {
    g.player->Health(g.player->Health() - 25);
    // Five frames are about 0.083 s, longer than the window of 0.05 s, so every one of the four
    // hits counts: 100, 75, 50, 25, 0.
    Frames(5);
  }
  EXPECT_EQ(g.bar->values, (std::vector<float>{75, 50, 25, 0}));
  EXPECT_FALSE(g.player->IsAlive());
  EXPECT_FALSE(game->GameStarted);
  EXPECT_TRUE(game->IsOver());
  EXPECT_EQ(g.animator->currentStateName(), "Die");
  bl::Rigidbody& body = *g.player->gameObject().GetComponent<bl::Rigidbody>();
  EXPECT_EQ(body.constraints(), bl::RigidbodyConstraints::FreezeAll);
  // Dead: nothing of it runs any more, not even its invincibility countdown, so no hit lands.
  Seconds(1);
  g.player->Health(-50);
  Frames(5);
  EXPECT_EQ(g.player->Health(), 0);
  // Still four entries: the hit on the dead gunner reached neither the health nor the bar.
  EXPECT_EQ(g.bar->values.size(), 4u);
  EXPECT_EQ(log.Count("Loose"), 1) << "the battle ended once";
}

TEST_F(PlayerControlTest, TheStatisticsAreTheGunsFactorsTimesThePowerUpsOfEachType) {
  GunnerParts g = MakeGunner();
  Frames(1);
  Guns_Base& gun = *g.player->CurrentGun();
  using T = Item_Base::ItemTypes;
  struct Case {
    const char* what;
    std::vector<std::pair<T, float>> items;
    int damageFactor;
    float fireRateFactor, fireRangeFactor, moveSpeedFactor;
    int damage;
    float fireRate, range, speed;
  };
  // Values of one type multiply together: 5 x 2 x 1.5 = 15 damage. Damage is an int and loses its
  // fraction, so 3 x 1.5 = 4.5 gives 4 and 25 x 1.5 = 37.5 gives 37, where rounding would give 38.
  // The other statistics keep theirs, as 0.4 x 0.5 = 0.2 for the fire rate.
  const Case cases[] = {
      {"no power-ups", {}, 5, 0.4f, 8, 6, 5, 0.4f, 8, 6},
      {"a faster fire rate", {{T::FireRate, 0.5f}}, 5, 0.4f, 8, 6, 5, 0.2f, 8, 6},
      {"two damage items", {{T::AttackDamage, 2}, {T::AttackDamage, 1.5f}}, 5, 0.4f, 8, 6, 15, 0.4f, 8, 6},
      {"damage truncated", {{T::AttackDamage, 1.5f}}, 3, 0.4f, 8, 6, 4, 0.4f, 8, 6},
      {"damage truncated at 37.5", {{T::AttackDamage, 1.5f}}, 25, 0.4f, 8, 6, 37, 0.4f, 8, 6},
      {"speed and range", {{T::MovementSpeed, 1.5f}, {T::AttackRange, 2}}, 5, 0.4f, 8, 6, 5, 0.4f, 16, 9},
      {"gun and bundle entries count for nothing", {{T::Gun, 7}, {T::MultiEffect, 7}}, 5, 0.4f, 8, 6, 5, 0.4f, 8, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared so the factors of one case do not carry over into the next.
    g.player->activatedItems.clear();
    for (const auto& [type, value] : c.items) g.player->activatedItems.emplace_back(&LiveItem(type, value));
    gun.damageFactor = c.damageFactor;
    gun.fireRateFactor = c.fireRateFactor;
    gun.fireRangeFactor = c.fireRangeFactor;
    gun.moveSpeedFactor = c.moveSpeedFactor;
    // The factors are only inputs; damage, fire rate, range and speed are derived from them during
    // this frame.
    Frames(1);
    EXPECT_EQ(gun.damage, c.damage);
    EXPECT_FLOAT_EQ(gun.fireRate, c.fireRate);
    EXPECT_FLOAT_EQ(g.range->RangeCollider()->radius(), c.range);
    EXPECT_FLOAT_EQ(g.player->movementSpeed, c.speed);
  }
}

TEST_F(PlayerControlTest, PowerUpsCountDownEndOnceAndDestroyedOnesLeaveWithoutAnEnd) {
  GunnerParts g = MakeGunner();
  Frames(1);
  auto& running = static_cast<CountingItem&>(LiveItem(Item_Base::ItemTypes::AttackDamage, 2, 0.5f));
  auto& gone = static_cast<CountingItem&>(LiveItem(Item_Base::ItemTypes::FireRate, 0.5f));
  g.player->activatedItems = {&running, &gone};
  bl::Destroy(gone.gameObject());
  Frames(1);
  // The item is still valid while the gunner updates in this frame, so it is found empty and
  // dropped only in the next.
  EXPECT_EQ(g.player->activatedItems.size(), 2u) << "destroyed at the end of that frame";
  Frames(1);
  ASSERT_EQ(g.player->activatedItems.size(), 1u);
  EXPECT_TRUE(g.sign->activeSelf());
  EXPECT_GT(running.ticks, 0);
  // 5 x 2 = 10, the remaining item alone.
  EXPECT_EQ(g.player->CurrentGun()->damage, 10);
  Seconds(0.5f);
  EXPECT_TRUE(g.player->activatedItems.empty());
  // Ended by running out, so Final was called, and only once although frames may follow the end.
  EXPECT_EQ(running.finals, 1);
  EXPECT_FALSE(g.sign->activeSelf());
  // The frame in which an item ends may have computed the damage with it still listed, so the
  // plain 5 is expected one frame later.
  Frames(1);
  EXPECT_EQ(g.player->CurrentGun()->damage, 5) << "no longer counted the frame after";
}

TEST_F(PlayerControlTest, TheJoystickSetsSpeedAndFacingAndAStopAfterARunSetsOffOneBlast) {
  GunnerParts g = MakeGunner();
  Frames(1);
  // Raises the speed to 6 x 1.5 = 9, the value the expected velocities are scaled from.
  g.player->activatedItems = {&LiveItem(Item_Base::ItemTypes::MovementSpeed, 1.5f)};
  bl::Rigidbody& body = *g.player->gameObject().GetComponent<bl::Rigidbody>();
  struct Case {
    bl::Vec2 stick;
    bl::Vec3 velocity;
  };
  // The stick's length scales the speed: half a push gives 0.5 x 9 = 4.5, and (-0.6, -0.8) gives
  // -5.4 and -7.2. The stick's y becomes the world's z.
  for (const Case c : {Case{{1, 0}, {9, 0, 0}}, Case{{0, 0.5f}, {0, 0, 4.5f}}, Case{{-0.6f, -0.8f}, {-5.4f, 0, -7.2f}}}) {
    Steer(c.stick);
    Frames(2);
    EXPECT_LT(glm::distance(body.velocity(), c.velocity), 1e-4f) << c.stick.x << "," << c.stick.y;
    EXPECT_NEAR(glm::dot(g.player->transform().forward(), glm::normalize(c.velocity)), 1, 1e-4f);
    EXPECT_FALSE(g.player->MovementIsZero());
  }
  // A marker value: a blast puts the scale back to the 0.5 of the area object, so a change from 2
  // shows that one was set off.
  g.blast->calculatedScale = bl::Vec3(2);
  Steer({0, 0});
  Frames(1);
  EXPECT_EQ(g.blast->calculatedScale, bl::Vec3(0.5f)) << "released";
  EXPECT_TRUE(g.blast->effect->isPlaying());
  EXPECT_EQ(body.velocity(), bl::Vec3(0));
  // Marked again, so a second blast during the next half second would overwrite it.
  g.blast->calculatedScale = bl::Vec3(2);
  Frames(30);
  EXPECT_EQ(g.blast->calculatedScale, bl::Vec3(2)) << "standing on sets off nothing more";

  // An inactive joystick stands the gunner still, whatever direction is reported.
  joystick->gameObject().SetActive(false);
  Steer({1, 0});
  Frames(2);
  EXPECT_EQ(body.velocity(), bl::Vec3(0));
  // Before the battle, no movement either.
  joystick->gameObject().SetActive(true);
  game->GameStarted = false;
  // The stick still points to (1, 0) here, so only the battle flag can be holding the gunner
  // still.
  Frames(2);
  EXPECT_EQ(body.velocity(), bl::Vec3(0));
  Steer({0, 0});
}

TEST_F(PlayerControlTest, ItAimsAtTheFirstListedMonsterOnlyWhenThatOneCanBeHit) {
  GunnerParts g = MakeGunner();
  const Enemy_Base& kind = MakeMonster("Walker");
  Enemy_Base& first = Spawn(kind, {-6, 0, 6});
  Enemy_Base& second = Spawn(kind, {6, 0, 6});
  bl::GameObject& aim = level->CreateObject("Aim", &first.transform());
  aim.transform().SetLocalPosition({0, 1.2f, 0});
  // The aim point sits 1.2 above the monster's origin, which lets the test tell a shot at it from
  // a shot at the monster itself.
  first.playerShootDirection = &aim;
  Frames(1);
  first.canHit = false;
  second.canHit = true;
  // Filled by hand because the order matters: the first entry is the target, even while the second
  // could be hit.
  g.range->inSightEnemies = {&first, &second};
  const bl::Quat facing = g.player->transform().rotation();
  Frames(3);
  EXPECT_TRUE(Bullets().empty()) << "a first target that cannot be hit blocks the rest";
  EXPECT_EQ(g.player->transform().rotation(), facing);

  first.canHit = true;
  Frames(1);
  const bl::Vec3 to = glm::normalize(bl::Vec3(-6, 0, 6));
  // The aim point is higher than the gunner's origin, yet the expected direction is level.
  EXPECT_NEAR(glm::dot(g.player->transform().forward(), to), 1, 1e-4f) << "turned about the vertical only";
  ASSERT_EQ(Bullets().size(), 1u);
  EXPECT_EQ(Bullets().front()->destinationObj.Get(), &aim);
  EXPECT_TRUE(Bullets().front()->ShootingFromPlayer());
  EXPECT_EQ(g.animator->currentStateName(), "Shoot");
}

TEST_F(PlayerControlTest, TheRangeListsLivingMonstersDuringTheBattleAndDropsTheDeadNextFrame) {
  GunnerParts g = MakeGunner({0, 0, -60});
  MonsterSpec still;
  // Monsters that do not move and keep chasing stay where the test puts them, so only its own
  // moves change who is in range.
  still.chaseSpeedFactor = 0;
  still.chaseTime = 1000;
  const Enemy_Base& kind = MakeMonster("Walker", still);
  Frames(2);  // radius 8 from the gun
  game->GameStarted = false;
  // 5 away from the gunner, well inside the radius of 8, so only the stopped battle keeps it off
  // the list.
  Enemy_Base& early = Spawn(kind, {0, 0, -55});
  early.StartChasePlayer();
  Frames(3);
  EXPECT_TRUE(g.range->inSightEnemies.empty()) << "not before the battle";
  game->GameStarted = true;
  Enemy_Base& a = Spawn(kind, {3, 0, -57});
  Enemy_Base& b = Spawn(kind, {-3, 0, -57});
  a.StartChasePlayer();
  b.StartChasePlayer();
  Frames(3);
  // The early monster is still inside the sphere but is not listed: its entry was ignored before
  // the battle, and standing inside brings no new one.
  ASSERT_EQ(g.range->inSightEnemies.size(), 2u);
  a.transform().SetPosition({30, 0, -57});
  Frames(3);
  ASSERT_EQ(g.range->inSightEnemies.size(), 1u) << "left the sphere";
  EXPECT_EQ(g.range->inSightEnemies.front().Get(), &b);
  b.Health(0);
  Frames(1);
  EXPECT_TRUE(g.range->inSightEnemies.empty());
}

TEST_F(PlayerControlTest, TheDefaultGunNeverRunsOutOnceItsFirstCopyHas) {
  defaultGun->useRemainingTime = 0.25f;
  GunnerParts g = MakeGunner();
  Frames(1);
  Guns_Base* first = g.player->CurrentGun();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->transform().parent(), g.hand);
  // One frame has used about 0.017 of the 0.25 s. Only the template is raised to the largest
  // float, so later copies last while this one runs out.
  EXPECT_GT(first->useRemainingTime, 0.2f) << "the copy keeps the template's earlier time";
  EXPECT_EQ(defaultGun->useRemainingTime, std::numeric_limits<float>::max());
  const bl::Ref<Guns_Base> old = first;
  // Past the 0.25 s of the first copy, so by now it has been spent and replaced.
  Seconds(0.4f);
  Guns_Base* fresh = g.player->CurrentGun();
  ASSERT_NE(fresh, nullptr);
  EXPECT_FALSE(old) << "the spent copy is destroyed";
  EXPECT_EQ(fresh->useRemainingTime, std::numeric_limits<float>::max());
  EXPECT_EQ(fresh->transform().parent(), g.hand);

  // A picked-up gun lasts its time, then a fresh default gun is in the hand.
  NormalGun& picked = MakeGun<NormalGun>("Picked", nullptr);
  picked.type = GunTypes::NormalCharacterMiniGun;
  g.player->CurrentGun(&picked);
  // Set on the gun in the hand. The checks at 0.9 s and 1.1 s then lie on either side of its end.
  g.player->CurrentGun()->useRemainingTime = 1;
  Seconds(0.9f);
  EXPECT_EQ(g.player->CurrentGun()->type, GunTypes::NormalCharacterMiniGun);
  Seconds(0.2f);
  EXPECT_EQ(g.player->CurrentGun()->type, GunTypes::NormalCharacterRifle);
  EXPECT_TRUE(g.player->CurrentGun()->readyToFire);
}

TEST_F(PlayerControlTest, WithoutAHandTheGunIsHeldByTheGunnerInTheLevelAndItIsSaidOnce) {
  bl::LogCapture log;
  GunnerParts g = MakeGunner();
  // Taken away before the first frame, so the gunner has no hand from its first update on.
  g.player->gunHand = nullptr;
  Frames(1);
  // Another gun change without a hand, which would log again if the message were not limited to
  // one.
  g.player->CurrentGun(defaultGun);
  Guns_Base* gun = g.player->CurrentGun();
  ASSERT_NE(gun, nullptr);
  EXPECT_EQ(gun->transform().parent(), &g.player->transform());
  EXPECT_EQ(gun->gameObject().scene(), level);
  EXPECT_EQ(log.Count("no gun hand"), 1);
}

}  // namespace
}  // namespace gametest

namespace gametest {
namespace {

TEST_F(PlayerControlTest, AHitIsFeltAsAShortBuzzAndTheFallAsALongerDoubleOne) {
  auto bridge = std::make_shared<bl::DesktopNativeBridge>();
  std::vector<std::vector<int64_t>> felt;  // as the browser gets them
  bridge->SetVibrate([&felt](const std::vector<int64_t>& onOff) { felt.push_back(onOff); });
  bl::NativeBridge::Install(bridge);
  Mox_Vibration::ResetBridge();
  GunnerParts g = MakeGunner({0, 0, 0}, 0.05f);
  Frames(5);
  g.player->Health(75);
  Frames(5);
  g.player->Health(75);  // no lower: nothing to feel
  Frames(5);
  Mox_Vibration::SetLoadSetting(false);
  g.player->Health(50);  // switched off
  Frames(5);
  Mox_Vibration::SetLoadSetting(true);
  g.player->Health(0);
  const std::vector<std::vector<int64_t>> expected = {
      {Mox_Vibration::hitMs}, {0, 0, 90, 70, 220}};  // the fall: off 0, on 90, off 70, on 220
  EXPECT_EQ(felt, expected);
  EXPECT_EQ(Mox_Vibration::hitMs, 60);
  bl::NativeBridge::Install(nullptr);
  Mox_Vibration::ResetBridge();
}

}  // namespace
}  // namespace gametest
