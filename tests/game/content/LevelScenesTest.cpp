// The three battlefields as the game builds them: each has its gunner south of a line of stone and
// wooden walls with gaps, the monsters' parent north of it, allies on and behind the walls, both
// breakable props and all nine dressing kinds; the battle camera frames it on portrait and
// landscape screens; and no two fields look alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "content/Content.h"
#include "content/LevelLayout.h"
#include "content/PhysicsLayers.h"
#include "game/defenders/FieldDummies_Base.h"
#include "game/defenders/PlayerControl.h"
#include "game/defenders/Wall_Base.h"
#include "game/defenders/WallDummies_Base.h"
#include "game/enemies/DistructableObject_JustParticles.h"
#include "game/enemies/DistructableObjects_ShatterAndParticles.h"
#include "game/flow/EnviromentManager.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "tests/game/GameFixture.h"

namespace gametest {
namespace {

// Loads each of the three fields from the game's own content and measures it in world space, where
// south is the smaller z. Build loads the scene, runs its first frames and fills `scene` and
// `game`, so the parameterized tests call it first and stop if it failed. Walls() then reduces the
// wall colliders to ground segments, which the layout test uses as its reference line and the
// camera test projects onto the screen. The last test has its own plain fixture, because it
// compares the fields with each other.
constexpr const char* kFields[] = {"Level01", "Level02", "Level03"};

struct WallSpan {
  bl::Vec3 left, right;  // the wall's ends at ground level, world space
  // Judged from the wall's health alone: a maxHealth of 500 or more counts as stone, less as wood.
  bool stone;
};

class LevelScenesTest : public GameTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // `sceneName` built from the game's content, its first frames run with a level record that
  // asks for one to three allies a wall and a few props of every kind.
  void Build(const std::string& sceneName) {
    content::RegisterTemplatesAndLevels(*engine);
    MakeSaveStore();
    auto level = MakeLevel(sceneName, {}, 0);
    level->minWallDummyCount = 1;
    level->MaxWallDummyCount(3);
    // The loop casts 0 to 8 straight to EnviromentObject::Type, so the enum's values must stay
    // contiguous from zero.
    for (int k = 0; k < 9; ++k) {
      auto data = std::make_shared<EnviromentData>();
      data->objectType = static_cast<EnviromentObject::Type>(k);
      data->objectCount = 3;
      level->enviromentDatas.push_back(data);
    }
    MakeCatalogue({level});
    scene = engine->LoadScene(sceneName);
    ASSERT_NE(scene, nullptr);
    // The frames come before GameManager::instance is read and before a test looks at the allies
    // and props, which appear as the scene runs.
    Frames(3);
    game = GameManager::instance.Get();
    ASSERT_NE(game, nullptr);
  }

  std::vector<WallSpan> Walls() const {
    std::vector<WallSpan> spans;
    for (const bl::Ref<Wall_Base>& wall : game->allWalls) {
      const auto* box = wall->gameObject().GetComponent<bl::BoxCollider>();
      // Goes along the wall's own right axis, so a turned wall gets its true slanted ends. The
      // collider's size is used without scale or centre offset.
      const bl::Vec3 half = wall->transform().right() * (box->size().x / 2);
      const bl::Vec3 at = wall->transform().position();
      spans.push_back({at - half, at + half, wall->maxHealth >= 500});
    }
    // Allies and gaps are judged between neighbours, so the order must be west to east whatever
    // order allWalls has.
    std::sort(spans.begin(), spans.end(), [](const WallSpan& a, const WallSpan& b) { return a.left.x < b.left.x; });
    return spans;
  }

  bl::Scene* scene = nullptr;
  GameManager* game = nullptr;
};

TEST_P(LevelScenesTest, HasItsBaseWallsAlliesPropsAndDressing) {
  {
    Build(GetParam());
    // A failed ASSERT inside Build returns from Build only; without this check the test would go
    // on with a null `game`.
    if (HasFatalFailure()) return;

    const std::vector<WallSpan> walls = Walls();
    ASSERT_GE(walls.size(), 3u);
    ASSERT_LE(walls.size(), 4u);
    EXPECT_TRUE(std::any_of(walls.begin(), walls.end(), [](const WallSpan& w) { return w.stone; }));
    EXPECT_TRUE(std::any_of(walls.begin(), walls.end(), [](const WallSpan& w) { return !w.stone; }));
    // The start values lie beyond any real position, so the first wall replaces both. Both ends of
    // a wall count, as a slanted one reaches further at one end.
    float wallsSouth = 1e9f, wallsNorth = -1e9f;
    for (size_t i = 0; i < walls.size(); ++i) {
      wallsSouth = std::min({wallsSouth, walls[i].left.z, walls[i].right.z});
      wallsNorth = std::max({wallsNorth, walls[i].left.z, walls[i].right.z});
      if (i == 0) continue;
      // From the right end of one wall to the left end of the next, with height dropped by the (1,
      // 0, 1) factor. Ends at (-1, 0, 5) and (0, 0, 5) give a gap of 1, which passes.
      const float gap = glm::length((walls[i].left - walls[i - 1].right) * bl::Vec3(1, 0, 1));
      EXPECT_GT(gap, 0.3f) << "walls " << i - 1 << " and " << i << " leave a gap";
      EXPECT_LT(gap, 1.6f) << "walls " << i - 1 << " and " << i << " still hold a line";
    }

    ASSERT_TRUE(PlayerControl::instance);
    EXPECT_LT(PlayerControl::instance->transform().position().z, wallsSouth - 4) << "the base is south";
    EXPECT_GT(game->enemiesParent->transform().position().z, wallsNorth + 8) << "the monsters come from the north";
    EXPECT_GT(game->firstEnemySpawnPoint->transform().position().z, game->enemiesParent->transform().position().z);

    EXPECT_GE(game->allWallDummies.size(), walls.size()) << "at least one ally a wall";
    for (const bl::Ref<WallDummies_Base>& ally : game->allWallDummies)
      EXPECT_GT(ally->transform().position().y, 1.5f) << "on a wall top";
    ASSERT_GE(game->allFieldDummies.size(), 2u);
    for (const bl::Ref<FieldDummies_Base>& ally : game->allFieldDummies) {
      const bl::Vec3 at = ally->transform().position();
      // Together with the next check this is a band seven units deep: with wallsSouth at 5, an
      // ally must stand between z -2 and 5.
      EXPECT_LT(at.z, wallsSouth) << "behind the walls";
      EXPECT_GT(at.z, wallsSouth - 7) << "near them";
    }

    const auto barrels = bl::FindObjectsOfType<DistructableObject_JustParticles>();
    const auto crates = bl::FindObjectsOfType<DistructableObjects_ShatterAndParticles>();
    EXPECT_FALSE(barrels.empty());
    EXPECT_FALSE(crates.empty());
    for (const auto* prop : barrels) EXPECT_GT(prop->transform().position().z, wallsNorth) << "on the monsters' side";
    for (const auto* prop : crates) EXPECT_GT(prop->transform().position().z, wallsNorth) << "on the monsters' side";

    EnviromentManager* dressing = EnviromentManager::Instance();
    ASSERT_NE(dressing, nullptr);
    std::set<int> kinds;
    for (const EnviromentObject& group : dressing->enviromenstObject) {
      ASSERT_TRUE(group.objectsParent);
      kinds.insert(static_cast<int>(group.type));
      int shown = 0;
      for (bl::Transform* prop : group.objectsParent->transform().children()) {
        // activeSelf adds 0 or 1. Hidden props are left out of the count, yet their positions are
        // still checked below.
        shown += prop->gameObject().activeSelf();
        const bl::Vec3 at = prop->position();
        // Either condition is enough: (5, 10) is off to the side and (2, 25) is far north, but (2,
        // 10) is in the fighting area and fails.
        EXPECT_TRUE(std::abs(at.x) > 4 || at.z > 22)
            << group.objectsParent->name() << " at (" << at.x << ", " << at.z << ") stands on the field, not at its edges";
        EXPECT_LT(std::abs(at.x - content::kFieldCentre.x), content::kFieldSize / 2) << "inside the field";
      }
      EXPECT_GE(shown, 1) << group.objectsParent->name();
      // Build asked for three of each kind, so more than three active props means the count was
      // not applied.
      EXPECT_LE(shown, 3) << group.objectsParent->name();
    }
    // The set drops repeats, so nine entries mean nine different type values were seen.
    EXPECT_EQ(kinds.size(), 9u) << "one group of each of the nine kinds";
  }
}

// Where a ray through the screen point (x, y in [-1, 1]) meets the ground; false above the horizon.
bool GroundUnder(const glm::mat4& inverseViewProjection, float x, float y, bl::Vec3& out) {
  // Unprojects the same screen point at the near (-1) and far (1) depth; dividing by w turns both
  // into world positions on one ray.
  const glm::vec4 nearPoint = inverseViewProjection * glm::vec4(x, y, -1, 1);
  const glm::vec4 farPoint = inverseViewProjection * glm::vec4(x, y, 1, 1);
  const bl::Vec3 a = bl::Vec3(nearPoint) / nearPoint.w, b = bl::Vec3(farPoint) / farPoint.w;
  if (b.y >= a.y) return false;
  // Finds where the ray crosses y = 0. With a.y = 10 and b.y = -30 the factor is 10 / 40, a
  // quarter of the way to b. A far point still above ground gives a factor over 1, so the hit lies
  // beyond the far plane.
  out = a + (b - a) * (a.y / (a.y - b.y));
  return true;
}

TEST_P(LevelScenesTest, TheBattleCameraFramesItForEveryWindowShape) {
  struct Screen {
    const char* name;
    int width, height;
    float hudTop;  // of the screen's height taken by the HUD's top rows
  };
  const Screen screens[] = {{"portrait 16:9", 540, 960, 0.14f},   {"portrait 20:9", 540, 1200, 0.12f},
                            {"portrait 21:9", 540, 1260, 0.12f},  {"tablet 3:4", 768, 1024, 0.14f},
                            {"landscape 16:9", 960, 540, 0.19f},  {"tablet 4:3", 1024, 768, 0.19f}};
  Build(GetParam());
  if (HasFatalFailure()) return;
  game->MainVirtualCamera->gameObject().SetActive(true);
  for (const Screen& screen : screens) {
    SCOPED_TRACE(screen.name);
    engine->System<bl::RenderSystem>().SetViewport(screen.width, screen.height);
    Frames(2);
    const bl::Camera& camera = *game->mainCamera;
    const float aspect = static_cast<float>(screen.width) / static_cast<float>(screen.height);
    const bl::Transform& eye = game->MainVirtualCamera->transform();  // what the brain will show
    const glm::mat4 view = glm::inverse(glm::translate(glm::mat4(1), eye.position()) * glm::mat4_cast(eye.rotation()));
    const glm::mat4 viewProjection = camera.ProjectionMatrix(aspect) * view;
    // Screen position, x and y in 0..1 from the top left; z < 0 behind the camera.
    auto at = [&](const bl::Vec3& p) {
      const glm::vec4 clip = viewProjection * glm::vec4(p, 1);
      return bl::Vec3((clip.x / clip.w + 1) / 2, (1 - clip.y / clip.w) / 2, clip.w);
    };
    auto inView = [&](const bl::Vec3& p, float top) {
      const bl::Vec3 s = at(p);
      return s.z > 0 && s.x >= 0 && s.x <= 1 && s.y >= top && s.y <= 1;
    };
    const bl::Vec3 gunner = PlayerControl::instance->transform().position();
    EXPECT_TRUE(inView(gunner, screen.hudTop) && inView(gunner + bl::Vec3(0, 1.8f, 0), screen.hudTop)) << "the gunner";
    for (const WallSpan& wall : Walls())
      for (const bl::Vec3& end : {wall.left, wall.right}) {
        const bl::Vec3 head = end + bl::Vec3(0, 2.6f, 0);
        EXPECT_TRUE(inView(end, screen.hudTop) && inView(head, screen.hudTop))
            << "wall end (" << end.x << ", " << end.z << ") at " << at(head).x << ", " << at(head).y;
      }
    for (const bl::Ref<FieldDummies_Base>& ally : game->allFieldDummies)
      if (ally) {
        EXPECT_TRUE(inView(ally->transform().position() + bl::Vec3(0, 1.8f, 0), screen.hudTop)) << "a field ally";
      }
    const bl::Vec3 entry = game->firstEnemySpawnPoint->transform().position();
    if (aspect < 1) {
      EXPECT_TRUE(inView(entry, screen.hudTop) && inView(entry + bl::Vec3(0, 2, 0), screen.hudTop))
          << "the first monster enters below the HUD, at " << at(entry + bl::Vec3(0, 2, 0)).y;
      const bl::Vec3 farSide = game->enemiesParent->transform().position() + bl::Vec3(0, 0, 10);
      EXPECT_GE(at(farSide).y, screen.hudTop) << "every monster enters below the HUD";
    }
    // Not a thin strip: the ground between the gunner and the walls fills a good part of the height.
    const float wallsZ = Walls().front().left.z;
    EXPECT_GT(at(bl::Vec3(0, 0, wallsZ)).y < at(gunner).y ? at(gunner).y - at(bl::Vec3(0, 0, wallsZ)).y : 0.f, 0.25f);

    // No void: every screen corner looks at ground (the top ones where the HUD's rows end). On a
    // portrait screen that is the battlefield itself; a landscape screen's far corners may see
    // the land around it.
    const glm::mat4 inverse = glm::inverse(viewProjection);
    const float reach = aspect < 1 ? content::kFieldSize / 2 : content::kFieldSize * 1.5f;
    for (const float x : {-1.f, 1.f})
      for (const float y : {-1.f, 1 - 2 * screen.hudTop}) {
        bl::Vec3 ground;
        ASSERT_TRUE(GroundUnder(inverse, x, y, ground)) << "corner " << x << ", " << y << " sees past the horizon";
        EXPECT_LT(std::abs(ground.x - content::kFieldCentre.x), reach) << "corner " << x << ", " << y;
        EXPECT_LT(std::abs(ground.z - content::kFieldCentre.z), reach) << "corner " << x << ", " << y;
      }
  }
}

// Whichever way the gunner is pushed, it stays on a portrait screen; a monster walks on past.
TEST_P(LevelScenesTest, ThePlayAreaKeepsTheGunnerOnAPortraitScreenButNotTheMonsters) {
  Build(GetParam());
  if (HasFatalFailure()) return;
  game->MainVirtualCamera->gameObject().SetActive(true);
  Frames(2);
  // Taken once, before the pushing starts, so every position is judged against the same resting
  // view.
  const glm::mat4 portrait = game->mainCamera->ProjectionMatrix(540.f / 960.f) * game->mainCamera->ViewMatrix();
  PlayerControl& gunner = *PlayerControl::instance;
  auto& body = *gunner.gameObject().GetComponent<bl::Rigidbody>();
  const bl::Vec3 start = gunner.transform().position();
  for (const bl::Vec3& push : {bl::Vec3(-1, 0, 0), bl::Vec3(1, 0, 0), bl::Vec3(0, 0, -1), bl::Vec3(-1, 0, -1),
                               bl::Vec3(1, 0, 2), bl::Vec3(-1, 0, 3)}) {
    SCOPED_TRACE(testing::Message() << "pushed along (" << push.x << ", " << push.z << ")");
    // Each push starts afresh, so one direction's end position can't help or spoil the next.
    gunner.transform().SetPosition(start);
    for (int i = 0; i < 4 * 60; ++i) {
      // Set again each frame so the push persists against whatever slows the body. Normalizing
      // gives diagonals the same speed of 8; unhindered, 240 frames at 60 a second would carry it
      // 32 units, well into any limit.
      body.SetVelocity(glm::normalize(push) * 8.f);
      Frames(1);
    }
    const bl::Vec3 at = gunner.transform().position();
    // Without this, a gunner that can't move at all would pass the screen checks.
    EXPECT_GT(glm::length(at - start), 0.5f) << "it moved";
    for (const float h : {0.f, 1.8f}) {
      const glm::vec4 clip = portrait * glm::vec4(at + bl::Vec3(0, h, 0), 1);
      EXPECT_LE(std::abs(clip.x / clip.w), 1.f) << "at (" << at.x << ", " << at.z << ")";
      EXPECT_LE(std::abs(clip.y / clip.w), 1.f) << "at (" << at.x << ", " << at.z << ")";
    }
  }
  bl::GameObject* grunt = engine->Templates().Find("Monster_Grunt");
  ASSERT_NE(grunt, nullptr);
  bl::GameObject* monster = bl::Instantiate(*grunt, {-8, 0, 6}, bl::IdentityRotation(), &game->enemiesParent->transform());
  // The layer is set here by hand on the copy, so that it collides as an enemy.
  monster->SetLayer(content::layers::Enemy);
  auto& monsterBody = *monster->GetComponent<bl::Rigidbody>();
  for (int i = 0; i < 2 * 60; ++i) {
    // Two seconds at 6 would take it from x -8 to about -20, unless something holds it.
    monsterBody.SetVelocity({-6, 0, 0});
    Frames(1);
  }
  // The half width is asked for at z 6, the row the monster walks along, and it must get more than
  // one unit past it.
  EXPECT_LT(monster->transform().position().x, -content::PortraitHalfWidth(6) - 1) << "monsters are not held";
}

INSTANTIATE_TEST_SUITE_P(Fields, LevelScenesTest, ::testing::ValuesIn(kFields));

class FieldLooksTest : public GameTest {};

TEST_F(FieldLooksTest, NoTwoFieldsShareAGroundColourOrALight) {
  content::RegisterTemplatesAndLevels(*engine);
  MakeSaveStore();
  MakeCatalogue({MakeLevel("Level01", {}, 0)});
  std::vector<bl::Color> grounds, lights;
  for (const char* name : kFields) {
    bl::Scene* scene = engine->LoadScene(name, true);
    ASSERT_NE(scene, nullptr) << name;
    // Only root objects are searched, so the ground and the light must stay at the top level of
    // each scene.
    for (const bl::GameObject* root : scene->roots()) {
      if (root->name() == "Ground") grounds.push_back(root->GetComponent<bl::MeshRenderer>()->material()->color);
      if (const auto* light = root->GetComponent<bl::Light>()) lights.push_back(light->color);
    }
    engine->UnloadScene(*scene);
  }
  // Exact counts catch a field with a missing or doubled ground or light, and keep the indexing by
  // field below valid.
  ASSERT_EQ(grounds.size(), 3u);
  ASSERT_EQ(lights.size(), 3u);
  auto apart = [](const bl::Color& a, const bl::Color& b) {
    // Sums the channel differences and ignores alpha: (0.4, 0.5, 0.3) against (0.45, 0.52, 0.3)
    // gives 0.07, too close to count as apart.
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 0.1f;
  };
  for (size_t i = 0; i < 3; ++i)
    for (size_t j = i + 1; j < 3; ++j) {
      EXPECT_TRUE(apart(grounds[i], grounds[j])) << kFields[i] << " and " << kFields[j] << " share a ground";
      EXPECT_TRUE(apart(lights[i], lights[j])) << kFields[i] << " and " << kFields[j] << " share a light";
    }
}

}  // namespace
}  // namespace gametest
