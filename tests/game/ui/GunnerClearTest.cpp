// The HUD's power-up sign gives way to the gunner, on the real first level in a portrait and a
// landscape window: with the gunner under it the sign fades, with him gone it comes back.
#include <gtest/gtest.h>

#include <string>

#include "game/ui/GunnerClear.h"
#include "game/ui/HUDPage.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Text.h"
#include "tests/game/defenders/DummiesFixture.h"

namespace {

class GunnerClearTest : public gametest::LevelContentTest {
 protected:
  // The sign as a pick-up shows it.
  GunnerClear* PowerUpSign() {
    bl::GameObject* sign = HUDPage::instance ? HUDPage::instance->PowerBoostObj() : nullptr;
    if (!sign) return nullptr;
    sign->SetActive(true);
    return sign->GetComponent<GunnerClear>();
  }
  // The point of the ground that shows at `pixel` of the window.
  static bl::Vec3 GroundAt(bl::Vec2 pixel) {
    const bl::Ray ray = bl::Camera::Main()->ScreenPointToRay(pixel);
    const float t = -ray.origin.y / ray.direction.y;
    return ray.origin + ray.direction * t;
  }
};

TEST_F(GunnerClearTest, ThePowerUpSignFadesWhileTheGunnerIsUnderItInEveryOrientation) {
  for (const bl::Vec2 window : {bl::Vec2{540, 960}, bl::Vec2{960, 540}}) {
    SCOPED_TRACE(std::to_string(static_cast<int>(window.x)) + " x " + std::to_string(static_cast<int>(window.y)));
    bl::Input::Current().SetWindowSize(static_cast<int>(window.x), static_cast<int>(window.y));
    engine->System<bl::RenderSystem>().SetViewport(static_cast<int>(window.x), static_cast<int>(window.y));
    if (!player) StartLevel(0);
    Frames(30);  // the camera settles on the shape
    GunnerClear* panel = PowerUpSign();
    ASSERT_NE(panel, nullptr);
    Frames(1);
    const bl::Text* card = panel->gameObject().GetComponentInChildren<bl::Text>();
    const float alpha = card->color.a;
    const bl::Vec3 start = player->transform().position();
    EXPECT_FALSE(panel->Covering()) << "the gunner starts clear of the sign";

    const bl::Vec2 middle = panel->gameObject().GetComponent<bl::RectTransform>()->PixelRect().Center();
    player->transform().SetPosition(GroundAt(middle));
    Frames(20);
    EXPECT_TRUE(panel->Covering());
    EXPECT_NEAR(card->color.a, alpha * panel->fadedAlpha, 0.01f) << "faded while he is under it";

    player->transform().SetPosition(start);
    Frames(20);
    EXPECT_FALSE(panel->Covering());
    EXPECT_NEAR(card->color.a, alpha, 0.01f) << "back once he has left";
  }
}

}  // namespace
