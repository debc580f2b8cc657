// Bad or missing template and scene data: the battle keeps running without a crash or a hang.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Random.h"
#include "tests/game/enemies/EnemyFixture.h"

namespace gametest {
namespace {

using State = Enemy_Base::EnemyState;

class DegenerateDataTest : public EnemyTest {};

TEST_F(DegenerateDataTest, SixHundredFramesOfMonstersWithMissingPartsPlayerWallsAndDrops) {
  bl::LogCapture log;
  Item_Gun& onlyGun = MakeGunItem("Only gun", GunTypes::NormalCharacterRifle);
  Enemy_Base& child = MakeMonster("Child", {.maxHealth = 1, .stunCount = 0});
  const MonsterSpec kinds[] = {
      {.stunCount = 0},                                // no stun steps
      {.maxHealth = 1},                                // no half to cross
      {.body = false, .model = false},                 // no body, capsule or animation
      {.anchor = false, .rayStarts = 0},               // no anchor, material or ray start
      {.maxHealth = 50, .stunCount = 7, .rageTime = 0, .chaseTime = 0},
  };
  std::vector<Enemy_Base*> templates;
  for (const MonsterSpec& spec : kinds) {
    Enemy_Base& t = MakeMonster("Kind " + std::to_string(templates.size()), spec, {&child});
    t.dropItemsPrefs = {&onlyGun, bl::Ref<Item_Base>()};
    t.dropItemChance = 1;
    templates.push_back(&t);
  }
  LoadBattle(templates);
  // A wall with no stages, no bar, more allies wanted than stand points and no ally templates.
  Wall& wall = MakeWall({0, 1, 0}, {6, 2, 1}, 0);
  wall.dummyLocations.clear();

  std::vector<Enemy_Base*> monsters;
  for (size_t i = 0; i < templates.size(); ++i)
    monsters.push_back(&Spawn(*templates[i], {static_cast<float>(i) * 2 - 4, 0, 6}));
  Frames(3);
  for (Enemy_Base* m : monsters) {
    m->StartChasePlayer();  // no player yet
    m->GoAway();            // and no wall listed yet on some
    m->StartChasePlayer();
  }
  PlayerControl* player = nullptr;
  for (int frame = 0; frame < 600; ++frame) {
    if (frame == 100) player = &MakePlayer({0, 0, -6});
    if (frame == 200) {
      Guns_Base& held = engine->Templates().Create("Held").AddComponent<TestGun>();
      player->CurrentGun(&held);  // the same model as the only gun drop
    }
    if (frame == 400) bl::Destroy(player->gameObject());
    if (frame % 37 == 0)
      for (Enemy_Base* m : LiveMonsters()) {
        m->Health(m->Health() - bl::Random::Range(1, 30));
        if (frame % 74 == 0) m->ApplyPushBack(5, 3);
        m->DuplicateAfterDie();
      }
    if (frame == 300) game->DisableCharacters();
    Frames(1);
  }
  for (Enemy_Base* m : LiveMonsters()) {
    const bl::Vec3 p = m->transform().position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << m->gameObject().name();
  }
  EXPECT_GT(log.Count("has no rigid body"), 0);
}

}  // namespace
}  // namespace gametest
