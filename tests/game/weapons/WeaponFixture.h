#pragma once
// The monsters' battlefield with what the shooters need: a sound service (flat sounds collect on
// its object), bullet and gun templates, targets and held guns in the level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/PhysicsLayers.h"
#include "game/feedback/SoundManager.h"
#include "game/weapons/BulletController.h"
#include "game/weapons/Guns_Base.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "tests/game/enemies/EnemyFixture.h"

namespace gametest {

class WeaponTest : public EnemyTest {
 protected:
  WeaponTest() {
    sound = &Menu().CreateObject("Sound").AddComponent<SoundManager>();
    // Long enough that every source a test plays is still there to be counted.
    clip = bl::AudioClip::Make({"bang", 100, std::vector<float>(100 * 600, 0.f)});
  }

  // A bullet template: a trigger sphere of `radius` on a gravity-free body, on the bullet layer.
  Bullet_Base& MakeBullet(const std::string& name, float speed = 30, float radius = 0.1f) {
    bl::GameObject& root = engine->Templates().Create(name);
    root.SetLayer(content::layers::Bullet);
    root.AddComponent<bl::Rigidbody>().SetUseGravity(false);
    auto& sphere = root.AddComponent<bl::SphereCollider>();
    sphere.SetRadius(radius);
    sphere.SetTrigger(true);
    auto& bullet = root.AddComponent<BulletController>();
    bullet.speed = speed;
    return bullet;
  }

  // A gun template with a muzzle 0.5 ahead of it, the test clip as its shot sound and `bullet`.
  template <class Kind>
  Kind& MakeGun(const std::string& name, Bullet_Base* bullet, float fireRate = 0.5f, int damage = 10) {
    bl::GameObject& root = engine->Templates().Create(name);
    bl::GameObject& muzzle = engine->Templates().CreateChild(root, "Muzzle");
    muzzle.transform().SetLocalPosition({0, 0, 0.5f});
    auto& gun = root.AddComponent<Kind>();
    gun.fireRateFactor = fireRate;
    gun.damageFactor = damage;
    gun.muzzle = &muzzle;
    gun.shootSoundClip = clip;
    gun.bullet = bullet;
    return gun;
  }

  // A copy of `kind` standing in the level at `at` (under `parent` when given).
  template <class Kind>
  Kind& Hold(const Kind& kind, const bl::Vec3& at = {0, 1, 0}, bl::Transform* parent = nullptr) {
    Kind* gun = bl::Instantiate(kind, at, bl::IdentityRotation(), parent);
    EXPECT_NE(gun, nullptr);
    if (!parent) engine->MoveObjectToScene(gun->gameObject(), *level);
    return *gun;
  }

  bl::GameObject& Target(const bl::Vec3& at) {
    bl::GameObject& o = level->CreateObject("Target");
    o.transform().SetPosition(at);
    return o;
  }

  // The bullets in flight (those parked in the level's pool are waiting, not flying).
  static std::vector<Bullet_Base*> Bullets() {
    std::vector<Bullet_Base*> all = bl::FindObjectsOfType<Bullet_Base>();
    std::erase_if(all, [](const Bullet_Base* b) { return b->Parked(); });
    return all;
  }
  int Sounds() const {
    std::vector<bl::AudioSource*> out;
    sound->gameObject().GetComponents(out);
    return static_cast<int>(out.size());
  }

  SoundManager* sound = nullptr;
  bl::AudioClipPtr clip;
};

}  // namespace gametest
