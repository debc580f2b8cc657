// The real levels' end shots where battles end: the gunner pressed against a wall, an ally or a
// tree beside him. Whatever the placement, nothing drawn is left whole between the camera and
// his chest, and the camera is never inside anything.
#include <gtest/gtest.h>

#include <ostream>

#include "game/defenders/PlayerControl.h"
#include "game/flow/GameManager.h"
#include "game/ui/EndShotFraming.h"
#include "platform/render/MeshRenderer.h"
#include "tests/game/defenders/DummiesFixture.h"

namespace {

class EndShotContentTest : public gametest::LevelContentTest {
 protected:
  // Segment from the camera to the gunner's chest against every drawn box, as the shot sees it.
  int WholeThingsInTheWay(const EndShotFraming& framing) {
    int count = 0;
    const bl::Vec3 from = framing.cameraPosition(), to = framing.aimPoint();
    for (bl::MeshRenderer* r : bl::FindObjectsOfType<bl::MeshRenderer>()) {
      if (!r->IsEnabled() || framing.IsFaded(*r) || !r->material() || r->material()->color.a < 0.5f) continue;
      bool own = false;
      for (const bl::Transform* p = &r->transform(); p; p = p->parent()) own = own || p == &player->transform();
      const bl::Bounds box = r->bounds();
      if (own || box.extents.y < 0.05f) continue;
      // Sampled along the line: close enough to the slab test for boxes of this size.
      for (int i = 1; i < 40; ++i)
        if (box.Contains(glm::mix(from, to, static_cast<float>(i) / 40.f))) {
          ++count;
          break;
        }
      if (box.Contains(from)) ADD_FAILURE() << "camera inside " << r->gameObject().name();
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
  game->EndGame(c.lost);
  Frames(40);
  const EndShotFraming* framing = player->virtualCamera->gameObject().GetComponent<EndShotFraming>();
  ASSERT_TRUE(framing);
  EXPECT_TRUE(player->virtualCamera->IsLive());
  EXPECT_EQ(WholeThingsInTheWay(*framing), 0) << "placement " << framing->chosenPlacement();
}

INSTANTIATE_TEST_SUITE_P(BothEndPages, EndShotNearWalls,
                         ::testing::Values(EndCase{0, {0, 0, -1.2f}, 0, false},     // behind the stone wall, facing it
                                           EndCase{0, {-4.2f, 0, -0.6f}, 0, true},  // behind the palisade, by its allies
                                           EndCase{1, {3, 0, -1}, 20, false}, EndCase{2, {-6, 0, -2}, -30, true}));

}  // namespace
