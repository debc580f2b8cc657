// Bullets: what a hit does, that a bullet hurts once, what it flies through, and that no bullet
// of the game's content skips a monster between two physics steps at ten frames per second.
#include <gtest/gtest.h>

#include <algorithm>

#include "content/Content.h"
#include "game/weapons/DamageInRange.h"
#include "tests/game/weapons/WeaponFixture.h"

namespace gametest {
namespace {

class BulletTest : public WeaponTest {
 protected:
  // A bullet of `kind` at `from` flying at `to`, carrying `damage`.
  Bullet_Base& Fire(const Bullet_Base& kind, const bl::Vec3& from, const bl::Vec3& to, int damage,
                    bool fromPlayer = false) {
    Bullet_Base* b = bl::Instantiate(kind, from, bl::IdentityRotation());
    b->transform().LookAt(to);
    b->SetDamage(damage, fromPlayer);
    engine->MoveObjectToScene(b->gameObject(), *level);
    return *b;
  }

  // A monster standing at `at` with its capsule on (it chases a far gunner at speed 0).
  Enemy_Base& StandingMonster(const Enemy_Base& kind, const bl::Vec3& at) {
    Enemy_Base& e = Spawn(kind, at);
    e.StartChasePlayer();
    return e;
  }

  MonsterSpec Standing(int health) {
    MonsterSpec spec;
    spec.maxHealth = health;
    spec.chaseSpeedFactor = 0;
    spec.chaseTime = 1000;
    spec.rageTime = 0;
    return spec;
  }

  // The gunner far away, carrying an area blast that grows 0.01 a point.
  DamageInRange& PlayerWithBlast() {
    PlayerControl& player = MakePlayer({0, 0, -60});
    bl::GameObject& area = level->CreateObject("Area", &player.transform());
    auto& blast = area.AddComponent<DamageInRange>();
    blast.expandRatePerDamageAmount = 0.01f;
    player.damageInRangeObject = &blast;
    return blast;
  }
};

TEST_F(BulletTest, AHitTakesTheFullDamageLeavesTheImpactOnTheMonsterAndOnlyThePlayersChargesTheBlast) {
  LoadBattle();
  DamageInRange& blast = PlayerWithBlast();
  bl::GameObject& impact = engine->Templates().Create("Impact");
  Bullet_Base& kind = MakeBullet("Shot");
  kind.enemyShotImpact = &impact;
  const Enemy_Base& monsterKind = MakeMonster("Target", Standing(30));
  for (bool fromPlayer : {true, false}) {
    SCOPED_TRACE(fromPlayer);
    Enemy_Base& monster = StandingMonster(monsterKind, {fromPlayer ? 3.f : -3.f, 0, 5});
    monster.transform().SetEulerAngles({0, 40, 0});
    const bl::Vec3 scaleBefore = blast.calculatedScale;
    Frames(2);
    Bullet_Base& b = Fire(kind, monster.transform().position() + bl::Vec3(0, 1, -4), monster.transform().position() + bl::Vec3(0, 1, 0), 50, fromPlayer);
    const bl::Ref<Bullet_Base> shot = &b;
    ASSERT_TRUE(FramesWhile([&] { return bool(shot); }, 60) < 60) << "removed on the hit";
    EXPECT_EQ(monster.Health(), -20) << "the bullet takes its damage, whatever was left";
    // The impact rides on the monster, where the bullet was, upright in the world.
    std::vector<bl::Transform*> impacts;
    for (bl::Transform* child : monster.transform().children())
      if (child->gameObject().name().rfind("Impact", 0) == 0) impacts.push_back(child);
    ASSERT_EQ(impacts.size(), 1u);
    EXPECT_LT(glm::distance(impacts[0]->position(), monster.transform().position() + bl::Vec3(0, 1, -0.6f)), 0.7f);
    EXPECT_LT(glm::length(impacts[0]->rotation() * bl::kForward - bl::kForward), 1e-4f);
    const bl::Vec3 grown = fromPlayer ? scaleBefore + bl::Vec3(0.5f) : scaleBefore;
    EXPECT_LT(glm::distance(blast.calculatedScale, grown), 1e-5f) << "0.01 per point of the full 50";
  }
}

TEST_F(BulletTest, ABulletThroughTwoOverlappingMonstersHurtsOnlyOne) {
  LoadBattle();
  MakePlayer({0, 0, -60});
  const Enemy_Base& kind = MakeMonster("Pair", Standing(100));
  Enemy_Base& a = StandingMonster(kind, {0, 0, 5});
  Enemy_Base& b = StandingMonster(kind, {0.2f, 0, 5});
  Frames(2);
  const bl::Ref<Bullet_Base> shot = &Fire(MakeBullet("Shot"), {0.1f, 1, 0}, {0.1f, 1, 5}, 10);
  FramesWhile([&] { return bool(shot); }, 60);
  EXPECT_FALSE(shot);
  EXPECT_EQ(a.Health() + b.Health(), 190) << a.Health() << " and " << b.Health();
}

TEST_F(BulletTest, ItFliesThroughEverythingButMonstersAndWalls) {
  LoadBattle();
  // On the monsters' layer, so the bullet meets them: one tagged without being a monster, one not
  // tagged at all.
  for (const auto& [name, tag, x] : {std::tuple{"Decoy", "Enemy", 3.f}, std::tuple{"Crate", "Untagged", 6.f}}) {
    bl::GameObject& o = level->CreateObject(name);
    o.SetTag(tag);
    o.SetLayer(content::layers::Enemy);
    o.transform().SetPosition({x, 1, 0});
    o.AddComponent<bl::BoxCollider>();
  }
  MakeWall({12, 1, 0}, {1, 2, 4});
  Frames(1);
  const bl::Ref<Bullet_Base> shot = &Fire(MakeBullet("Shot", 10), {0, 1, 0}, {20, 1, 0}, 10);
  Frames(60);  // 10 units: past both boxes
  ASSERT_TRUE(shot);
  EXPECT_GT(shot->transform().position().x, 8);
  Frames(30);
  EXPECT_FALSE(shot) << "removed by the wall";
}

TEST_F(BulletTest, AMissRemovesItselfAfterItsLifetime) {
  LoadBattle();
  const bl::Ref<Bullet_Base> shot = &Fire(MakeBullet("Shot", 1), {0, 1, 0}, {0, 1, 10}, 10);
  Frames(14 * 10, 0.1f);
  EXPECT_TRUE(shot);
  Frames(12, 0.1f);
  EXPECT_FALSE(shot);
}

// The game's own bullets and monsters, ten frames a second: five physics steps a frame.
TEST_F(BulletTest, NoContentBulletSkipsTheSmallestMonsterAtTenFramesPerSecond) {
  content::RegisterTemplatesAndLevels(*engine);
  LoadBattle();
  MakePlayer({0, 0, -80});
  bl::TemplateStore& store = engine->Templates();

  // Every bullet's step against every monster's width.
  float narrowest = 1e9f;
  std::string narrowestName;
  std::vector<const Bullet_Base*> bullets;
  for (const std::string& name : store.Names()) {
    const bl::GameObject* t = store.Find(name);
    if (const Bullet_Base* b = t->GetComponent<Bullet_Base>()) bullets.push_back(b);
    if (t->GetComponent<Enemy_Base>())
      if (const bl::CapsuleCollider* c = t->GetComponent<bl::CapsuleCollider>()) {
        const bl::Vec3 s = glm::abs(t->transform().localScale());
        const float width = 2 * c->radius() * std::max(s.x, s.z);
        if (width < narrowest) narrowest = width, narrowestName = name;
      }
  }
  ASSERT_FALSE(bullets.empty());
  ASSERT_FALSE(narrowestName.empty());
  for (const Bullet_Base* b : bullets) EXPECT_LT(b->speed * 0.02f, narrowest) << b->gameObject().name();

  Enemy_Base& monster = StandingMonster(*store.Find(narrowestName)->GetComponent<Enemy_Base>(), {0, 0, 0});
  monster.chaseSpeedFactor = 0;
  Frames(2, 0.1f);
  for (const Bullet_Base* kind : bullets)
    for (float fraction : {0.f, 0.44f, 0.78f})  // of the capsule's half width, off its axis
      for (float start : {4.f, 4.13f, 4.27f, 4.41f, 4.55f}) {
        const float across = fraction * narrowest / 2;
        SCOPED_TRACE(testing::Message() << kind->gameObject().name() << " across " << across << " from " << start);
        const bl::Vec3 at = monster.transform().position() + bl::Vec3(0, 0.9f, 0);
        const int before = monster.Health();
        const bl::Ref<Bullet_Base> shot = &Fire(*kind, at + bl::Vec3(-start, 0, across), at + bl::Vec3(0, 0, across), 1);
        FramesWhile([&] { return bool(shot); }, 10);
        EXPECT_FALSE(shot);
        EXPECT_EQ(monster.Health(), before - 1);
      }
}

}  // namespace
}  // namespace gametest
