// Active power-ups as the gunner applies them: its figures are the gun's factors times the values
// of the listed items (damage truncated), an item ends with its time, absent entries are dropped,
// and a pause holds every countdown.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/defenders/PlayerFireRangeObject.h"
#include "game/weapons/Item_Damage.h"
#include "game/weapons/Item_MultiEffect.h"
#include "platform/core/Time.h"
#include "tests/game/enemies/EnemyFixture.h"

namespace gametest {
namespace {

using Type = Item_Base::ItemTypes;

// Puts items straight into the gunner's activatedItems list and reads back the figures that follow
// from them. A test first equips a gun with known factors, then lists items, then runs at least
// one frame, because the figures change only as frames run. Damage and fire rate are read from the
// held gun, the range from the radius of the gunner's trigger sphere and the speed from the gunner
// itself. Apart from the bundle, no item goes through Use here, so the list holds just what the
// test put there.
class ItemEffectTest : public EnemyTest {
 protected:
  void SetUp() override {
    LoadBattle();
    player = &MakePlayer({0, 0, -30});
    bl::GameObject& rangeObject = level->CreateObject("Fire Range", &player->transform());
    // Kept off until the collider is a trigger and the player points at the range component, so
    // nothing on it starts half set up.
    rangeObject.SetActive(false);
    rangeObject.AddComponent<bl::SphereCollider>().SetTrigger(true);
    player->fireRangeObject = &rangeObject.AddComponent<PlayerFireRangeObject>();
    rangeObject.SetActive(true);
    Frames(1);
  }

  struct Factors {
    int damage = 10;
    float rate = 1, range = 5, speed = 4;
  };
  // Puts a fresh copy of a gun with `f` in the gunner's hand.
  Guns_Base& Equip(const Factors& f) {
    // The running number gives each gun template its own name, as a table test makes many of them.
    auto& gun = engine->Templates().Create("Gun " + std::to_string(serial++)).AddComponent<TestGun>();
    gun.damageFactor = f.damage;
    gun.fireRateFactor = f.rate;
    gun.fireRangeFactor = f.range;
    gun.moveSpeedFactor = f.speed;
    // Far longer than any test runs, so the gun cannot run out and be swapped while its figures
    // are compared.
    gun.useRemainingTime = 1e6f;
    player->CurrentGun(&gun);
    // The held copy is returned, not the template passed in, because the effects are written to
    // the gun in hand.
    return *player->CurrentGun();
  }
  // Skips Use, which would replace a listed item of the same type; that is how two damage items
  // can be active together.
  Item_Base& Active(Type type, float value, float usage = 100) {
    auto& item = level->CreateObject("Item " + std::to_string(serial++)).AddComponent<Item_Damage>();
    item.type = type;
    item.value = value;
    item.usageTime = usage;
    // The item is never marked as used, so its lying timer may still run; this value keeps that
    // timer from removing it before usageTime does.
    item.destroyEstimatedTime = 1e6f;
    player->activatedItems.emplace_back(&item);
    return item;
  }
  float Radius() const { return player->fireRangeObject->RangeCollider()->radius(); }

  PlayerControl* player = nullptr;
  int serial = 0;
};

TEST_F(ItemEffectTest, TheGunnersFiguresAreTheFactorsTimesTheActiveValuesWithDamageTruncated) {
  struct Case {
    const char* what;
    std::vector<std::pair<Type, float>> items;
    Factors factors;
    int damage;
    float fireRate, radius, speed;
  };
  // Factors are in the order damage, rate, range, speed, and the expected figures follow in the
  // same order. With all types active: 7 x 2 = 14, 0.6 x 0.5 = 0.3, 3 x 2 = 6 and 8 x 0.5 = 4.
  const Case cases[] = {
      {"nothing active", {}, {25, 0.4f, 6, 4}, 25, 0.4f, 6, 4},
      {"1.5 on 25 gives 37", {{Type::AttackDamage, 1.5f}}, {25, 1, 5, 4}, 37, 1, 5, 4},
      {"1.5 on 3 gives 4", {{Type::AttackDamage, 1.5f}}, {3, 1, 5, 4}, 4, 1, 5, 4},
      {"two listed damage items multiply", {{Type::AttackDamage, 2}, {Type::AttackDamage, 1.5f}}, {5, 1, 5, 4},
       15, 1, 5, 4},
      {"0.3 on 5 truncates 1.5 toward zero", {{Type::AttackDamage, 0.3f}}, {5, 1, 5, 4}, 1, 1, 5, 4},
      {"a rate below 1 fires faster", {{Type::FireRate, 0.5f}}, {10, 0.4f, 5, 4}, 10, 0.2f, 5, 4},
      {"speed", {{Type::MovementSpeed, 1.5f}}, {10, 1, 5, 6}, 10, 1, 5, 9},
      {"range", {{Type::AttackRange, 1.5f}}, {10, 1, 6, 4}, 10, 1, 9, 4},
      {"every type at once",
       {{Type::FireRate, 0.5f}, {Type::AttackRange, 2}, {Type::MovementSpeed, 0.5f}, {Type::AttackDamage, 2}},
       {7, 0.6f, 3, 8}, 14, 0.3f, 6, 4},
      {"gun and bundle entries change nothing", {{Type::Gun, 3}, {Type::MultiEffect, 3}}, {10, 0.5f, 5, 4}, 10,
       0.5f, 5, 4},
  };
  for (const Case& c : cases) {
    // Without this the previous case's items, still alive in the level, would multiply into the
    // next one.
    player->activatedItems.clear();
    Guns_Base& gun = Equip(c.factors);
    for (const auto& [type, value] : c.items) Active(type, value);
    Frames(1);
    EXPECT_EQ(gun.damage, c.damage) << c.what;
    EXPECT_FLOAT_EQ(gun.fireRate, c.fireRate) << c.what;
    EXPECT_FLOAT_EQ(Radius(), c.radius) << c.what;
    EXPECT_FLOAT_EQ(player->movementSpeed, c.speed) << c.what;
  }
}

TEST_F(ItemEffectTest, AnItemEndsWithItsTimeAndItsEffectStopsTheFrameAfter) {
  // Only the damage is given; rate, range and speed keep the defaults of Factors.
  Guns_Base& gun = Equip({20});
  Item_Base& item = Active(Type::AttackDamage, 2, 0.5f);
  // The Ref turns false once the item is destroyed, so it can be polled after the plain reference
  // has become invalid.
  const bl::Ref<Item_Base> ref(&item);
  Frames(1);
  EXPECT_EQ(gun.damage, 40);
  // 0.5 s is 30 frames and one has already run, so about 29 are counted; the two-frame tolerance
  // covers that one and rounding.
  const int frames = FramesWhile([&] { return static_cast<bool>(ref); }, 120);
  EXPECT_NEAR(frames / 60.f, 0.5f, 2.f / 60) << "Final removes its object";
  EXPECT_TRUE(player->activatedItems.empty());
  EXPECT_EQ(gun.damage, 20);
}

TEST_F(ItemEffectTest, ABundleEndingFirstTakesItsEntriesAlongAndTheListDropsThemWithoutFinal) {
  Guns_Base& gun = Equip({10});
  auto& bundle = level->CreateObject("Bundle").AddComponent<Item_MultiEffect>();
  bundle.type = Type::MultiEffect;
  bundle.usageTime = 0.5f;
  bundle.destroyEstimatedTime = 1e6f;
  // Being a child of the bundle is what ties its life to the bundle's, whatever its own time says.
  auto& part = level->CreateObject("Part", &bundle.transform()).AddComponent<Item_Damage>();
  part.type = Type::AttackDamage;
  part.value = 3;
  part.usageTime = 5;  // outlives the bundle, which removes it with itself
  part.destroyEstimatedTime = 1e6f;
  bundle.items.emplace_back(&part);
  // Listed before the bundle is used and of another type, so it must survive both the bundle's use
  // and its end.
  Item_Base& other = Active(Type::FireRate, 0.5f);
  Frames(1);
  bundle.Use();
  Frames(1);
  EXPECT_EQ(gun.damage, 30);
  // 40 frames are about 0.67 s: past the bundle's 0.5 s, well short of the part's 5 s.
  Frames(40);
  EXPECT_EQ(player->activatedItems, (std::vector<bl::Ref<Item_Base>>{&other})) << "the absent entry is dropped";
  EXPECT_EQ(gun.damage, 10);
  EXPECT_FLOAT_EQ(gun.fireRate, 0.5f);
}

TEST_F(ItemEffectTest, UnderAPauseActiveItemsKeepTheirTimeAndResumeExactly) {
  Equip({10});
  Item_Base& item = Active(Type::AttackDamage, 2, 1);
  const bl::Ref<Item_Base> ref(&item);
  Frames(30);
  // About half of the one second is left, so both the paused and the resumed stretch have
  // something to measure.
  const float left = item.usageTime;
  bl::Time::SetTimeScale(0);
  // Ten seconds' worth of frames, which would end the item many times over if its time ran on.
  Frames(600);
  EXPECT_FLOAT_EQ(item.usageTime, left);
  // The effect holds along with the time: 10 x 2 is still 20.
  EXPECT_EQ(player->CurrentGun()->damage, 20);
  bl::Time::SetTimeScale(1);
  const int frames = FramesWhile([&] { return static_cast<bool>(ref); }, 120);
  EXPECT_NEAR(frames / 60.f, left, 2.f / 60);
}

}  // namespace
}  // namespace gametest
