// Health, stun steps, drop rolls and drops, kill rewards, knock-back and contacts with the player.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/ui/HUDPage.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "tests/game/enemies/EnemyFixture.h"

namespace gametest {
namespace {

using State = Enemy_Base::EnemyState;

class EnemyDamageTest : public EnemyTest {
 protected:
  // A monster standing still (chasing, so that a stun shows), with `health` written directly.
  Enemy_Base& Standing(const MonsterSpec& spec) {
    // The serial number gives each template its own name, since one test makes many of them.
    Enemy_Base& m = Spawn(MakeMonster("M" + std::to_string(serial++), spec), {0, 0, 0});
    // Needs a player in the level to end in Chase; without one the monster goes to Idle.
    m.StartChasePlayer();
    return m;
  }
  // Sees TestItem drops only. Gun drops are a different component, so the gun test counts Item_Gun
  // itself.
  int Drops() { return static_cast<int>(bl::FindObjectsOfType<TestItem>().size()); }
  int serial = 0;
};

// The step is maxHealth / stunCount + 1 in whole numbers, and a hit stuns when health / step gets
// smaller. For 100 and 4 the step is 26: 78 / 26 is 3 and 77 / 26 is 2, so losing that one point
// stuns, while 77 to 52 stays at 2 and does not. A stun count of 0 has to be handled before the
// division.
TEST_F(EnemyDamageTest, AHitStunsWhenItCrossesAStepOfMaxHealthOverStunCountPlusOne) {
  LoadBattle();
  MakePlayer({0, 0, -50});
  struct Case {
    int maxHealth, stunCount, from, to;
    bool stuns;
  };
  const Case cases[] = {
      {100, 4, 100, 80, false},  // steps of 26: both quotients 3
      {100, 4, 80, 70, true},    {100, 4, 78, 77, true}, {100, 4, 52, 51, true}, {100, 4, 26, 25, true},
      {100, 4, 77, 52, false},   {100, 4, 100, 1, true},  // several steps at once: one stun
      {100, 1, 100, 1, false},   // a single step of 101 never stuns
      {100, 4, 30, -5, false},   // the killing hit does not stun
      {100, 0, 100, 10, false},  // no steps at all
  };
  for (const Case& c : cases) {
    Enemy_Base& m = Standing({.maxHealth = c.maxHealth, .stunCount = c.stunCount, .stunTimeMax = 0.7f});
    if (c.from != c.maxHealth) m.Health(c.from);
    // The set-up write can stun by itself: going from 100 to 77 takes the quotient from 3 to 2.
    // Chasing again clears that, so the state checked below comes from the second write alone.
    m.StartChasePlayer();
    m.Health(c.to);
    EXPECT_EQ(m.CurrentState() == State::Stuned, c.stuns) << c.maxHealth << "/" << c.stunCount << ": " << c.from
                                                         << " -> " << c.to;
    if (c.stuns) {
      EXPECT_FLOAT_EQ(m.CurrentActionTime(), 0.7f);
    }
  }
}

// Half the maximum is a whole-number division, and the roll comes when health / half gets smaller.
// For 101 the half is 50: 100 / 50 is 2 and 99 / 50 is 1, so that hit rolls although 99 is nowhere
// near the middle. A maximum of 1 gives a half of 0, which must not be divided by.
TEST_F(EnemyDamageTest, ADropIsRolledWhenAHitFromBelowFullCrossesHalfTheMaximum) {
  LoadBattle();
  MakePlayer({0, 0, -50});
  Item_Base& item = MakeItem("Speed", Item_Base::ItemTypes::MovementSpeed);
  struct Case {
    int maxHealth, from, to;
    bool drops;
  };
  const Case cases[] = {
      {100, 100, 60, false},  // from full: never
      {100, 60, 45, true},    {100, 45, 20, false},  // both quotients 0
      {100, 50, 49, true},    {100, 51, 50, false},
      {100, 101, 40, false},  // above the maximum counts as full
      {101, 101, 100, false}, {101, 100, 99, true},  {101, 60, 45, true},
      {100, 60, 0, false},    // the killing hit does not roll
      {1, 1, 5, false},       // no half to cross (a heal of a one-health monster)
  };
  for (const Case& c : cases) {
    Enemy_Base& m = Standing({.maxHealth = c.maxHealth});
    m.dropItemsPrefs = {&item};
    // A chance of 1 makes the roll certain, so a missing item means that no roll took place.
    m.dropItemChance = 1;
    if (c.from != c.maxHealth) {
      m.dropItemChance = -1;  // the set-up write never drops
      m.Health(c.from);
      m.dropItemChance = 1;
    }
    // Items from earlier cases stay in the level, so only the difference counts.
    const int before = Drops();
    m.Health(c.to);
    EXPECT_EQ(Drops() - before, c.drops ? 1 : 0) << c.maxHealth << ": " << c.from << " -> " << c.to;
  }
}

TEST_F(EnemyDamageTest, ADropNeverRepeatsThePlayersGunAndLandsBesideTheMonsterInTheLevel) {
  LoadBattle();
  PlayerControl& player = MakePlayer({0, 0, -50});
  Guns_Base& held = engine->Templates().Create("Held").AddComponent<TestGun>();
  held.type = GunTypes::NormalCharacterMiniGun;
  player.CurrentGun(&held);
  ASSERT_EQ(player.CurrentGun()->type, GunTypes::NormalCharacterMiniGun);
  // This gun is a separate object from the one the player holds and shares only its type, so the
  // comparison has to go by type.
  Item_Gun& same = MakeGunItem("Same gun", GunTypes::NormalCharacterMiniGun);
  Item_Gun& other = MakeGunItem("Other gun", GunTypes::NormalCharacterShotgun);

  Enemy_Base& m = Standing({});
  m.transform().SetPosition({3, 0, 4});
  // Two of the three entries are forbidden. A draw that ignored the held gun would pass all 20
  // rounds with a chance of only (1/3)^20.
  m.dropItemsPrefs = {&same, &other, &same};
  for (int i = 0; i < 20; ++i) m.DropItem();
  const std::vector<Item_Gun*> drops = bl::FindObjectsOfType<Item_Gun>();
  // Twenty calls, twenty items: a draw that hits the forbidden gun must lead to another choice,
  // not to a lost drop.
  ASSERT_EQ(drops.size(), 20u);
  for (Item_Gun* d : drops) {
    EXPECT_EQ(d->gun->type, GunTypes::NormalCharacterShotgun);
    const bl::Vec3 p = d->transform().position();
    EXPECT_GE(p.x, 3 - 2.5f);
    EXPECT_LE(p.x, 3 + 2.5f);
    EXPECT_FLOAT_EQ(p.z, 4);
    EXPECT_EQ(d->gameObject().scene(), level) << "goes with the level";
  }

  // Nothing allowed, nothing at all, or only absent entries: no drop, and no endless draw.
  const size_t count = bl::FindObjectsOfType<Item_Gun>().size();
  m.dropItemsPrefs = {&same, &same};
  m.DropItem();
  m.dropItemsPrefs = {};
  m.DropItem();
  m.dropItemsPrefs = {bl::Ref<Item_Base>()};
  m.DropItem();
  EXPECT_EQ(bl::FindObjectsOfType<Item_Gun>().size(), count);
}

TEST_F(EnemyDamageTest, TheHudLosesWhatWasLeftAndADeathPaysATenthOfTheMaximumOnce) {
  UiParts ui = MakeUi(false);
  LoadBattle();
  ui.hud->SetValues();
  const float total = ui.hud->TotalHealth();
  Enemy_Base& m = Standing({.maxHealth = 250});
  // Takes 220 of the 250 off the total, which leaves 30 for the killing hit.
  m.Health(30);
  EXPECT_FLOAT_EQ(ui.hud->TotalHealth(), total - 220);
  const int coins = std::max(0, save->Coins());  // nothing stored yet reads -1 and pays from 0
  m.Health(-20);  // 30 left, hit for 50
  // The monster is already dead here, so this write may change neither the total nor the coins.
  m.Health(-60);  // a second bullet in the same frame
  EXPECT_FLOAT_EQ(ui.hud->TotalHealth(), total - 250) << "only the 30 that were left";
  EXPECT_EQ(m.CurrentState(), State::Dead);
  EXPECT_EQ(save->Coins(), coins + 25) << "one death, one reward";

  struct Reward {
    int maxHealth, coins;
  };
  // The tenth is rounded down: 9 pays nothing and 1999 pays 199.
  for (const Reward r : {Reward{9, 0}, Reward{100, 10}, Reward{1999, 199}}) {
    const int saved = save->Coins();
    // The page's counter is static and carries over between deaths, so it is compared by
    // difference, like the saved coins.
    const int counted = Zel::UI::Zel_Page::CoinCount();
    Standing({.maxHealth = r.maxHealth}).Health(0);
    EXPECT_EQ(save->Coins() - saved, r.coins) << r.maxHealth;
    EXPECT_EQ(Zel::UI::Zel_Page::CoinCount() - counted, r.coins) << r.maxHealth;
  }
}

TEST_F(EnemyDamageTest, AKnockBackPushesStraightAwayChasesAfterAThirdAndHurtsAfterEightTenths) {
  LoadBattle();
  MakePlayer({0, 0, -20});
  Enemy_Base& m = Spawn(MakeMonster("M", {.maxHealth = 300}), {0, 0, 0});
  // Two frames finish the capsule's warm-up, so the push acts on the normal body.
  Frames(2);
  m.StartChasePlayer();
  m.ApplyPushBack(5, 1000);
  EXPECT_EQ(m.CurrentState(), State::PushBack);
  EXPECT_FLOAT_EQ(m.PushBackForce(), 5);
  EXPECT_NEAR(Body(m).velocity().z, 5, 1e-4) << "away from the player";
  EXPECT_NEAR(Body(m).velocity().x, 0, 1e-4);
  const double start = bl::Time::Now();
  FramesWhile([&] { return m.CurrentState() == State::PushBack; }, 100);
  // The tolerance is a little more than one frame of 1/60 s.
  EXPECT_NEAR(bl::Time::Now() - start, 0.3, 0.02);
  EXPECT_EQ(m.CurrentState(), State::Chase);
  // At 5 units per second, 0.3 s would cover 1.5 units; asking for 0.5 leaves room for slowing
  // down.
  EXPECT_GT(m.transform().position().z, 0.5f);
  FramesWhile([&] { return m.isAlive(); }, 100);
  // Still measured from the push, so the damage falls due 0.5 s into the new chase.
  EXPECT_NEAR(bl::Time::Now() - start, 0.8, 0.02);
  EXPECT_EQ(m.CurrentState(), State::Dead);
}

TEST_F(EnemyDamageTest, TwoBlastsHalfASecondApartBothLandAndAPauseHoldsThem) {
  LoadBattle();
  MakePlayer({0, 0, -20});
  Enemy_Base& m = Spawn(MakeMonster("Big", {.maxHealth = 3000}), {0, 0, 0});
  Frames(2);
  m.StartChasePlayer();
  const double start = bl::Time::Now();
  m.ApplyPushBack(5, 1000);
  FramesWhile([&] { return bl::Time::Now() - start < 0.5; });
  m.ApplyPushBack(5, 1000);  // its tween replaces the first one's
  FramesWhile([&] { return bl::Time::Now() - start < 1.25; });
  // The first blast's damage fell due at 0.8 s and the second's comes at 0.5 + 0.8 = 1.3 s, so at
  // 1.25 s exactly one has landed. Replacing the movement must not cancel the first damage.
  EXPECT_EQ(m.Health(), 2000);
  FramesWhile([&] { return bl::Time::Now() - start < 1.35; });
  EXPECT_EQ(m.Health(), 1000) << "by 1.3 s";

  m.ApplyPushBack(5, 1000);
  // The third blast is pending when time stops. The 120 frames would be two seconds, well past its
  // 0.8 s, if the delay ran on unscaled time.
  bl::Time::SetTimeScale(0);
  const bl::Vec3 at = m.transform().position();
  Frames(120);
  EXPECT_EQ(m.Health(), 1000);
  EXPECT_FLOAT_EQ(glm::length(m.transform().position() - at), 0) << "nothing moves while paused";
  bl::Time::SetTimeScale(1);
  // One second of running time covers the whole delay, wherever the pause caught it.
  Frames(60);
  EXPECT_EQ(m.Health(), 0);
}

TEST_F(EnemyDamageTest, TouchingThePlayerCostsAQuarterAndStartsANewAttackUnlessStunned) {
  LoadBattle();
  MakeWall({0, 1, -8}, {10, 2, 1});
  PlayerControl& player = MakePlayer({0, 0, -4});
  // The bodies start 8 apart with radii of 0.5 each, so 7 units at speed 6 take about 1.2 s after
  // the short rage. The chase time of 5 s cannot run out first and start an attack without a
  // contact.
  Enemy_Base& m = Spawn(MakeMonster("M", {.chaseSpeedFactor = 6, .rageTime = 0.1f, .chaseTime = 5}), {0, 0, 4});
  Frames(10);  // the player's own invincibility runs out
  m.StartChasePlayer();
  ASSERT_TRUE(FramesWhile([&] { return player.Health() == 100; }, 200) < 200);
  // The loss is 25, not the damageAmount of 10 from the spec.
  EXPECT_EQ(player.Health(), 75);
  EXPECT_EQ(m.CurrentState(), State::Moving) << "a new attack on the wall behind the player";
  // The wall is centred at z -8 and 1 deep, so its face toward the monster is at -7.5.
  EXPECT_NEAR(m.MainWallTargetPos().z, -7.5f, 1e-3);
  EXPECT_EQ(player.gameObject().layer(), content::layers::PlayerInvinsible);

}

TEST_F(EnemyDamageTest, AStunnedMonsterPressedAgainstThePlayerDoesNotHurtIt) {
  LoadBattle();
  PlayerControl& player = MakePlayer({0, 0, 0});
  // With 100 health and a stun count of 100 the step is 2, so the hit from 100 to 95 takes the
  // quotient from 50 to 47 and stuns. Ten seconds of stun outlast the test.
  Enemy_Base& m = Spawn(MakeMonster("M", {.stunCount = 100, .stunTimeMax = 10}), {0, 0, 5});
  // Lets the player's own 0.05 s of invincibility end; otherwise its full health at the end would
  // prove nothing about the stun.
  Frames(10);
  m.StartChasePlayer();
  m.Health(m.Health() - 5);
  ASSERT_EQ(m.CurrentState(), State::Stuned);
  // Centres 0.9 apart with radii of 0.5 each overlap by 0.1, so the two are in contact.
  m.transform().SetPosition({0, 0, 0.9f});
  Frames(10);
  EXPECT_EQ(player.Health(), 100);
  EXPECT_EQ(m.CurrentState(), State::Stuned);
}

}  // namespace
}  // namespace gametest
