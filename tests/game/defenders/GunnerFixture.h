#pragma once
// A gunner as the levels carry it, built small: a body on layer 12, a model whose two meshes
// share one rim material (the skin) beside a hidden one, a hand, the fire-range sphere and the area
// blast on children, the power-up sign, a bar that records what it is told, a default gun, and
// the HUD's joystick, steered through the input's steer axis.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/defenders/PlayerControl.h"
#include "game/defenders/PlayerFireRangeObject.h"
#include "game/weapons/DamageInRange.h"
#include "game/weapons/NormalGun.h"
#include "platform/input/Input.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/ui/FloatingJoystick.h"
#include "tests/game/weapons/WeaponFixture.h"

namespace gametest {

class SpyBar final : public HealthBar_Base {
  BL_COMPONENT(SpyBar)

 public:
  std::vector<float> values;
  void HealthValueChanged(float value, float) override { values.push_back(value); }
};

class CountingItem final : public Item_Base {
  BL_COMPONENT(CountingItem)

 public:
  int ticks = 0;
  int finals = 0;
  void EffectTick() override { ++ticks; }
  void Final() override { ++finals; }
};

struct GunnerParts {
  PlayerControl* player = nullptr;
  std::vector<bl::MeshRenderer*> meshes;  // the two visible ones
  bl::MeshRenderer* hiddenMesh = nullptr;
  std::shared_ptr<bl::Material> skin;
  bl::Transform* hand = nullptr;
  PlayerFireRangeObject* range = nullptr;
  DamageInRange* blast = nullptr;
  bl::GameObject* sign = nullptr;
  SpyBar* bar = nullptr;
  bl::Animator* animator = nullptr;
};

class GunnerTest : public WeaponTest {
 protected:
  // The battle (running) with a joystick, and a default gun template "Default Rifle" whose first
  // copy lasts 1000 s.
  void SetUpBattle() {
    LoadBattle();
    joystick = &level->CreateObject("Joystick").AddComponent<bl::FloatingJoystick>();
    game->gameJoyStick = joystick;
    defaultGun = &MakeGun<NormalGun>("Default Rifle", &MakeBullet("Rifle Shot"), 0.25f, 5);
    defaultGun->moveSpeedFactor = 6;
    defaultGun->fireRangeFactor = 8;
    defaultGun->useRemainingTime = 1000;  // the first copy keeps it
  }

  GunnerParts MakeGunner(const bl::Vec3& at = {0, 0, 0}, float maxInvinsibleTime = 3) {
    GunnerParts g;
    bl::GameObject& root = level->CreateObject("Gunner");
    root.SetActive(false);
    root.SetLayer(content::layers::Player);
    root.transform().SetPosition(at);
    auto& rb = root.AddComponent<bl::Rigidbody>();
    rb.SetUseGravity(false);
    rb.SetConstraints(bl::RigidbodyConstraints::FreezePositionY | bl::RigidbodyConstraints::FreezeRotation);
    auto& capsule = root.AddComponent<bl::CapsuleCollider>();
    capsule.SetCenter({0, 1, 0});
    g.player = &root.AddComponent<PlayerControl>();
    PlayerControl& p = *g.player;
    p.maxInvinsibleTime = maxInvinsibleTime;

    bl::GameObject& model = level->CreateObject("Model", &root.transform());
    g.animator = &model.AddComponent<bl::Animator>();
    g.animator->SetController(bl::MakeCharacterGraph());
    p.characterAnimatorController = &model.AddComponent<CharacterAnimatorController>();
    g.skin = bl::Material::CreateRim("Skin", {0.3f, 0.5f, 0.9f, 1}, bl::Colors::Clear);
    for (const char* name : {"Torso", "Head"}) {
      auto& mesh = level->CreateObject(name, &model.transform()).AddComponent<bl::MeshRenderer>();
      mesh.SetMaterial(g.skin);
      g.meshes.push_back(&mesh);
    }
    bl::GameObject& hidden = level->CreateObject("Cape", &model.transform());
    g.hiddenMesh = &hidden.AddComponent<bl::MeshRenderer>();
    g.hiddenMesh->SetMaterial(g.skin);
    hidden.SetActive(false);
    g.hand = &level->CreateObject("Hand", &model.transform()).transform();
    g.hand->SetLocalPosition({0.3f, 1, 0.2f});
    p.meshParent = &model;
    p.gunHand = g.hand;
    p.invinsibleMaterial = bl::Material::CreateRim("Invincible", bl::Colors::White, bl::Colors::White);

    bl::GameObject& range = level->CreateObject("Range", &root.transform());
    range.SetLayer(content::layers::Player);
    range.AddComponent<bl::SphereCollider>().SetTrigger(true);
    g.range = &range.AddComponent<PlayerFireRangeObject>();
    p.fireRangeObject = g.range;

    bl::GameObject& area = level->CreateObject("Area", &root.transform());
    area.SetLayer(content::layers::Player);
    auto& areaSphere = area.AddComponent<bl::SphereCollider>();
    areaSphere.SetRadius(4);
    areaSphere.SetTrigger(true);
    g.blast = &area.AddComponent<DamageInRange>();
    area.transform().SetLocalScale(bl::Vec3(0.5f));
    g.blast->effect = &level->CreateObject("Blast Effect", &root.transform()).AddComponent<bl::ParticleEffect>();
    p.damageInRangeObject = g.blast;

    g.sign = &level->CreateObject("Sign", &root.transform());
    g.sign->SetActive(false);
    p.PowerUpSignObject = g.sign;
    g.bar = &level->CreateObject("Bar", &root.transform()).AddComponent<SpyBar>();
    p.healthBar = g.bar;
    p.defaultGun = defaultGun;
    root.SetActive(true);
    return g;
  }

  // Runs `seconds` of frames.
  void Seconds(float seconds) { Frames(static_cast<int>(seconds * 60 + 0.5f)); }
  static void Steer(const bl::Vec2& d) { bl::Input::Current().SetSteer(d); }

  bl::FloatingJoystick* joystick = nullptr;
  NormalGun* defaultGun = nullptr;
};

}  // namespace gametest
