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
