// Ally templates and the field allies of the levels. Both kinds are small posed characters on the
// ally layer with a solid capsule, a sphere trigger for their firing range (its radius comes from
// the gun) and the wall allies' rifle in the right hand.
//
// The wall ally's body starts frozen (it stands on a wall top) and is flung off by the wall's
// tagged debris; its IK chain is the spine with the head as the tip, bent forward while it aims
// down at the field. The field ally's body runs level (gravity off, its height frozen) and carries
// a drag of 4, so the velocity it keeps while idling dies out instead of sliding it away for good.
#include <string>

#include "content/Content.h"
#include "content/LevelLayout.h"
#include "content/PhysicsLayers.h"
#include "content/Tuning.h"
#include "game/defenders/NormalFieldDummy.h"
#include "game/defenders/NormalWallDummy.h"
#include "platform/anim/CharacterRig.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/FigureShadow.h"
#include "platform/services/IkSolver.h"

namespace content {

Guns_Base& BuildDummyRifle(bl::Engine& engine, bl::GameObject& root, const GunTuning& numbers);  // Guns.cpp

namespace {

constexpr float kHeight = 1.6f;
constexpr float kWallAllyMass = 4;  // the knock-off impulse lands on it: up to 12.5 m/s sideways
constexpr float kFieldAllyDrag = 4;
constexpr float kBendDegrees = 28;

struct AllyParts {
  bl::CharacterRig* rig;
  Guns_Base* gun;
  CharacterAnimatorController* animation;
};

// The friendly side wears blue: the wall allies the gunner's own blue, the field allies a paler sky
// blue so the two read apart; both with dark navy limbs.
constexpr bl::Color kWallAllyBlue{0.25f, 0.5f, 0.85f, 1};
constexpr bl::Color kFieldAllyBlue{0.42f, 0.68f, 0.92f, 1};

AllyParts BuildBody(bl::Engine& engine, bl::GameObject& root, const bl::Color& color, const GunTuning& rifle) {
  bl::TemplateStore& store = engine.Templates();
  root.SetLayer(layers::Ally);
  auto& capsule = root.AddComponent<bl::CapsuleCollider>();
  capsule.SetCenter({0, kHeight / 2, 0});
  capsule.SetRadius(0.35f);
  capsule.SetHeight(kHeight);
  auto& range = root.AddComponent<bl::SphereCollider>();
  range.SetTrigger(true);
  range.SetCenter({0, kHeight / 2, 0});

  bl::GameObject& model = store.CreateChild(root, "Model");
  bl::CharacterLook look;
  look.body = color;
  look.limbs = {0.16f, 0.22f, 0.38f, 1};
  look.height = kHeight;
  look.withWeapon = false;  // the gun below is the weapon
  bl::CharacterRig& rig = bl::BuildCharacterModel(model, look);
  model.AddComponent<bl::FigureShadow>().centre = rig.bone(bl::RigBone::Body);
  auto& animation = model.AddComponent<CharacterAnimatorController>();
  bl::GameObject& gunObject = store.CreateChild(rig.bone(bl::RigBone::WeaponHand)->gameObject(), "Gun");
  Guns_Base& gun = BuildDummyRifle(engine, gunObject, rifle);
  return {&rig, &gun, &animation};
}

void BuildWallAlly(bl::Engine& engine, bl::GameObject& root, const GunTuning& rifle) {
  auto& body = root.AddComponent<bl::Rigidbody>();
  body.SetMass(kWallAllyMass);
  const AllyParts parts = BuildBody(engine, root, kWallAllyBlue, rifle);
  auto& ally = root.AddComponent<NormalWallDummy>();
  ally.currentGun = parts.gun;
  ally.animation = parts.animation;
  auto& ik = root.AddComponent<bl::IkSolver>();
  ik.AddSegment(*parts.rig->bone(bl::RigBone::Body), true);
  ik.AddSegment(*parts.rig->bone(bl::RigBone::Head), false);
  ally.iK = &ik;
  ally.rotFactor = bl::EulerToQuat({kBendDegrees, 0, 0});
}

void BuildFieldAlly(bl::Engine& engine, bl::GameObject& root, const GunTuning& rifle) {
  auto& body = root.AddComponent<bl::Rigidbody>();
  body.SetMass(2);
  body.SetDrag(kFieldAllyDrag);
  body.SetUseGravity(false);
  body.SetConstraints(bl::RigidbodyConstraints::FreezePositionY | bl::RigidbodyConstraints::FreezeRotation);
  const AllyParts parts = BuildBody(engine, root, kFieldAllyBlue, rifle);
  auto& ally = root.AddComponent<NormalFieldDummy>();
  ally.currentGun = parts.gun;
  ally.animation = parts.animation;
}

}  // namespace

void RegisterAllyTemplates(bl::Engine& engine, const Tuning& tuning) {
  const GunTuning* found = tuning.Gun("NormalDummyRifle");
  const GunTuning rifle = found ? *found : GunTuning{};
  engine.Templates().Register("WallAlly_Rifleman", [&engine, rifle](bl::GameObject& root) { BuildWallAlly(engine, root, rifle); });
  engine.Templates().Register("FieldAlly_Rifleman", [&engine, rifle](bl::GameObject& root) { BuildFieldAlly(engine, root, rifle); });
}

void PlaceFieldAllies(bl::Scene& scene, std::span<const bl::Vec3> places) {
  bl::GameObject* ally = bl::Engine::Current().Templates().Find("FieldAlly_Rifleman");
  if (!ally) return;
  bl::GameObject& parent = scene.CreateObject("Field Allies");
  for (const bl::Vec3& at : places) bl::Instantiate(*ally, at, bl::IdentityRotation(), &parent.transform());
}

}  // namespace content
