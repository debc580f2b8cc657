// Destructible props break once, on a monster's body only, and free their active fragments.
#include <gtest/gtest.h>

#include "game/enemies/DistructableObject_JustParticles.h"
#include "game/enemies/DistructableObjects_ShatterAndParticles.h"
#include "platform/render/ParticleEffect.h"
#include "tests/game/enemies/EnemyFixture.h"

namespace gametest {
namespace {

// Counts its breaks.
class CountingProp final : public DistructableObjects_Base {
  BL_COMPONENT(CountingProp)

 public:
  int breaks = 0;
  // Stands in for the visible reaction with a plain counter, so a second reaction to the same prop
  // cannot go unnoticed.
  void OnCollisionWithEnemy() override { ++breaks; }
};

class DistructableObjectsTest : public EnemyTest {
 protected:
  // Both helpers below create their objects in `level`, which is null until the battle is loaded.
  DistructableObjectsTest() { LoadBattle(); }

  // A crate at `at` with a mesh, a burst and two fragment parents (the second one inactive).
  DistructableObjects_ShatterAndParticles& MakeCrate(const bl::Vec3& at) {
    bl::GameObject& root = level->CreateObject("Crate");
    // Stays inactive while it is put together: on an active object a prop looks for its collider
    // as soon as it is added, as the bare prop below shows, and its meshes, particles and
    // fragments would still be unset.
    root.SetActive(false);
    root.SetLayer(content::layers::Prop);
    root.transform().SetPosition(at);
    root.AddComponent<bl::BoxCollider>().SetCenter({0, 0.5f, 0});
    auto& prop = root.AddComponent<DistructableObjects_ShatterAndParticles>();
    prop.rootMehses = {&level->CreateObject("Mesh", &root.transform())};
    prop.particles = {&level->CreateObject("Burst", &root.transform()).AddComponent<bl::ParticleEffect>()};
    for (int i = 0; i < 2; ++i) {
      bl::GameObject& parent = level->CreateObject("Fragments " + std::to_string(i), &root.transform());
      for (int f = 0; f < 2; ++f) {
        bl::GameObject& piece = level->CreateObject("Piece", &parent.transform());
        piece.SetLayer(content::layers::Debris);
        // Centres at x -0.5 and 0.5 with boxes 0.4 wide put the pieces at -0.7 to -0.3 and 0.3 to
        // 0.7, so they do not overlap when freed.
        piece.transform().SetLocalPosition({static_cast<float>(f) - 0.5f, 0.5f, 0});
        piece.AddComponent<bl::BoxCollider>().SetSize(bl::Vec3(0.4f));
        auto& rb = piece.AddComponent<bl::Rigidbody>();
        // Held in place until the break; the test tells a freed piece by both flags having
        // flipped.
        rb.SetKinematic(true);
        rb.SetUseGravity(false);
      }
      parent.SetActive(i == 0);
      prop.shatterRigidParents.emplace_back(&parent);
    }
    root.SetActive(true);
    return prop;
  }

  // A body that moves into the prop from `from` at 5 units per second.
  bl::GameObject& Mover(const bl::Vec3& from, const std::string& tag, int layer) {
    bl::GameObject& o = level->CreateObject("Mover");
    o.SetTag(tag);
    o.SetLayer(layer);
    o.transform().SetPosition(from);
    auto& rb = o.AddComponent<bl::Rigidbody>();
    rb.SetUseGravity(false);
    // Heads toward negative z, so a caller that starts on the other side of the prop has to
    // overwrite the velocity.
    rb.SetVelocity({0, 0, -5});
    o.AddComponent<bl::SphereCollider>().SetCenter({0, 0.5f, 0});
    return o;
  }

  // The argument asks for bodies on inactive objects too. Without them the list for the inactive
  // parent would be empty, and the loop that checks it would pass without looking at a single
  // piece.
  static std::vector<bl::Rigidbody*> Pieces(const bl::Ref<bl::GameObject>& parent) {
    return parent->GetComponentsInChildren<bl::Rigidbody>(true);
  }
};

TEST_F(DistructableObjectsTest, AMonstersBodyBreaksTheCrateOnceAndFreesOnlyActiveFragments) {
  auto& crate = MakeCrate({0, 0, 0});
  Mover({0, 0, 2.5f}, "Enemy", content::layers::EnemyInChase);
  // One second at 5 units per second: from z 2.5 the body has time to reach the crate.
  Frames(60);
  EXPECT_FALSE(crate.collider->IsEnabled());
  EXPECT_FALSE(crate.rootMehses[0]->activeSelf());
  EXPECT_TRUE(crate.particles[0]->isPlaying() || crate.particles[0]->particleCount() > 0);
  for (bl::Rigidbody* rb : Pieces(crate.shatterRigidParents[0])) {
    EXPECT_FALSE(rb->isKinematic());
    EXPECT_TRUE(rb->useGravity());
  }
  for (bl::Rigidbody* rb : Pieces(crate.shatterRigidParents[1])) EXPECT_TRUE(rb->isKinematic()) << "under an inactive parent";

  // A second monster walks through: nothing breaks again.
  crate.rootMehses[0]->SetActive(true);
  Mover({0, 0, 2.5f}, "Enemy", content::layers::EnemyInChase);
  Frames(60);
  // The mesh was switched back on by hand, so a second break would have hidden it again.
  EXPECT_TRUE(crate.rootMehses[0]->activeSelf());
}

TEST_F(DistructableObjectsTest, ThePlayerAndUntaggedBodiesLeaveItWhole) {
  auto& crate = MakeCrate({0, 0, 0});
  Mover({0, 0, 2.5f}, "Untagged", content::layers::Player);
  // Starts behind the crate, so its velocity is turned to positive z. Neither body carries the
  // Enemy tag.
  Mover({0, 0, -2.5f}, "Untagged", content::layers::Default).GetComponent<bl::Rigidbody>()->SetVelocity({0, 0, 5});
  Frames(60);
  EXPECT_TRUE(crate.collider->IsEnabled());
  EXPECT_TRUE(crate.rootMehses[0]->activeSelf());
}

TEST_F(DistructableObjectsTest, TwoMonstersInOneStepBreakItOnceAndAnEmptyPropOnlyTurnsItsColliderOff) {
  bl::GameObject& box = level->CreateObject("Box");
  box.SetLayer(content::layers::Prop);
  box.AddComponent<bl::BoxCollider>().SetCenter({0, 0.5f, 0});
  auto& prop = box.AddComponent<CountingProp>();
  // Mirrored starts at equal speed bring both bodies to the box in the same physics step, so both
  // contacts can be reported before the switched-off collider takes effect.
  Mover({0, 0, 1.2f}, "Enemy", content::layers::Enemy);
  Mover({0, 0, -1.2f}, "Enemy", content::layers::Enemy).GetComponent<bl::Rigidbody>()->SetVelocity({0, 0, 5});
  Frames(30);
  EXPECT_EQ(prop.breaks, 1);
  EXPECT_FALSE(prop.collider->IsEnabled());

  bl::GameObject& barrel = level->CreateObject("Barrel");
  // Ten units aside, out of the path of the two bodies that move along x 0.
  barrel.transform().SetPosition({10, 0, 0});
  barrel.SetLayer(content::layers::Prop);
  barrel.AddComponent<bl::BoxCollider>().SetCenter({0, 0.5f, 0});
  auto& empty = barrel.AddComponent<DistructableObject_JustParticles>();
  Mover({10, 0, 2.5f}, "Enemy", content::layers::EnemyInChase);
  Frames(60);
  EXPECT_FALSE(empty.collider->IsEnabled());
  EXPECT_TRUE(barrel.activeSelf());
}

TEST_F(DistructableObjectsTest, APropWithoutABoxColliderIsSkipped) {
  bl::LogCapture log;
  bl::GameObject& o = level->CreateObject("Bare");
  o.AddComponent<bl::SphereCollider>();
  auto& prop = o.AddComponent<DistructableObject_JustParticles>();
  // Counted before a frame has run: the check is part of adding the component, and a sphere
  // collider does not satisfy it.
  EXPECT_EQ(log.Count("has no box collider"), 1);
  Mover({0, 0, 2.5f}, "Enemy", content::layers::EnemyInChase);
  Frames(60);
  EXPECT_FALSE(prop.collider);
}

}  // namespace
}  // namespace gametest
