// One ground shadow per figure: the parts under a FigureShadow cast none of their own, the disc is
// sized from the parts and the root's scale, and follows the part it is told to.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/FigureShadow.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "tests/support/EngineFixture.h"

namespace bl {
namespace {

class FigureShadowTest : public test::EngineTest {
 protected:
  FigureShadowTest() : scene(&MakeScene()) {
    // Looking down on the ground from above, as the battle camera does.
    GameObject& eye = scene->CreateObject("Camera");
    eye.transform().SetPosition({0, 20, 0});
    eye.transform().SetEulerAngles({90, 0, 0});
    eye.AddComponent<Camera>().farClipPlane = 100.f;
  }

  MeshRenderer& Part(Transform& parent, const char* name, const Vec3& at, const Vec3& size) {
    GameObject& o = GameObject::Create(name, &parent);
    o.transform().SetLocalPosition(at);
    o.transform().SetLocalScale(size);
    return o.AddComponent<MeshRenderer>();
  }
  // A figure 2 units tall and 1 wide (x), 0.6 deep (z): legs, body, and arms out to the side.
  GameObject& Figure(const Vec3& at) {
    GameObject& root = scene->CreateObject("Figure");
    root.transform().SetPosition(at);
    Transform& hips = GameObject::Create("Hips", &root.transform()).transform();
    hips.SetLocalPosition({0, 0.9f, 0});
    Part(root.transform(), "Legs", {0, 0.45f, 0}, {0.5f, 0.9f, 0.4f});
    Part(hips, "Body", {0, 0.5f, 0}, {0.6f, 1.0f, 0.6f});
    Part(hips, "Arms", {0, 0.6f, 0}, {1.0f, 0.2f, 0.2f});
    return root;
  }
  const DrawList& List() { return engine->System<RenderSystem>().drawList(); }
  int PartShadows() {
    int n = 0;
    for (const MeshInstance& m : List().meshes) n += m.castsShadow;
    return n;
  }

  Scene* scene;
};

TEST_F(FigureShadowTest, AFigureCastsOneDiscAndItsPartsNone) {
  GameObject& figure = Figure({0, 0, 0});
  GameObject& other = Figure({3, 0, 0});  // not marked: three parts, three shadows
  figure.AddComponent<FigureShadow>();  // marked after its parts came on
  // A part that joins later (a gun put in the hand) is a part of the figure too.
  Part(figure.transform(), "Gun", {0.4f, 1.2f, 0.3f}, {0.1f, 0.1f, 0.4f});
  Frames(1);
  ASSERT_EQ(List().meshes.size(), 7u);
  EXPECT_EQ(PartShadows(), 3) << "only the unmarked figure's parts";
  ASSERT_EQ(List().shadows.size(), 1u);
  EXPECT_NEAR(List().shadows[0].feet.x, 0.f, 1e-4f);

  // Switched off alone, the figure's parts cast their own again; a copy is a figure of its own.
  figure.GetComponent<FigureShadow>()->SetEnabled(false);
  Frames(1);
  EXPECT_EQ(PartShadows(), 7);
  EXPECT_TRUE(List().shadows.empty());
  figure.GetComponent<FigureShadow>()->SetEnabled(true);
  Instantiate(figure, {-3, 0, 0}, IdentityRotation());
  other.SetActive(false);
  Frames(1);
  EXPECT_EQ(PartShadows(), 0);
  EXPECT_EQ(List().shadows.size(), 2u);
}

TEST_F(FigureShadowTest, TheDiscIsSizedFromThePartsAndTheRootsScale) {
  GameObject& figure = Figure({0, 0, 0});
  FigureShadow& shadow = figure.AddComponent<FigureShadow>();
  // Half the reach: 0.5 across (the arms), 0.3 deep (the body); their mean, 1.3 times as wide as
  // the fading disc needs.
  EXPECT_NEAR(shadow.Radius(), 0.5f * (0.5f + 0.3f) * 1.3f, 1e-4f);
  EXPECT_NEAR(shadow.Height(), 1.9f, 1e-4f) << "the parts run from the ground to 1.9";
  figure.transform().SetLocalScale(Vec3(2.f));
  Frames(1);
  ASSERT_EQ(List().shadows.size(), 1u);
  EXPECT_NEAR(List().shadows[0].radius, 2.f * shadow.Radius(), 1e-4f);
  EXPECT_NEAR(List().shadows[0].height, 3.8f, 1e-4f);
  shadow.radius = 0.25f;  // a size given outright wins over the measure
  Frames(1);
  EXPECT_NEAR(List().shadows[0].radius, 0.5f, 1e-4f);
}

TEST_F(FigureShadowTest, TheDiscFollowsItsCentrePartAndLeavesWithTheView) {
  GameObject& figure = Figure({1, 0, 2});
  FigureShadow& shadow = figure.AddComponent<FigureShadow>();
  Transform& hips = *figure.transform().Find("Hips");
  shadow.centre = &hips;
  EXPECT_NEAR(shadow.CentreHeight(), 0.9f, 1e-4f);
  hips.SetLocalPosition({0.8f, 0.2f, 0});  // lying down, the hips low and off to the side
  Frames(1);
  ASSERT_EQ(List().shadows.size(), 1u);
  const GroundShadow& s = List().shadows[0];
  EXPECT_NEAR(s.feet.x, 1.8f, 1e-4f);
  EXPECT_NEAR(s.feet.z, 2.f, 1e-4f);
  EXPECT_NEAR(s.height, 1.9f * 0.2f / 0.9f, 1e-4f) << "as much lower as the hips went down";
  figure.transform().SetPosition({90, 0, 0});  // far outside the view
  Frames(1);
  EXPECT_TRUE(List().shadows.empty());
}

}  // namespace
}  // namespace bl
