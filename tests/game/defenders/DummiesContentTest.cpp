// The game's allies in level 1: the walls staff themselves from the wall ally template, two field
// allies stand behind the walls, a broken wall's debris knocks its allies off, and a chasing
// monster that runs into a field ally kills it.
#include <gtest/gtest.h>

#include "content/PhysicsLayers.h"
#include "game/defenders/FieldDummies_Base.h"
#include "game/defenders/Wall_Base.h"
#include "game/defenders/WallDummies_Base.h"
#include "game/enemies/Enemy_Base.h"
#include "platform/physics/Collider.h"
#include "tests/game/defenders/DummiesFixture.h"

namespace gametest {
namespace {

// Each test plays the real level content, not hand-built parts, and finds walls, allies and
// monsters through the GameManager's lists. StartLevel has to run first, since game and player are
// null until it has finished. WallOf ties an ally to its wall by position, which lets the debris
// test split the allies into those that must fall and those that must stay.
class DummiesContentTest : public LevelContentTest {
 protected:
  // The wall an ally stands on: the nearest in the ground plane.
  static Wall_Base* WallOf(const WallDummies_Base& ally, const GameManager& game) {
    Wall_Base* best = nullptr;
    float bestDistance = 1e9f;
    for (const bl::Ref<Wall_Base>& wall : game.allWalls) {
      if (!wall) continue;
      // The factor (1, 0, 1) drops the height, so an ally at (2, 1.8, 0) is at distance 0 from a
      // wall at (2, 0, 0). The strict comparison below keeps the first listed wall on a tie.
      const float d = glm::length((wall->transform().position() - ally.transform().position()) * bl::Vec3(1, 0, 1));
      if (d < bestDistance) {
        best = wall.Get();
        bestDistance = d;
      }
    }
    return best;
  }
};

TEST_F(DummiesContentTest, TheWallsPlaceFrozenArmedAlliesAndTwoFieldAlliesStandBehindThem) {
  StartLevel();
  ASSERT_EQ(game->allWalls.size(), 3u);
  ASSERT_GE(game->allWallDummies.size(), 3u) << "at least one per wall";
  ASSERT_LE(game->allWallDummies.size(), 6u) << "at most two per wall (the level's maximum is 3, exclusive)";
  for (const bl::Ref<WallDummies_Base>& ally : game->allWallDummies) {
    ASSERT_TRUE(ally);
    EXPECT_TRUE(ally->IsAlive());
    EXPECT_EQ(ally->gameObject().layer(), content::layers::Ally);
    EXPECT_EQ(ally->gameObject().GetComponent<bl::Rigidbody>()->constraints(), bl::RigidbodyConstraints::FreezeAll);
    ASSERT_TRUE(ally->currentGun);
    EXPECT_EQ(ally->currentGun->type, GunTypes::NormalDummyRifle);
    EXPECT_FLOAT_EQ(ally->gameObject().GetComponent<bl::SphereCollider>()->radius(), ally->currentGun->fireRangeFactor);
    EXPECT_GT(ally->transform().position().y, 1.5f) << "on a wall top";
  }
  ASSERT_EQ(game->allFieldDummies.size(), 2u);
  for (const bl::Ref<FieldDummies_Base>& ally : game->allFieldDummies) {
    ASSERT_TRUE(ally);
    EXPECT_EQ(ally->gameObject().layer(), content::layers::Ally);
    EXPECT_FLOAT_EQ(ally->gameObject().GetComponent<bl::Rigidbody>()->drag(), 4);
    EXPECT_LT(ally->transform().position().z, 0) << "behind the walls";
  }
}

TEST_F(DummiesContentTest, ABrokenWallsDebrisKnocksItsOwnAlliesOff) {
  StartLevel();
  Wall_Base& wall = *game->allWalls[1];
  std::vector<WallDummies_Base*> own, others;
  // Sorted while the wall still stands: WallOf skips empty wall references, so a wall already gone
  // would hand its allies to a neighbour.
  for (const bl::Ref<WallDummies_Base>& ally : game->allWallDummies)
    (WallOf(*ally, *game) == &wall ? own : others).push_back(ally.Get());
  ASSERT_FALSE(own.empty());
  const bl::Vec3 start = own[0]->transform().position();
  wall.Health(0);
  ASSERT_TRUE(FramesUntil(
      [&] {
        for (WallDummies_Base* a : own)
          if (a->IsAlive()) return false;
        return true;
      },
      30))
      << "every ally of the broken wall is struck";
  Frames(20);
  EXPECT_GT(glm::length(own[0]->transform().position() - start), 0.5f) << "flung off";
  for (WallDummies_Base* a : others) EXPECT_TRUE(a->IsAlive());
  // A Ref turns false once its object is destroyed, so it can still be tested after the removal,
  // when the raw pointer in own[0] may no longer be used.
  const bl::Ref<WallDummies_Base> gone(own[0]);
  Frames(3 * 60);
  EXPECT_FALSE(gone) << "removed 3 s after the hit";
}

TEST_F(DummiesContentTest, AChasingMonsterThatRunsIntoAFieldAllyKillsIt) {
  StartLevel();
  // After a first hit the gunner stays invincible for a million seconds, so the battle cannot be
  // lost during the wait of up to 30 s for a chaser.
  player->maxInvinsibleTime = 1e6f;
  Enemy_Base* chaser = nullptr;
  ASSERT_TRUE(FramesUntil(
      [&] {
        // The speed test leaves out a chaser that stands still, because the ally is put in its
        // path and has to be run into.
        for (const bl::Ref<Enemy_Base>& e : game->allEnemies)
          if (e && e->CurrentState() == Enemy_Base::EnemyState::Chase &&
              glm::length(e->gameObject().GetComponent<bl::Rigidbody>()->velocity()) > 0.5f)
            chaser = e.Get();
        return chaser != nullptr;
      },
      60 * 30));
  FieldDummies_Base& ally = *game->allFieldDummies[0];
  const bl::Vec3 ahead = chaser->transform().position() + chaser->transform().forward() * 0.6f;  // already touching: a field ally outruns a walking monster
  ally.transform().SetPosition({ahead.x, 0, ahead.z});
  ASSERT_TRUE(FramesUntil([&] { return !ally.isAlive; }, 60)) << "the monster's touch";
  // Death takes the ally off the list at once, from two to one, while its object remains and its
  // body can still be read.
  EXPECT_EQ(game->allFieldDummies.size(), 1u);
  EXPECT_TRUE(ally.gameObject().GetComponent<bl::Rigidbody>()->isKinematic());
}

}  // namespace
}  // namespace gametest
