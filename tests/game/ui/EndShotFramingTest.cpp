// The end shot keeps the gunner in view: a placement with something in the way is passed over,
// a placement inside something is refused, what cannot be avoided is faded (and comes back once
// it has moved away), and the gunner lands where the end page leaves room for him.
#include <gtest/gtest.h>

#include "game/ui/EndShotFraming.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "tests/support/EngineFixture.h"

namespace {

class EndShotFramingTest : public bl::test::EngineTest {
 protected:
  void SetUp() override {
    scene = &MakeScene("Level");
    gunner = &scene->CreateObject("Gunner");
    model = &scene->CreateObject("Model", &gunner->transform());
    Box(*model, {0, 0.9f, 0}, {0.6f, 1.8f, 0.4f});  // his own body never counts as in the way
    camera = &scene->CreateObject("End Camera", &gunner->transform()).AddComponent<bl::VirtualCamera>();
    camera->lookAt = &model->transform();
    Box(scene->CreateObject("Ground"), {0, -0.05f, 0}, {60, 0.02f, 60});  // flat: never in the way
  }

  bl::MeshRenderer& Box(bl::GameObject& parent, const bl::Vec3& at, const bl::Vec3& size) {
    bl::GameObject& o = scene->CreateObject("Box", &parent.transform());
    o.transform().SetPosition(at);
    o.transform().SetLocalScale(size);
    auto& mesh = o.AddComponent<bl::MeshRenderer>();
    mesh.SetMaterial(bl::Material::Create("Stone", {0.6f, 0.6f, 0.6f, 1}));
    return mesh;
  }
  bl::MeshRenderer& Box(const bl::Vec3& at, const bl::Vec3& size) {
    return Box(scene->CreateObject("Scenery"), at, size);
  }
  bl::Vec3 Placement(int i) const {
    const EndShotFraming::Placement& p = EndShotFraming::kTried[i];
    const float a = glm::radians(p.yawDegrees);
    return {p.distance * std::sin(a), p.height, p.distance * std::cos(a)};  // the gunner faces +z
  }
  // A wall across the line from placement `i` to the gunner's chest, half way.
  bl::MeshRenderer& WallBefore(int i) {
    const bl::Vec3 mid = (Placement(i) + bl::Vec3(0, 1, 0)) * 0.5f;
    return Box(mid, {1.2f, 1.2f, 1.2f});
  }

  bl::Scene* scene = nullptr;
  bl::GameObject* gunner = nullptr;
  bl::GameObject* model = nullptr;
  bl::VirtualCamera* camera = nullptr;
};

TEST_F(EndShotFramingTest, TakesTheFirstClearPlacementAndNeverOneInsideScenery) {
  struct Case {
    const char* name;
    std::vector<int> walled;  // placements with a wall half way to the gunner
    int inside;               // a placement with a tree right on it, -1 for none
    int expected;
  };
  const Case cases[] = {
      {"open field", {}, -1, 0},
      {"wall in front", {0}, -1, 1},
      {"walls in front and to the left", {0, 1}, -1, 2},
      {"tree on the front placement", {}, 0, 1},
      {"every side but behind walled", {0, 1, 2, 3, 4, 5, 6, 7}, -1, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<bl::GameObject*> made;
    for (int i : c.walled) made.push_back(&WallBefore(i).gameObject());
    if (c.inside >= 0) made.push_back(&Box(Placement(c.inside), {1.5f, 6, 1.5f}).gameObject());
    const EndShotFraming* framing = EndShotFraming::Frame(*camera, model->transform(), gunner->transform(), false);
    EXPECT_EQ(framing->chosenPlacement(), c.expected);
    EXPECT_EQ(framing->blockersAtChoice(), 0);
    EXPECT_LT(glm::distance(framing->cameraPosition(), Placement(c.expected)), 1e-3f);
    for (bl::GameObject* o : made) engine->DestroyImmediate(*o);
  }
}

TEST_F(EndShotFramingTest, WhatCannotBeAvoidedIsFadedAndComesBackOnceItMovesAway) {
  // The line of sight alone here: the ring of walls would also stand large before the lens.
  camera->gameObject().AddComponent<EndShotFraming>().nearClear = 0;
  std::vector<bl::MeshRenderer*> walls;
  for (int i = 0; i < EndShotFraming::kPlacements; ++i) walls.push_back(&WallBefore(i));
  bl::MeshRenderer& aside = Box({8, 1, 8}, {1, 2, 1});
  const EndShotFraming* framing = EndShotFraming::Frame(*camera, model->transform(), gunner->transform(), false);
  EXPECT_EQ(framing->chosenPlacement(), 0) << "all equally blocked: the first";
  EXPECT_EQ(framing->blockersAtChoice(), 1);
  bl::MeshRenderer& front = *walls[0];
  EXPECT_TRUE(framing->IsFaded(front));
  EXPECT_LT(front.material()->color.a, 0.5f);
  EXPECT_FALSE(framing->IsFaded(aside));
  EXPECT_EQ(aside.material()->color.a, 1.f);
  for (size_t i = 1; i < walls.size(); ++i) EXPECT_FALSE(framing->IsFaded(*walls[i])) << "not in this shot: " << i;

  // A wanderer that walks off the line is drawn whole again.
  front.transform().SetPosition({20, 1, 20});
  Frames(30);
  EXPECT_FALSE(framing->IsFaded(front));
  EXPECT_EQ(front.material()->color.a, 1.f);
  // One that walks onto it is faded.
  aside.transform().SetPosition((Placement(0) + bl::Vec3(0, 1, 0)) * 0.6f);
  Frames(30);
  EXPECT_TRUE(framing->IsFaded(aside));
}

// An ally a step from the lens, off the line to the gunner but in the frame, stands large in front
// of the view: a placement without one is preferred, and one that comes there is faded. An ally
// beside the gunner, far from the lens, is left whole.
TEST_F(EndShotFramingTest, WhatStandsLargeRightBeforeTheLensIsFadedAndAvoided) {
  bl::GameObject& eye = scene->CreateObject("Eye");
  eye.AddComponent<bl::Camera>();
  const bl::Vec3 lens = Placement(0), toGunner = glm::normalize(bl::Vec3(0, 1, 0) - lens);
  const bl::Vec3 side = glm::normalize(glm::cross(toGunner, bl::Vec3(0, 1, 0)));
  // 1.5 m ahead of the first placement, 0.5 m aside: clear of the line, inside the frame.
  bl::MeshRenderer& close = Box(lens + toGunner * 1.5f + side * 0.6f - bl::Vec3(0, 0.6f, 0), {0.4f, 1.8f, 0.4f});
  const EndShotFraming* framing = EndShotFraming::Frame(*camera, model->transform(), gunner->transform(), false);
  EXPECT_EQ(framing->chosenPlacement(), 1) << "the next placement has nothing before its lens";
  EXPECT_FALSE(framing->IsFaded(close)) << "not in the shot taken";

  // One that comes to stand before the lens of the shot taken is faded; one beside the gunner,
  // far from the lens, is left whole.
  const bl::Vec3 at = Placement(1), to = glm::normalize(bl::Vec3(0, 1, 0) - at);
  close.transform().SetPosition(at + to * 1.5f + glm::normalize(glm::cross(to, bl::Vec3(0, 1, 0))) * 0.6f -
                                bl::Vec3(0, 0.6f, 0));
  bl::MeshRenderer& besideHim = Box({1.2f, 0.9f, 0.3f}, {0.4f, 1.8f, 0.4f});
  Frames(30);
  EXPECT_TRUE(framing->IsFaded(close));
  EXPECT_LT(close.material()->color.a, 0.5f);
  EXPECT_FALSE(framing->IsFaded(besideHim)) << "beside the gunner, not before the lens";
}

TEST_F(EndShotFramingTest, TheGunnerStandsAboveTheCardInPortraitAndLeftOfItInLandscape) {
  bl::GameObject& eye = scene->CreateObject("Eye");
  auto& main = eye.AddComponent<bl::Camera>();
  struct Case {
    int width, height;
    bool fallen;
  };
  for (const Case c : {Case{540, 960, false}, Case{540, 1200, true}, Case{960, 540, false}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    engine->System<bl::RenderSystem>().SetViewport(c.width, c.height);
    const EndShotFraming* framing = EndShotFraming::Frame(*camera, model->transform(), gunner->transform(), c.fallen);
    Frames(1);
    eye.transform().SetPositionAndRotation(camera->transform().position(), camera->transform().rotation());
    main.fieldOfView = camera->lens.fieldOfView;
    const bl::Vec3 at = main.WorldToScreenPoint(framing->aimPoint());
    ASSERT_GT(at.z, 0) << "in front of the camera";
    const float x = at.x / static_cast<float>(c.width), y = at.y / static_cast<float>(c.height);
    if (c.width > c.height) {
      EXPECT_NEAR(x, 0.3f, 0.03f);
      EXPECT_NEAR(y, 0.5f, 0.03f);
    } else {
      EXPECT_NEAR(x, 0.5f, 0.03f);
      EXPECT_LT(y, 0.45f) << "above the middle, where the result card is not";
    }
  }
}

}  // namespace
