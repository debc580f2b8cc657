// The real levels' end shots where battles end: the gunner pressed against a wall, an ally or a
// tree beside him. Whatever the placement, nothing drawn is left whole between the camera and
// his hips, chest and head (his whole length once fallen), nothing whole fills the frame right in
// front of the lens, the camera is never inside anything, and a fallen gunner lies clear of the
// walls.
#include <gtest/gtest.h>

#include <ostream>

#include "game/defenders/PlayerControl.h"
#include "game/defenders/Wall_Base.h"
#include "game/flow/GameManager.h"
#include "game/ui/EndShotFraming.h"
#include "platform/render/MeshRenderer.h"
#include "tests/game/defenders/DummiesFixture.h"

namespace {

class EndShotContentTest : public gametest::LevelContentTest {
 protected:
  // Segment from the camera to the gunner's chest against every drawn box, as the shot sees it.
  bool Own(const bl::Renderer& r) const {
    for (const bl::Transform* p = &r.transform(); p; p = p->parent())
      if (p == &player->transform()) return true;
    return false;
  }

  // Sampled along the line: close enough to the slab test for boxes of this size.
  static bool Crosses(const bl::Bounds& box, const bl::Vec3& from, const bl::Vec3& to) {
    for (int i = 1; i < 40; ++i)
      if (box.Contains(glm::mix(from, to, static_cast<float>(i) / 40.f))) return true;
    return false;
  }

  int WholeThingsInTheWay(const EndShotFraming& framing) {
    int count = 0;
    const bl::Vec3 from = framing.cameraPosition();
    for (bl::MeshRenderer* r : bl::FindObjectsOfType<bl::MeshRenderer>()) {
      if (!r->IsEnabled() || framing.IsFaded(*r) || !r->material() || r->material()->color.a < 0.5f) continue;
      const bl::Bounds box = r->bounds();
      if (Own(*r) || box.extents.y < 0.05f) continue;
      bool hides = false;
      for (const bl::Vec3& to : framing.targets()) hides = hides || Crosses(box, from, to);
      const bl::Vec3 nearest = glm::clamp(from, box.min(), box.max());
      const bool fillsTheFrame = glm::length(nearest - from) < 2.f && glm::dot(nearest - from, framing.aimPoint() - from) > 0;
      if (hides || fillsTheFrame) {
        ++count;
        ADD_FAILURE() << r->gameObject().name() << (hides ? " hides the gunner" : " fills the frame in front of the lens");
      }
      if (box.Contains(from)) ADD_FAILURE() << "camera inside " << r->gameObject().name();
    }
    return count;
  }

  // The gunner's drawn parts that sink into a wall.
  int PartsInsideWalls() {
    int count = 0;
    for (Wall_Base* wall : bl::FindObjectsOfType<Wall_Base>())
      for (bl::MeshRenderer* w : wall->gameObject().GetComponentsInChildren<bl::MeshRenderer>()) {
        if (!w->IsEnabled() || w->bounds().extents.y < 0.3f) continue;  // a low footing may be lain on
        for (bl::MeshRenderer* part : player->gameObject().GetComponentsInChildren<bl::MeshRenderer>()) {
          bl::Bounds box = part->bounds();
          if (!part->IsEnabled() || box.extents.y < 0.05f) continue;
          box.extents *= 0.8f;  // a touch is fine; lying inside is not
          const bl::Bounds wb = w->bounds();
          if (glm::all(glm::lessThan(glm::abs(box.center - wb.center), box.extents + wb.extents))) {
            ++count;
            ADD_FAILURE() << part->gameObject().name() << " lies inside " << wall->gameObject().name();
          }
        }
      }
    return count;
  }
};

struct EndCase {
  int level;
  bl::Vec3 at;   // where the battle ends
  float facing;  // degrees of the gunner's turn
  bool lost;
};

std::ostream& operator<<(std::ostream& out, const EndCase& c) {
  return out << "level " << c.level + 1 << " at (" << c.at.x << ", " << c.at.z << ")" << (c.lost ? " lost" : " won");
}

class EndShotNearWalls : public EndShotContentTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndShotNearWalls, TheGunnerIsInFullView) {
  const EndCase& c = GetParam();
  StartLevel(c.level);
  player->transform().SetPosition(c.at);
  player->transform().SetEulerAngles({0, c.facing, 0});
  Frames(2);
  game->EndGame(c.lost);  // the lose page makes him fall
  Frames(c.lost ? 150 : 40);  // a fall is over by then
  const EndShotFraming* framing = player->virtualCamera->gameObject().GetComponent<EndShotFraming>();
  ASSERT_TRUE(framing);
  EXPECT_TRUE(player->virtualCamera->IsLive());
  EXPECT_EQ(WholeThingsInTheWay(*framing), 0) << "placement " << framing->chosenPlacement();
  if (c.lost) {
    EXPECT_EQ(PartsInsideWalls(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(BothEndPages, EndShotNearWalls,
                         ::testing::Values(EndCase{0, {0, 0, -1.2f}, 0, false},     // behind the stone wall, facing it
                                           EndCase{0, {-4.2f, 0, -0.6f}, 0, true},  // behind the palisade, by its allies
                                           EndCase{1, {3, 0, -1}, 20, false}, EndCase{2, {-6, 0, -2}, -30, true},
                                           // against the stone wall, turned to the field: he falls backwards, into it
                                           EndCase{0, {0, 0, -0.8f}, -135, true},
                                           EndCase{0, {0, 0, -0.8f}, 180, true}, EndCase{1, {0, 0, -0.7f}, 180, true}));

}  // namespace
