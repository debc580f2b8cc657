// The gunner's marks: the bar shown from the start and never timed out, the ring at his feet
// unturned, and the low-health warning (pulse and sound, again while it lasts; steady with
// "reduce flashes").
#include <gtest/gtest.h>

#include "game/defenders/GunnerMarker.h"
#include "game/flow/ComfortSettings.h"
#include "game/weapons/HealthBar_Slider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Ui.h"
#include "tests/game/defenders/DummiesFixture.h"
#include "tests/game/defenders/GunnerFixture.h"

namespace gametest {
namespace {

class GunnerMarkerTest : public GunnerTest {
 protected:
  void SetUp() override {
    SetUpBattle();
    gunner = MakeGunner({0, 0, -8});
    PlayerControl& p = *gunner.player;
      bl::GameObject& holderObject = level->CreateObject("Marks", &p.transform());
    ringMesh = &level->CreateObject("Ring", &holderObject.transform()).AddComponent<bl::MeshRenderer>();
    ringMesh->SetMaterial(bl::Material::Create("Ring", bl::Colors::White));
    ringMesh->transform().SetLocalScale({1.2f, 0.01f, 1.2f});
    bl::GameObject& barObject = level->CreateObject("Bar", &holderObject.transform());
    barObject.SetActive(false);
    bar = &barObject.AddComponent<HealthBar_Slider>();
    bar->slider = &barObject.AddComponent<bl::Slider>();
    fill = &level->CreateObject("Fill", &barObject.transform()).AddComponent<bl::Image>();
    p.healthBar = bar;
    marker = &p.gameObject().AddComponent<GunnerMarker>();
    marker->holder = &holderObject.transform();
    marker->ring = ringMesh;
    marker->bar = bar;
    marker->barFill = fill;
    marker->warningClip = clip;
    Frames(1);
  }
  void TearDown() override { ComfortSettings::Get().reduceFlashes = false; }

  // A hit that leaves `health`, past the invincibility that follows the previous one.
  void HitTo(int health) {
    Seconds(gunner.player->InvinsibleTime() + 0.05f);
    gunner.player->Health(health);
  }

  GunnerParts gunner;
  GunnerMarker* marker = nullptr;
  bl::MeshRenderer* ringMesh = nullptr;
  HealthBar_Slider* bar = nullptr;
  bl::Image* fill = nullptr;
};

TEST_F(GunnerMarkerTest, TheBarShowsFromTheStartAndTheMarksStayAtHisFeetUnturned) {
  EXPECT_TRUE(bar->gameObject().activeInHierarchy()) << "before any hit";
  Seconds(bar->ShowTime + 1);
  EXPECT_TRUE(bar->gameObject().activeInHierarchy()) << "never timed out";
  EXPECT_EQ(fill->color, marker->healthyColor);
  EXPECT_EQ(ringMesh->material()->color, marker->ringColor);

  gunner.player->transform().SetPositionAndRotation({3, 0, -5}, bl::EulerToQuat({0, 120, 0}));
  Frames(1);
  const bl::Transform& holder = *marker->holder;
  EXPECT_LT(glm::distance(holder.position(), bl::Vec3(3, 0, -5)), 1e-4f);
  EXPECT_GT(std::abs(glm::dot(holder.rotation(), bl::IdentityRotation())), 0.9999f) << "does not turn with him";

  HitTo(50);
  Frames(1);
  EXPECT_EQ(fill->color, marker->hurtColor) << "half or less left";
  EXPECT_FALSE(marker->Warning());
}

TEST_F(GunnerMarkerTest, LowHealthPulsesAndSoundsAgainWhileItLasts) {
  const int before = Sounds();
  HitTo(25);
  Frames(1);
  EXPECT_TRUE(marker->Warning());
  EXPECT_EQ(Sounds(), before + 1) << "at once";
  float lo = 1, hi = 0;
  for (int i = 0; i < 60; ++i) {
    Frames(1);
    lo = std::min(lo, marker->Pulse());
    hi = std::max(hi, marker->Pulse());
  }
  EXPECT_LT(lo, 0.1f);
  EXPECT_GT(hi, 0.9f);
  EXPECT_GT(ringMesh->transform().localScale().x, 1.2f - 1e-4f);
  Seconds(marker->warningRepeatSeconds);
  EXPECT_EQ(Sounds(), before + 2) << "again while it lasts";

  HitTo(100);  // healed back
  Frames(1);
  EXPECT_FALSE(marker->Warning());
  EXPECT_EQ(marker->Pulse(), 0.f);
  EXPECT_EQ(ringMesh->material()->color, marker->ringColor);
  EXPECT_NEAR(ringMesh->transform().localScale().x, 1.2f, 1e-4f);
}

TEST_F(GunnerMarkerTest, WithReduceFlashesTheWarningIsSteadyAndStillSounds) {
  ComfortSettings::Get().reduceFlashes = true;
  const int before = Sounds();
  HitTo(20);
  for (int i = 0; i < 60; ++i) {
    Frames(1);
    ASSERT_EQ(marker->Pulse(), 0.f) << i;
    ASSERT_EQ(ringMesh->material()->color, marker->warningColor);
    ASSERT_EQ(fill->color, marker->warningColor);
  }
  EXPECT_EQ(Sounds(), before + 1);
}

}  // namespace
}  // namespace gametest

namespace gametest {
namespace {

class GunnerMarksContentTest : public LevelContentTest {};

TEST_F(GunnerMarksContentTest, TheRealGunnerShowsHisRingAndBarFromTheFirstFrameOfTheBattle) {
  StartLevel(0);
  const GunnerMarker* marker = player->gameObject().GetComponent<GunnerMarker>();
  ASSERT_NE(marker, nullptr);
  ASSERT_TRUE(marker->bar && marker->ring && marker->holder);
  EXPECT_TRUE(marker->bar->gameObject().activeInHierarchy()) << "before any hit";
  EXPECT_EQ(player->healthBar.Get(), marker->bar.Get());
  EXPECT_TRUE(marker->ring->gameObject().activeInHierarchy());
  EXPECT_EQ(marker->ring->material()->color, marker->ringColor);
  EXPECT_NE(marker->warningClip, nullptr);
  Frames(10);
  EXPECT_LT(glm::distance(marker->holder->position(), player->transform().position()), 1e-4f);
}

}  // namespace
}  // namespace gametest
