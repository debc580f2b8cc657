// The game's four guns read apart: cadence from the minigun's stream to the shotgun's slow volley,
// each with its own bullet, tracer colour and muzzle flash and smoke; and every bullet outlives a
// flight across the whole field.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>

#include "content/Content.h"
#include "game/weapons/Bullet_Base.h"
#include "game/weapons/FakeGun.h"
#include "game/weapons/ShotGun.h"
#include "platform/render/MeshRenderer.h"
#include "tests/support/EngineFixture.h"

namespace {

class GunContentTest : public bl::test::EngineTest {
 protected:
  GunContentTest() { content::RegisterTemplatesAndLevels(*engine); }
  const Guns_Base& Gun(const char* name) { return *engine->Templates().Find(name)->GetComponent<Guns_Base>(); }
};

TEST_F(GunContentTest, TheFourGunsDifferInCadenceBulletTracerAndMuzzle) {
  const char* names[] = {"NormalCharacterMiniGun", "NormalCharacterRifle", "NormalCharacterShotgun", "NormalDummyRifle"};
  std::set<const Bullet_Base*> bullets;
  std::set<std::tuple<float, float, float>> tracers;
  float lastCooldown = 0;
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const Guns_Base& gun = Gun(name);
    EXPECT_GT(gun.fireRateFactor, lastCooldown) << "listed from the fastest to the slowest (the allies last)";
    lastCooldown = gun.fireRateFactor;
    ASSERT_TRUE(gun.bullet);
    bullets.insert(gun.bullet.Get());
    const auto* tracer = gun.bullet->gameObject().transform().Find("Tracer")->gameObject().GetComponent<bl::MeshRenderer>();
    ASSERT_NE(tracer, nullptr);
    const bl::Color c = tracer->material()->color;
    tracers.insert({c.r, c.g, c.b});
    ASSERT_TRUE(gun.muzzleParticleEffect);
    ASSERT_TRUE(gun.muzzleSmokeEffect);
    // Fast enough to cross a 60 x 60 field corner to corner before it runs out of time, slow
    // enough not to skip the smallest monster between two physics steps.
    EXPECT_GE(gun.bullet->speed * gun.bullet->lifeTime, 60 * std::sqrt(2.f));
    EXPECT_LT(gun.bullet->speed * 0.02f, 0.9f);
  }
  EXPECT_EQ(bullets.size(), std::size(names)) << "a bullet template each";
  EXPECT_EQ(tracers.size(), std::size(names)) << "a tracer colour each";
  EXPECT_NE(dynamic_cast<const FakeGun*>(&Gun("NormalDummyRifle")), nullptr);

  const auto& shotgun = dynamic_cast<const ShotGun&>(Gun("NormalCharacterShotgun"));
  const Guns_Base& rifle = Gun("NormalCharacterRifle");
  const Guns_Base& minigun = Gun("NormalCharacterMiniGun");
  EXPECT_GT(shotgun.countOfBullets, 1);
  EXPECT_GT(shotgun.muzzleParticleEffect->burst.count, rifle.muzzleParticleEffect->burst.count) << "a heavy flash";
  EXPECT_GT(rifle.muzzleParticleEffect->burst.count, minigun.muzzleParticleEffect->burst.count)
      << "the stream's flashes small";
  // The picked-up guns are worth picking up: more damage a second at the target than the rifle.
  auto perSecond = [](const Guns_Base& g, int pellets) { return static_cast<float>(g.damageFactor * pellets) / g.fireRateFactor; };
  EXPECT_GT(perSecond(minigun, 1), perSecond(rifle, 1));
  EXPECT_GT(perSecond(shotgun, shotgun.countOfBullets), perSecond(rifle, 1));
  EXPECT_LT(perSecond(Gun("NormalDummyRifle"), 1), perSecond(rifle, 1)) << "the allies shoot softer";
}

}  // namespace

namespace {

// On a phone held upright (540 x 960) the battle camera sees the walls from about 26 m: a tracer
// must be a streak there, not a sliver. The gunner's are the boldest; the allies' stay smaller.
TEST_F(GunContentTest, TracersReadAtPhoneSize) {
  constexpr float kPixelsPerMetre = 960.f / (2 * 26 * 0.57735f);
  struct Case {
    const char* gun;
    float coreAcross, glowAcross, along;  // pixels at the walls
  };
  const Case cases[] = {{"NormalCharacterRifle", 6, 14, 30},
                        {"NormalCharacterMiniGun", 4.5f, 11, 30},
                        {"NormalCharacterShotgun", 6, 14, 8},
                        {"NormalDummyRifle", 4.5f, 10, 20}};
  float allyGlow = 0, gunnerGlow = 1e9f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gun);
    const bl::Transform& bullet = Gun(c.gun).bullet->gameObject().transform();
    const bl::Vec3 core = bullet.Find("Tracer")->localScale() * kPixelsPerMetre;
    const bl::Vec3 glow = bullet.Find("Glow")->localScale() * kPixelsPerMetre;
    EXPECT_GE(std::min(core.x, core.y), c.coreAcross);
    EXPECT_GE(std::min(glow.x, glow.y), c.glowAcross);
    EXPECT_GE(glow.z, c.along);
    if (std::string(c.gun) == "NormalDummyRifle") allyGlow = glow.x;
    else gunnerGlow = std::min(gunnerGlow, glow.x);
    const bl::Color color = bullet.Find("Tracer")->gameObject().GetComponent<bl::MeshRenderer>()->material()->color;
    EXPECT_LT(std::min({color.r, color.g, color.b}), 0.75f) << "a colour, not washed out to white";
  }
  EXPECT_LE(allyGlow, gunnerGlow) << "the gunner's shots stand out from the allies'";
}

}  // namespace
