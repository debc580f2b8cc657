// Shared materials: colour properties, the fresnel rim, textures by name and their offset.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/TextureLibrary.h"
#include "tests/support/EngineFixture.h"

namespace bl {
namespace {

// Builds materials, hands them to box renderers and checks what comes out as mesh instances in the
// render system's draw list. The constructor puts a camera in the scene before a test adds boxes.
// The drawing tests follow one path: change the shared material or the renderer, run Frames, then
// read the list, because the changes are looked for only after a frame has run. Tests of stored
// colours and of copied materials skip the frames and ask the material directly.
class MaterialTest : public test::EngineTest {
 protected:
  MaterialTest() : scene(&MakeScene()) { scene->CreateObject("Camera").AddComponent<Camera>(); }
  MeshRenderer& MakeBox(std::shared_ptr<Material> m, float z = 10) {
    GameObject& o = scene->CreateObject("Box");
    o.transform().SetPosition({0, 0, z});
    MeshRenderer& r = o.AddComponent<MeshRenderer>();
    r.SetMaterial(std::move(m));
    return r;
  }
  // One white pixel is enough, since the tests compare only texture ids. The four bytes match 1 x
  // 1 at four channels, and the name is what ties the image to SetMainTexture.
  static Bitmap Pixel(const std::string& name) {
    Bitmap img;
    img.name = name;
    img.width = img.height = 1;
    img.rgba = {255, 255, 255, 255};
    return img;
  }
  Scene* scene;
};

TEST_F(MaterialTest, NamedColoursAreStoredAndReadBack) {
  auto m = Material::Create("Body", Colors::Blue);
  EXPECT_TRUE(m->HasProperty("_Color"));
  EXPECT_EQ(m->GetColor("_Color"), Colors::Blue);
  EXPECT_FALSE(m->HasProperty("_FresnelColor"));
  m->SetColor("_FresnelColor", Colors::Red);
  EXPECT_TRUE(m->HasProperty("_FresnelColor"));
  EXPECT_EQ(m->GetColor("_FresnelColor"), Colors::Red);
  EXPECT_FALSE(m->HasProperty("_fresnelColor")) << "names are case-sensitive";
  m->SetColor("_Color", Colors::Green);
  EXPECT_EQ(m->color, Colors::Green) << "_Color is the main colour";
}

TEST_F(MaterialTest, AnUnknownColourReadsClearWithOneLogLinePerName) {
  auto m = Material::Create("Plain");
  LogCapture log;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(m->GetColor("_Glow"), Colors::Clear);
  m->GetColor("_Other");
  EXPECT_EQ(log.Count("'_Glow'"), 1);
  EXPECT_EQ(log.Count("'_Other'"), 1);
}

TEST_F(MaterialTest, TheRimAndTheSharedMaterialReachTheDrawList) {
  auto shared = Material::CreateRim("Body", Colors::White, Colors::Clear);
  MakeBox(shared, 10);
  MakeBox(shared, 12);
  // Set after both boxes already hold the material, so this passes only if the renderers share the
  // object instead of keeping colours from the time of SetMaterial.
  shared->SetColor(Material::kFresnelColor, Colors::Red);  // a hit flash on every user of it
  shared->mainTextureOffset = {0.25f, 0};
  Frames(1);
  const DrawList& list = RenderSystem::Get().drawList();
  ASSERT_EQ(list.meshes.size(), 2u);
  for (const MeshInstance& m : list.meshes) {
    EXPECT_EQ(m.rimColor, Colors::Red);
    EXPECT_EQ(m.textureOffset, Vec2(0.25f, 0));
  }
  auto own = shared->Clone();
  own->SetColor(Material::kFresnelColor, Colors::White);
  EXPECT_EQ(shared->GetColor(Material::kFresnelColor), Colors::Red) << "a clone is independent";
}

TEST_F(MaterialTest, OwnMaterialSplitsOneRendererOffTheSharedMaterial) {
  auto shared = Material::CreateRim("Body", Colors::White, Colors::Clear);
  MeshRenderer& a = MakeBox(shared, 10);
  MeshRenderer& b = MakeBox(shared, 12);
  const std::shared_ptr<Material> own = a.OwnMaterial();
  EXPECT_NE(own, shared);
  EXPECT_EQ(a.OwnMaterial(), own) << "made once";
  own->SetColor(Material::kFresnelColor, Colors::Red);
  EXPECT_EQ(b.material()->GetColor(Material::kFresnelColor), Colors::Clear);
  a.SetMaterial(shared);  // switched back: the next call copies again
  // The local pointer keeps the first copy alive, so a new copy cannot reuse its address and make
  // this comparison misleading.
  EXPECT_NE(a.OwnMaterial(), own);
  GameObject& bare = scene->CreateObject("Bare");
  EXPECT_NE(bare.AddComponent<MeshRenderer>().OwnMaterial(), nullptr);
}

TEST_F(MaterialTest, TexturesByNameResolveOnceTheImageExistsAndLogOnceUntilThen) {
  auto m = Material::Create("Path");
  m->SetMainTexture("stripes");
  MakeBox(m);
  LogCapture log;
  Frames(3);
  // Id 0 is what the draw list carries while the name has no image; the box is still drawn.
  EXPECT_EQ(RenderSystem::Get().drawList().meshes.at(0).texture, 0u);
  EXPECT_EQ(log.Count("stripes"), 1) << "one line, not one per frame";
  // The image arrives after the material named it. Nothing sets the texture again, so the next
  // frame has to look the name up anew.
  const TextureId id = TextureLibrary::Store().Add(Pixel("stripes"));
  Frames(1);
  EXPECT_EQ(RenderSystem::Get().drawList().meshes.at(0).texture, id);
  m->SetMainTexture(TextureId{0});
  EXPECT_EQ(m->mainTexture(), 0u);
}

TEST_F(MaterialTest, AFlashTintsOneRendererAndFadesWithoutTouchingTheMaterial) {
  auto shared = Material::Create("Body", Colors::Black);
  MeshRenderer& hit = MakeBox(shared, 10);
  MakeBox(shared, 12);
  hit.Flash(Colors::White, 0.5f);
  Frames(1);
  const DrawList& list = RenderSystem::Get().drawList();
  ASSERT_EQ(list.meshes.size(), 2u);
  // Max and min pick out the flashed and the plain box without relying on draw order. The base
  // colour is black, so any red comes from the flash.
  const float flashed = std::max(list.meshes[0].color.r, list.meshes[1].color.r);
  const float plain = std::min(list.meshes[0].color.r, list.meshes[1].color.r);
  EXPECT_GT(flashed, 0.8f);
  EXPECT_EQ(plain, 0.f);
  EXPECT_EQ(shared->color, Colors::Black);
  // 40 frames at 60 per second are about 0.67 s, beyond the 0.5 s flash. The list is held by
  // reference, so the checks below read the new frame's contents.
  Frames(40);  // past half a second
  EXPECT_EQ(list.meshes[0].color.r, 0.f);
  EXPECT_EQ(list.meshes[1].color.r, 0.f);
}

}  // namespace
}  // namespace bl
